#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/InUseRetry.h"

namespace engine
{

namespace platform
{
namespace chosen
{
class OpenFoldersOfRun; // OpenFoldersOfThread.h: over the system's own folder handle
}

// The folders a run works in: the folders the user chose (the game's folder
// and the documents folder), the folders held open below them, and how long
// the run waits for a file another program holds (InUseRetry). A procedure
// makes one for its run; the file-system operations take it (Platform.h),
// most often through the file system of the run that holds it (PlatformOfRun.h).
//
// Any program of the user's can change what is below the chosen folders at
// any moment, so a check of a path followed by an operation that names the
// path again may act on something else: a folder swapped for a link in
// between would take a removal or a write outside. Below a chosen folder the
// operations therefore open each folder once, relative to the folder above it
// and never through a link, keep it open in this value's table while the value
// lives, and remove, create, rename and ask about entries only relative to
// those open folders. A chosen folder itself is reached as its path leads,
// links and all: it is the user's choice (a Wine prefix's documents folder is
// a link into the home folder).
//
// A link met where such a folder should be raises LinkOnTheWayError: nothing
// is done through it. A folder that is swapped away after it was opened is
// still the one worked in, wherever it went. Elsewhere (a path below no chosen
// folder) the folders above an entry are reached as the path leads, and only
// the entry itself is never followed.
//
// The table of open folders is not shared between threads: a value is used by
// one thread at a time, and a thread that works for the run (a copying thread)
// works with its own, made by ForThread.
class RunFolders
{
public:
    // The folders of no run: every path is reached as it leads, and a held
    // file is waited for as the system's retry says. What a file system
    // works in before any run (Steam's files read for the prefix choice).
    RunFolders();
    explicit RunFolders(std::vector<std::filesystem::path> chosen, InUseRetry retry = SystemInUseRetry());
    ~RunFolders();
    RunFolders(RunFolders&&) noexcept;
    RunFolders& operator=(RunFolders&&) noexcept;
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    // The same folders and retry for another thread that works for the run,
    // with a table of its own that keeps at most mostOpen folders open (a
    // thread that works for another keeps few, so the descriptors of the
    // process stay few).
    RunFolders ForThread(std::size_t mostOpen) const;

    // The value of no run, shared by every file system used before or
    // outside a run; it never opens a folder, so threads share it safely.
    static const RunFolders& None();

    // The chosen folders, as NormalPath (ChosenFolderPaths.h) spells them, in
    // the order they were given.
    const std::vector<std::shared_ptr<const std::filesystem::path>>& Chosen() const { return m_chosen; }

    const InUseRetry& Retry() const { return m_retry; }

    // The folders held open below the chosen ones. Opening and letting go of
    // folders is the operations' work, not a change of the run's folders: the
    // table changes through a const value.
    chosen::OpenFoldersOfRun& OpenFolders() const { return *m_open; }

private:
    std::vector<std::shared_ptr<const std::filesystem::path>> m_chosen;
    InUseRetry m_retry;
    std::unique_ptr<chosen::OpenFoldersOfRun> m_open;
};

} // namespace platform

} // namespace engine
