#include "platform/FileReplacement.h"

#include <functional>
#include <optional>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
const char* const PartialSuffix = ".klem-partial";

void RemoveQuietly(const platform::FileSystem& system, const fs::path& path) noexcept
{
    try
    {
        system.RemoveFile(path);
    }
    catch (const std::exception&)
    {
        // The failure being reported matters more than a leftover the next run removes.
    }
}

// Runs write, raising its failures as InstallError about destination (or
// source, for a failure to read it); removeLeftover runs first.
void Reported(const fs::path& destination, const fs::path* source, const std::function<void()>& write,
              const std::function<void()>& removeLeftover)
{
    try
    {
        write();
    }
    catch (const platform::LinkOnTheWayError& failure)
    {
        removeLeftover();
        throw InstallError("Unable to write " + Quote(destination) + ": " + failure.Reason());
    }
    catch (const platform::FileInUseError& failure)
    {
        removeLeftover();
        // The game was checked not to be running: another program holds it,
        // named where the system can say which.
        throw InstallError("Unable to replace " + Quote(destination) + ": " + failure.Reason() +
                           ". Close it, then try again.");
    }
    catch (const fs::filesystem_error& failure)
    {
        removeLeftover();
        const bool reading = source != nullptr && failure.path1() == *source;
        throw InstallError(std::string(reading ? "Unable to read " : "Unable to write ") +
                           Quote(reading ? *source : destination) + ": " + failure.code().message());
    }
}

// Puts destination in place through place, given the temporary name: on a
// failure the temporary file is removed and the error raised as InstallError.
void ReplaceThrough(const platform::FileSystem& system, const fs::path& destination, const fs::path* source,
                    const std::function<void(const fs::path&)>& place)
{
    const fs::path partial = PartialPathFor(destination);
    // The platform removes a leftover of an interrupted run.
    Reported(
        destination, source, [&] { place(partial); }, [&] { RemoveQuietly(system, partial); });
}

// Writes through write into the temporary name, then renames it over
// destination, flushed: what it replaces, or keeps, is the user's.
void WriteThenRename(const platform::FileSystem& system, const fs::path& destination, bool destinationIsLink,
                     const fs::path* source, const std::function<void(const fs::path&)>& write)
{
    ReplaceThrough(system, destination, source, [&](const fs::path& partial) {
        write(partial);
        if (destinationIsLink)
            system.RemoveFile(destination); // replaced as itself, never followed
        system.RenameOver(partial, destination, true);
    });
}

bool IsLink(const platform::FileSystem& system, const fs::path& path)
{
    return system.KindOf(path) == platform::EntryKind::Link;
}
} // namespace

fs::path PartialPathFor(const fs::path& destination)
{
    return PathFromUtf8(PathToUtf8(destination) + PartialSuffix);
}

void ReplaceWithCopy(const platform::FileSystem& system, const fs::path& source, const fs::path& destination,
                     Replacing found)
{
    if (found == Replacing::Nothing)
    {
        ReplaceThrough(system, destination, &source,
                       [&](const fs::path& partial) { system.CopyToNewFileAndRename(source, partial, destination); });
        return;
    }
    WriteThenRename(system, destination, found == Replacing::Link, &source,
                    [&](const fs::path& partial) { system.CopyToNewFile(source, partial, true); });
}

void ReplaceWithCopy(const platform::FileSystem& system, const fs::path& source, const fs::path& destination)
{
    WriteThenRename(system, destination, IsLink(system, destination), &source,
                    [&](const fs::path& partial) { system.CopyToNewFile(source, partial, true); });
}

void CopyIntoStagedFolder(const platform::FileSystem& system, const fs::path& source, const fs::path& newFile,
                          const fs::path& shownAs)
{
    // The folder being built is removed whole when its copy fails.
    Reported(
        shownAs, &source, [&] { system.CopyToNewFile(source, newFile, false); }, [] {});
}

void ReplaceWithContent(const platform::FileSystem& system, const fs::path& destination, const std::string& bytes)
{
    std::error_code unreadable;
    const auto kept = fs::status(destination, unreadable);
    const auto permissions =
        !unreadable && fs::is_regular_file(kept) ? std::optional<fs::perms>(kept.permissions()) : std::nullopt;
    WriteThenRename(system, destination, IsLink(system, destination), nullptr,
                    [&](const fs::path& partial) { system.WriteNewFile(partial, bytes, permissions); });
}

} // namespace engine
