#pragma once

#include <filesystem>
#include <string>

#include "platform/Platform.h"

// Writing a Wine registry file (user.reg) as Wine writes it: where its path
// leads. A prefix may share the file with another (a link that set-up tools or
// the player made), and Wine keeps such a file shared.
namespace engine::platform::posix
{

// Makes the registry file at file hold text in place of oldText, its content
// as read. A file reached through symbolic links is replaced where they lead,
// under a temporary name in that folder renamed over it (FileReplacement), so
// the links stay links. A file with more than one name (hard links) is written
// in place, as a rename would part it from its other names: oldText is first
// written beside it and flushed, then the file is rewritten and flushed, then
// that copy is removed; a process stopped in between leaves the copy, from
// which RecoverRegistryFile puts the old content back. Raises the filesystem
// library's error, or InstallError as FileReplacement does. Replaces through
// system's file operations.
void WriteRegistryFile(const FileSystem& system, const std::filesystem::path& file, const std::string& text,
                       const std::string& oldText);

// Puts back the content of a registry file whose write in place was stopped
// half-way, from the copy WriteRegistryFile left beside it; nothing when
// there is none. Raises the filesystem library's error when it cannot.
void RecoverRegistryFile(const std::filesystem::path& file);

// The name of that copy, beside the file the links lead to.
std::filesystem::path RegistryFileBeforeWrite(const std::filesystem::path& file);

} // namespace engine::platform::posix
