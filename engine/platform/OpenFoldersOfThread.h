#pragma once

#include "platform/OpenFolderTable.h"

#ifdef _WIN32
#include "platform/windows/WindowsHandle.h"
#else
#include "platform/posix/Descriptor.h"
#endif

namespace engine
{

// The table of the folders this thread keeps open below its chosen folders,
// over the system's own handle: kept in FileSystem.cpp, which holds what the
// file-system operations of every system do alike, and used by each system's
// own operations (WindowsFiles.cpp, PosixFiles.cpp) to reach a folder there.
namespace platform::chosen
{
#ifdef _WIN32
using FolderHandle = OwnedHandle;
#else
using FolderHandle = posix::Descriptor;
#endif
using OpenFolders = OpenFolderTable<FolderHandle>;

// This thread's table while it has chosen folders (MakeOpenFoldersOfThisThread);
// null otherwise.
OpenFolders* OpenFoldersOfThisThread();
} // namespace platform::chosen

} // namespace engine
