#pragma once

#include "platform/OpenFolderTable.h"

#ifdef _WIN32
#include "platform/windows/WindowsHandle.h"
#else
#include "platform/posix/Descriptor.h"
#endif

// The table of the folders a run keeps open below its chosen folders, over
// the system's own handle: each RunFolders owns one (one for each thread that
// works for the run), and each system's own operations (WindowsFiles.cpp,
// PosixFiles.cpp) reach a folder there through it.
namespace engine::platform::chosen
{
#ifdef _WIN32
using FolderHandle = OwnedHandle;
#else
using FolderHandle = posix::Descriptor;
#endif
using OpenFolders = OpenFolderTable<FolderHandle>;

class OpenFoldersOfRun : public OpenFolders
{
public:
    using OpenFolders::OpenFolders;
};
} // namespace engine::platform::chosen
