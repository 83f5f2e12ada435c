#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/FileOperations.h"
#include "platform/Platform.h"

namespace engine
{

class InstallLogger;

// An installation that fails, or is stopped, is put back: each step says in
// the install record what it is about to replace before it replaces
// anything, and keeps what was there in an undo folder beside it
// ("KLEM.klem-undo" in the game's executable directory and in the documents
// folder) until the run completes. Putting back walks the steps in reverse:
// the old thing goes back first (a rename over the new one), then what the
// run made where nothing was is removed; then the player's files the run
// kept are given back, Wine's load order is set as it was, and last the
// record takes back the contents it had before the run.
class InstallRecordFile;

class InstallJournal
{
public:
    // Opens the journal in record; a simulation changes nothing, so it opens
    // none and every step below does nothing.
    InstallJournal(const platform::FileSystem& system, InstallRecordFile& record, std::filesystem::path gameBin,
                   std::filesystem::path documents, FileOpFlags simulate);

    // Before the payload's DLL and symbols go into the game's folder: the
    // files there now are copied to the undo folder.
    void SaveGameBinFiles();
    // Before the documents' files are copied: the mod's documents folder as
    // it is now, copied to the undo folder when it holds files alone (one
    // with folders in it is left as the installation makes it), and the
    // files the installation puts there (relative to the documents folder),
    // which the record lists from now on.
    void SaveDocumentsFolder(const std::vector<std::string>& filesPlaced);
    // Before the mod's folder in Mods is replaced: where the folder it
    // replaces goes instead of being removed.
    FolderStaging SaveModFolder();
    // The run completed: the journal closes, then the undo folders go.
    void Complete();

private:
    const platform::FileSystem& m_system;
    InstallRecordFile& m_record;
    const std::filesystem::path m_gameBin, m_documents;
    const bool m_open;
};

// Puts back the run that record's journal describes (a failed installation,
// or one a stopped process left), logging a line for each step put back and
// a closing line; gameBin and documents are this run's folders. True when
// everything was put back and the journal is closed; false when a step could
// not be (each said in an error line naming what is left where and why): the
// journal stays open for the next run to finish.
bool PutBackInstallation(const platform::Platform& system, InstallRecordFile& record,
                         const std::filesystem::path& gameBin, const std::filesystem::path& documents,
                         InstallLogger* logger);

// At the start of a run, before it changes anything: a journal in record is
// that of an installation that stopped before it completed, and what it
// changed is put back first, said in a line before the steps. Raises
// InstallError when that cannot be done whole. Without a journal, the undo
// folders a completed run may have left are removed. A simulation says what
// it would put back and changes nothing.
void FinishStoppedInstallation(const platform::Platform& system, InstallRecordFile& record,
                               const std::filesystem::path& gameBin, const std::filesystem::path& documents,
                               FileOpFlags simulate, InstallLogger* logger);

// What a completed run may leave when it stops between closing its journal
// and removing its undo folders: removed, saying nothing.
void RemoveLeftUndoFolders(const platform::FileSystem& system, const std::filesystem::path& gameBin,
                           const std::filesystem::path& documents);

} // namespace engine
