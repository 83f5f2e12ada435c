#include "platform/posix/WineProcesses.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/AsciiText.h"
#include "platform/posix/FileContents.h"

namespace engine::platform::posix
{
namespace
{
namespace fs = std::filesystem;

// A command line or an environment holds far less.
constexpr std::uintmax_t MaxProcessTextBytes = 1 << 20;

bool IsOneOf(std::string_view name, const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& candidate) { return EqualIgnoringAsciiCase(name, candidate); });
}

// The name after the last separator of either system.
std::string_view LastComponent(std::string_view path)
{
    const auto separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The strings of a /proc file that separates them with NULs (cmdline,
// environ), empty ones included; nothing when the file cannot be read.
std::vector<std::string> NulSeparated(const fs::path& file)
{
    const FileRead read = ReadRegularFile(file, MaxProcessTextBytes);
    std::vector<std::string> items;
    if (read.status != FileReadStatus::Read)
        return items;
    std::string current;
    for (const std::uint8_t byte : read.bytes)
    {
        if (byte == 0)
        {
            items.push_back(current);
            current.clear();
        }
        else
            current += static_cast<char>(byte);
    }
    if (!current.empty())
        items.push_back(current);
    return items;
}

// The path of a line of /proc/<pid>/maps: what follows the address range,
// permissions, offset, device and inode; empty for an anonymous mapping.
std::string_view MappedPath(std::string_view line)
{
    std::size_t at = 0;
    for (int field = 0; field < 5; ++field)
    {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos)
            return {};
        at = line.find(' ', at);
        if (at == std::string_view::npos)
            return {};
    }
    at = line.find_first_not_of(' ', at);
    return at == std::string_view::npos ? std::string_view() : line.substr(at);
}

// The files named one of names that the process maps; nothing when its map
// cannot be read.
std::vector<fs::path> MappedPrograms(const fs::path& processFolder, const std::vector<std::string>& names)
{
    std::vector<fs::path> programs;
    std::ifstream maps(processFolder / "maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const std::string_view path = MappedPath(line);
        // A file removed since it was mapped is no file a path can name.
        if (path.empty() || path.front() != '/' || !IsOneOf(LastComponent(path), names))
            continue;
        const fs::path program(path);
        if (std::find(programs.begin(), programs.end(), program) == programs.end())
            programs.push_back(program);
    }
    return programs;
}

// The prefix a process of Wine runs in, from its environment: WINEPREFIX,
// else ~/.wine below its HOME, as Wine itself chooses.
std::optional<fs::path> ProcessPrefix(const std::vector<std::string>& environment)
{
    std::optional<std::string> prefix;
    std::optional<std::string> home;
    for (const std::string& entry : environment)
    {
        if (entry.rfind("WINEPREFIX=", 0) == 0)
            prefix = entry.substr(11);
        else if (entry.rfind("HOME=", 0) == 0)
            home = entry.substr(5);
    }
    if (prefix && !prefix->empty())
        return fs::path(*prefix);
    if (home && !home->empty())
        return fs::path(*home) / ".wine";
    return std::nullopt;
}

// Where the first argument of a process's command line leads on this
// machine; empty when it leads nowhere that can be told.
fs::path ProgramFromArgument(const fs::path& processFolder, const std::string& argument,
                             const WinePrefix& defaultPrefix)
{
    if (argument.empty() || argument.front() == '\\')
        return {};
    if (argument.front() == '/')
        return fs::path(argument);

    const auto ownPrefix = ProcessPrefix(NulSeparated(processFolder / "environ"));
    const fs::path host = ownPrefix ? WinePrefix(*ownPrefix, {}).HostPath(argument) : defaultPrefix.HostPath(argument);
    if (!host.empty())
        return host;

    // A name relative to the folder the process works in.
    std::error_code error;
    const fs::path folder = fs::read_symlink(processFolder / "cwd", error);
    if (error)
        return {};
    std::string relative = argument;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder / relative;
}

bool IsProcessFolderName(const std::string& name)
{
    return IsDecimal(name);
}
} // namespace

std::vector<fs::path> RunningProgramPaths(const fs::path& procRoot, const std::vector<std::string>& fileNames,
                                          const WinePrefix& defaultPrefix)
{
    std::vector<fs::path> programs;
    std::error_code error;
    // Processes come and go while the table is read: one that is gone reads as
    // nothing and is passed over.
    for (fs::directory_iterator entry(procRoot, error), end; !error && entry != end; entry.increment(error))
    {
        if (!IsProcessFolderName(entry->path().filename().string()))
            continue;
        const std::vector<std::string> arguments = NulSeparated(entry->path() / "cmdline");
        if (arguments.empty() || !IsOneOf(LastComponent(arguments.front()), fileNames))
            continue;
        const std::vector<fs::path> mapped = MappedPrograms(entry->path(), fileNames);
        if (!mapped.empty())
        {
            programs.insert(programs.end(), mapped.begin(), mapped.end());
            continue;
        }
        fs::path program = ProgramFromArgument(entry->path(), arguments.front(), defaultPrefix);
        if (!program.empty())
            programs.push_back(std::move(program));
    }
    return programs;
}

std::string WineServerFolderName(const fs::path& prefix)
{
    struct stat status = {};
    if (::stat(prefix.c_str(), &status) != 0)
        return {};
    char name[64];
    std::snprintf(name, sizeof(name), "server-%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return name;
}

bool IsWineServerRunning(const fs::path& procRoot, const fs::path& prefix)
{
    const std::string serverFolder = WineServerFolderName(prefix);
    if (serverFolder.empty())
        return false;
    std::error_code error;
    for (fs::directory_iterator entry(procRoot, error), end; !error && entry != end; entry.increment(error))
    {
        if (!IsProcessFolderName(entry->path().filename().string()))
            continue;
        std::error_code unreadable;
        const fs::path folder = fs::read_symlink(entry->path() / "cwd", unreadable);
        if (!unreadable && folder.filename() == serverFolder)
            return true;
    }
    return false;
}

bool IsSameFile(const fs::path& a, const fs::path& b)
{
    struct stat first = {};
    struct stat second = {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace engine::platform::posix
