#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/FileOperations.h"
#include "game/InstallRecord.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

// The install record in the game's executable directory, owned by one run of a
// procedure: loaded once when the run begins, changed only through the
// operations below, and written by one function of this file, whole (a
// temporary file renamed over the record) or, when nothing is left in it,
// removed with one line of the log. Each operation puts the record on the
// disk before it returns, so a step records what it is about to change before
// it changes it. A simulation logs each write in its place.

// A record file is never larger than this; a larger one is not read. It names
// every file of the mod's documents folder, and a run under way holds the
// record as it was before as well.
constexpr std::uintmax_t InstallRecordMaxBytes = 16 * 1024 * 1024;

// What reading a record file found.
enum class InstallRecordState
{
    Missing,    // no file of that name
    Unreadable, // there, but not a regular file that could be read (or too large)
    Altered,    // read, but not a whole record (damaged, cut short, or of no format this program reads)
    Whole,
};

struct LoadedInstallRecord
{
    InstallRecordState state = InstallRecordState::Missing;
    InstallRecord record; // empty unless state is Whole
};

// Reads the record file through the platform; never raises for a bad file.
LoadedInstallRecord ReadInstallRecord(const platform::FileSystem& system, const std::filesystem::path& file);

class InstallRecordFile
{
public:
    enum class Use
    {
        // A record that is not whole is renamed aside, said in a warning
        // naming where it went, and a new record begins.
        Install,
        // A record that is not whole stays as it is: Problem() says why
        // nothing it may name is given back.
        Uninstall,
    };

    // The record is read, set aside and written through system.
    InstallRecordFile(const platform::FileSystem& system, const std::filesystem::path& gameBin, Use use,
                      FileOpFlags simulate, InstallLogger* logger);
    InstallRecordFile(const InstallRecordFile&) = delete;
    InstallRecordFile& operator=(const InstallRecordFile&) = delete;

    const InstallRecord& Contents() const { return m_record; }
    const std::filesystem::path& File() const { return m_file; }

    // For an uninstallation, why the record found cannot be trusted ("the
    // install record "…" is not whole or was altered"); empty when it is whole
    // or missing.
    std::optional<std::string> Problem() const;

    // Records kept unless the record names a file kept for the same name
    // already: that first one is what the uninstallation gives back, and it
    // stays (false).
    bool Keep(const KeptFile& kept);
    // Records the digests of the mod's files at name: what is there now if it
    // is the mod's, and what the installation is about to place there; they
    // take the place of what the record said before.
    void Place(const std::string& name, const std::vector<std::string>& digests);
    // Records a load order about to be set; a change recorded for the same
    // value stays, as it holds what was there before the first installation.
    void RecordWineChange(const WineOverrideChange& change);

    // Adds the files an installation puts in the mod's documents folder.
    void AddDocumentFiles(const std::vector<std::string>& files);

    // Opens the journal of an installation under way in documentsDirectory,
    // holding the record as it is now; raises when one is open already (the
    // stopped run's is put back first).
    void OpenJournal(const std::string& documentsDirectory);
    // Records steps about to be taken, with one write.
    void JournalSteps(const std::vector<JournalStep>& steps);
    // Closes the journal of a run that completed.
    void CloseJournal();
    // Gives the record back the contents it had when the journal was opened,
    // which closes it; a record there was none of is removed.
    void PutBackAsBefore(const std::optional<InstallRecord>& before);

    // Forgets every kept and placed file and the documents' files, once they
    // were given back or removed.
    void ForgetKeptFiles();
    // Forgets the file kept for name and what was placed there: the file it
    // was kept as is gone.
    void ForgetKept(const std::string& name);
    // Forgets the change of valueName, once it was given back.
    void ForgetWineChange(const std::string& valueName);

private:
    void Save(InstallRecord next);
    void SetAside(const std::string& why);

    const platform::FileSystem& m_system;
    const std::filesystem::path m_file;
    const FileOpFlags m_simulate;
    InstallLogger* const m_logger;
    InstallRecordState m_found = InstallRecordState::Missing;
    bool m_onDisk = false; // a record file of ours is at m_file
    InstallRecord m_record;
};

} // namespace engine
