#pragma once

#include <filesystem>
#include <string>

#include "platform/Platform.h"

namespace engine
{

// Replacing a file whole: the new content is written under a temporary name in
// the destination's folder, made durable, and renamed over the destination. A
// failure at any point leaves the destination as it was and removes the
// temporary file; a process killed half-way leaves only the temporary file,
// which the next write to the same destination removes. A link at the
// destination is replaced as itself: what it leads to is never opened.
// Each writes through the given system. Failures raise InstallError naming
// the path and the system's reason.

// The temporary name a file is written under before it replaces destination.
std::filesystem::path PartialPathFor(const std::filesystem::path& destination);

// What a copy replaces at its destination, as the caller found it.
enum class Replacing
{
    Nothing,
    File,
    Link,
};

// Makes destination a copy of the file that source leads to. A copy that
// replaces a file is flushed to the disk before the rename, so that not even a
// power loss leaves the destination without its old or its new content; a new
// file replaces nothing, and copies of many new files are not slowed by it.
void ReplaceWithCopy(const platform::FileSystem& system, const std::filesystem::path& source,
                     const std::filesystem::path& destination, Replacing found);
// The same, asking what is at destination and flushing in every case (for
// backups, which must be on the disk before the file they keep changes).
void ReplaceWithCopy(const platform::FileSystem& system, const std::filesystem::path& source,
                     const std::filesystem::path& destination);

// Writes a copy of the file that source leads to straight to newFile, in a
// folder being built under a name of the engine's own that nothing reads
// until it is renamed into place whole: no temporary name of its own, and no
// flush. Failures raise InstallError as above, naming shownAs, the name the
// file will have.
void CopyIntoStagedFolder(const platform::FileSystem& system, const std::filesystem::path& source,
                          const std::filesystem::path& newFile, const std::filesystem::path& shownAs);

// Makes destination a file holding bytes, with the permissions of the file it
// replaces; always flushed.
void ReplaceWithContent(const platform::FileSystem& system, const std::filesystem::path& destination,
                        const std::string& bytes);

} // namespace engine
