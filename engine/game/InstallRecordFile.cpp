/*
 * Holds the install record in memory and carries each change of it to the disk. The constructor
 * loads it through ReadInstallRecord; after that the operations edit a copy of m_record, or build
 * a new one, and hand it to Save, which writes or removes the file and only then takes the new
 * contents over. A write that raises therefore leaves m_record as it was. OpenJournal has to come
 * before JournalSteps, and CloseJournal or PutBackAsBefore ends what it opened.
 */
#include "game/InstallRecordFile.h"

#include <algorithm>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/InstallTables.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// Any state but Unreadable gets the second wording, so callers test for the two bad states first.
std::string WhyNotWhole(InstallRecordState state, const fs::path& file)
{
    return "the install record " + Quote(file) +
           (state == InstallRecordState::Unreadable ? " cannot be read" : " is not whole or was altered");
}
} // namespace

LoadedInstallRecord ReadInstallRecord(const platform::FileSystem& system, const fs::path& file)
{
    // Asked before the read, so that an absent record, as before a first installation, is not
    // reported as Unreadable.
    if (system.KindOf(file) == platform::EntryKind::Missing)
        return {InstallRecordState::Missing, {}};
    const auto text = system.ReadSmallFile(file, InstallRecordMaxBytes);
    if (!text)
        return {InstallRecordState::Unreadable, {}};
    auto record = ParseInstallRecord(*text);
    if (!record)
        return {InstallRecordState::Altered, {}};
    return {InstallRecordState::Whole, std::move(*record)};
}

InstallRecordFile::InstallRecordFile(const platform::FileSystem& system, const fs::path& gameBin, Use use,
                                     FileOpFlags simulate, InstallLogger* logger)
    : m_system(system), m_file(gameBin / InstallRecordFileName), m_simulate(simulate), m_logger(logger)
{
    LoadedInstallRecord loaded = ReadInstallRecord(m_system, m_file);
    m_found = loaded.state;
    // False for a damaged record too, so Save does not take that file for one it may remove.
    m_onDisk = loaded.state == InstallRecordState::Whole;
    m_record = std::move(loaded.record);
    if (use == Use::Install && (m_found == InstallRecordState::Unreadable || m_found == InstallRecordState::Altered))
    {
        SetAside(WhyNotWhole(m_found, m_file));
        // Problem() now returns nullopt and the run goes on with an empty m_record, in a
        // simulation too, though there the old file was not moved.
        m_found = InstallRecordState::Missing;
    }
}

std::optional<std::string> InstallRecordFile::Problem() const
{
    if (m_found == InstallRecordState::Unreadable || m_found == InstallRecordState::Altered)
        return WhyNotWhole(m_found, m_file);
    return std::nullopt;
}

// What a record that cannot be trusted named is unknown, and the player may
// want to see it: it is kept under a name of its own, and the installation
// goes on with a new one instead of failing half-way at its first write.
void InstallRecordFile::SetAside(const std::string& why)
{
    // The suffix follows the whole name: "KLEM Install Record.txt" becomes "KLEM Install
    // Record.txt.damaged" before a free name is sought.
    const fs::path aside = FirstFreeNameFor(m_system, PathFromUtf8(PathToUtf8(m_file) + ".damaged"));
    m_logger->Warning("Starting a new install record: ", why, "; it is kept as ", Quote(aside));
    if (HasFlag(m_simulate, FileOpFlags::Simulate))
        m_logger->LogSimulation("Simulate: std::filesystem::rename");
    else
        m_system.RenameOver(m_file, aside, true);
}

bool InstallRecordFile::Keep(const KeptFile& kept)
{
    if (m_record.KeptAs(kept.name))
        return false;
    InstallRecord next = m_record;
    next.keptFiles.push_back(kept);
    Save(std::move(next));
    return true;
}

void InstallRecordFile::Place(const std::string& name, const std::vector<std::string>& digests)
{
    InstallRecord next = m_record;
    auto& files = next.placedFiles;
    files.erase(std::remove_if(files.begin(), files.end(), [&](const PlacedFile& file) { return file.name == name; }),
                files.end());
    // IsPlaced looks at the list being filled, so digests {A, A} leave one entry and {A, B} two;
    // an empty list only drops the name's old entries.
    for (const auto& digest : digests)
        if (!next.IsPlaced(name, digest))
            files.push_back({name, digest});
    Save(std::move(next));
}

void InstallRecordFile::RecordWineChange(const WineOverrideChange& change)
{
    if (m_record.WineChange(change.valueName))
        return;
    InstallRecord next = m_record;
    next.wineOverrides.push_back(change);
    Save(std::move(next));
}

void InstallRecordFile::AddDocumentFiles(const std::vector<std::string>& files)
{
    InstallRecord next = m_record;
    for (const auto& file : files)
        if (std::find(next.documentFiles.begin(), next.documentFiles.end(), file) == next.documentFiles.end())
            next.documentFiles.push_back(file);
    Save(std::move(next));
}

void InstallRecordFile::OpenJournal(const std::string& documentsDirectory)
{
    // A second journal would take a half-changed record as the state to go back to, and the first
    // one's steps would be lost.
    if (m_record.journal)
        throw InstallError("Unable to install: the install record " + Quote(m_file) +
                           " holds a run under way that could not be put back");
    InstallRecord next = m_record;
    // The check above means the text saved here holds no journal itself, so snapshots do not nest.
    next.journal = RunJournal{documentsDirectory,
                              m_onDisk ? std::optional<std::string>(FormatInstallRecord(m_record)) : std::nullopt,
                              {}};
    Save(std::move(next));
}

// The journal must be open, as it is dereferenced without a test.
void InstallRecordFile::JournalSteps(const std::vector<JournalStep>& steps)
{
    InstallRecord next = m_record;
    for (const auto& step : steps)
        next.journal->steps.push_back(step);
    Save(std::move(next));
}

void InstallRecordFile::CloseJournal()
{
    InstallRecord next = m_record;
    next.journal.reset();
    Save(std::move(next));
}

void InstallRecordFile::PutBackAsBefore(const std::optional<InstallRecord>& before)
{
    // No earlier record becomes an empty one, which Save turns into removing the file.
    Save(before.value_or(InstallRecord{}));
}

void InstallRecordFile::ForgetKeptFiles()
{
    // Load orders and an open journal stay, so the file remains while either is left.
    InstallRecord next = m_record;
    next.keptFiles.clear();
    next.placedFiles.clear();
    next.documentFiles.clear();
    Save(std::move(next));
}

void InstallRecordFile::ForgetKept(const std::string& name)
{
    InstallRecord next = m_record;
    auto& kept = next.keptFiles;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const KeptFile& file) { return file.name == name; }),
               kept.end());
    // The digests go too: KeepPlayersFiles would otherwise take a file matching one for the mod's
    // and keep no copy.
    auto& placed = next.placedFiles;
    placed.erase(std::remove_if(placed.begin(), placed.end(), [&](const PlacedFile& file) { return file.name == name; }),
                 placed.end());
    Save(std::move(next));
}

void InstallRecordFile::ForgetWineChange(const std::string& valueName)
{
    InstallRecord next = m_record;
    auto& changes = next.wineOverrides;
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [&](const WineOverrideChange& change) { return change.valueName == valueName; }),
                  changes.end());
    Save(std::move(next));
}

// The one write of the record file.
void InstallRecordFile::Save(InstallRecord next)
{
    if (next == m_record)
        return;
    const bool simulate = HasFlag(m_simulate, FileOpFlags::Simulate);
    if (next.Empty())
    {
        if (m_onDisk)
            RemovePath(m_system, m_file, m_simulate, m_logger);
        // After a real removal this is false; a simulation leaves the flag unchanged, as the file
        // is still there.
        m_onDisk = simulate && m_onDisk;
    }
    else if (simulate)
        m_logger->Simulation("Simulate: Write install record ", Quote(m_file));
    else
    {
        ReplaceWithContent(m_system, m_file, FormatInstallRecord(next));
        m_onDisk = true;
    }
    // Done in a simulation too, so later steps see the record as if written. Pointers taken from
    // Contents() before this must not be used afterwards.
    m_record = std::move(next);
}

} // namespace engine
