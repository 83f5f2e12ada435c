#include "game/InstallJournal.h"

#include <optional>
#include <utility>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/InstallRecord.h"
#include "game/InstallRecordFile.h"
#include "game/InstallTables.h"
#include "game/KeptFiles.h"
#include "game/WineOverride.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
constexpr std::string_view UndoFolderName = "KLEM.klem-undo";
// Where a folder put back first moves the folder the run made, so that a
// process stopped in between leaves the old one under its undo name or in
// its place.
const char* const ReplacedSuffix = ".klem-replaced";

bool Present(const platform::FileSystem& system, const fs::path& path)
{
    return system.KindOf(path) != platform::EntryKind::Missing;
}

// A piece of the journal: where it is, where its old version waits, and
// whether it is one of the mod's folders (put back whole) or a file.
struct Piece
{
    fs::path target;
    fs::path saved;
    bool folder = false;
};

std::string PieceText(const fs::path& relative)
{
    return relative.generic_u8string();
}

std::optional<Piece> PieceNamed(const std::string& piece, const fs::path& gameBin, const fs::path& documents)
{
    // The mod's files in the game's folder, and the names the player's are
    // kept under beside them.
    for (const fs::path& file : {ModDllName, ModSymbolsName})
        if (piece.compare(0, PieceText(file).size(), PieceText(file)) == 0 && IsPlainFileName(piece))
            return Piece{gameBin / PathFromUtf8(piece), gameBin / UndoFolderName / PathFromUtf8(piece), false};
    if (piece == PieceText(ModDocumentsFolderName))
        return Piece{documents / ModDocumentsFolderName, documents / UndoFolderName / ModDocumentsFolderName, true};
    if (piece == PieceText(fs::path(ModsFolderName) / ModFolderName))
        return Piece{documents / ModsFolderName / ModFolderName, documents / UndoFolderName / ModFolderName, true};
    return std::nullopt;
}

// The files of a folder that holds nothing else, copied to be put back.
void CopyFilesQuietly(const platform::FileSystem& system, const fs::path& from, const fs::path& to)
{
    system.CreateFolders(to);
    for (const auto& child : system.FolderListing(from))
        ReplaceWithCopy(system, from / child.name, to / child.name, Replacing::Nothing);
}

void PutBackFolder(const platform::FileSystem& system, const Piece& piece)
{
    const fs::path replaced = PathFromUtf8(PathToUtf8(piece.saved) + ReplacedSuffix);
    // What the run made there holds no link (the payload has none, and only
    // a folder of files is saved), so it is removed whole.
    if (system.KindOf(piece.target) == platform::EntryKind::Directory)
    {
        if (Present(system, replaced))
            RemovePathQuietly(system, replaced);
        system.RenameToFreeName(piece.target, replaced);
    }
    else if (Present(system, piece.target))
        RemovePathQuietly(system, piece.target);
    system.RenameToFreeName(piece.saved, piece.target);
    RemovePathQuietly(system, replaced);
}

// One step put back; nothing to do when it changed nothing yet, or was put
// back already.
void PutBackStep(const platform::FileSystem& system, const JournalStep& step, const Piece& piece, InstallLogger* logger)
{
    if (Present(system, piece.saved))
    {
        logger->Info("Putting back ", Quote(piece.target), " as it was before the installation");
        if (piece.folder)
            PutBackFolder(system, piece);
        else
            system.RenameOver(piece.saved, piece.target, true);
    }
    else if (!step.hadOld && Present(system, piece.target))
    {
        logger->Info("Removing ", Quote(piece.target), ", which the installation put there");
        RemovePathQuietly(system, piece.target);
    }
}

bool SameKept(const KeptFile& one, const KeptFile& other)
{
    return one.name == other.name && one.keptName == other.keptName;
}
} // namespace

InstallJournal::InstallJournal(const platform::FileSystem& system, InstallRecordFile& record, fs::path gameBin,
                               fs::path documents, FileOpFlags simulate)
    : m_system(system), m_record(record), m_gameBin(std::move(gameBin)), m_documents(std::move(documents)),
      m_open(!HasFlag(simulate, FileOpFlags::Simulate))
{
    if (!m_open)
        return;
    // The record beside the game's executable is the first thing written.
    m_system.CreateFolders(m_gameBin);
    m_record.OpenJournal(PathToUtf8(m_documents));
}

void InstallJournal::SaveGameBinFiles()
{
    if (!m_open)
        return;
    // The backup names a file of the player's is kept under come first, so
    // that they are removed only after the file is put back.
    struct Found
    {
        fs::path file;
        platform::EntryKind kind;
    };
    std::vector<Found> found;
    for (const fs::path& file : {ModDllName, ModSymbolsName})
        found.push_back({file, m_system.KindOf(m_gameBin / file)});
    std::vector<JournalStep> steps;
    for (const auto& [file, kind] : found)
        if (kind == platform::EntryKind::File)
            steps.push_back(
                {PathToUtf8(FirstFreeNameFor(m_system, BackupPathFor(m_gameBin / file)).filename()), false});
    for (const auto& [file, kind] : found)
        steps.push_back({PieceText(file), kind != platform::EntryKind::Missing});
    m_record.JournalSteps(steps);
    for (const auto& [file, kind] : found)
        if (kind == platform::EntryKind::File)
        {
            m_system.CreateFolders(m_gameBin / UndoFolderName);
            ReplaceWithCopy(m_system, m_gameBin / file, m_gameBin / UndoFolderName / file);
        }
}

void InstallJournal::SaveDocumentsFolder(const std::vector<std::string>& filesPlaced)
{
    if (!m_open)
        return;
    const fs::path folder = m_documents / ModDocumentsFolderName;
    const auto kind = m_system.KindOf(folder);
    m_record.JournalSteps({{PieceText(ModDocumentsFolderName), kind != platform::EntryKind::Missing}});
    m_record.AddDocumentFiles(filesPlaced);
    if (kind != platform::EntryKind::Directory)
        return;
    // Only a folder of files is kept to be put back: a folder in it may be
    // a link that the system lists as a folder (Wine does), and a copy or a
    // removal would go through it. Such a folder is left as the
    // installation makes it.
    for (const auto& child : m_system.FolderListing(folder))
        if (child.kind != platform::EntryKind::File)
            return;
    // Copied whole under a name of its own first: a copy stopped half-way is
    // never put back.
    const fs::path saved = m_documents / UndoFolderName / ModDocumentsFolderName;
    const fs::path building = PathFromUtf8(PathToUtf8(saved) + ".klem-new");
    m_system.CreateFolders(m_documents / UndoFolderName);
    if (Present(m_system, building))
        RemovePathQuietly(m_system, building);
    CopyFilesQuietly(m_system, folder, building);
    m_system.RenameToFreeName(building, saved);
}

FolderStaging InstallJournal::SaveModFolder()
{
    if (!m_open)
        return FolderStagingIn(m_documents);
    const fs::path folder = m_documents / ModsFolderName / ModFolderName;
    m_record.JournalSteps({{PieceText(fs::path(ModsFolderName) / ModFolderName), Present(m_system, folder)}});
    m_system.CreateFolders(m_documents / UndoFolderName);
    return {FolderStagingIn(m_documents), m_documents / UndoFolderName / ModFolderName};
}

void InstallJournal::Complete()
{
    if (!m_open)
        return;
    m_record.CloseJournal();
    RemoveLeftUndoFolders(m_system, m_gameBin, m_documents);
}

void FinishStoppedInstallation(const platform::Platform& system, InstallRecordFile& record, const fs::path& gameBin,
                               const fs::path& documents, FileOpFlags simulate, InstallLogger* logger)
{
    if (!record.Contents().journal)
    {
        if (!HasFlag(simulate, FileOpFlags::Simulate))
            RemoveLeftUndoFolders(system, gameBin, documents);
        return;
    }
    logger->Info("Putting back an installation that stopped before it completed...");
    if (HasFlag(simulate, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: Put back what the stopped installation changed");
        return;
    }
    if (!PutBackInstallation(system, record, gameBin, documents, logger))
        throw InstallError("Unable to go on: the installation that stopped could not be put back");
}

void RemoveLeftUndoFolders(const platform::FileSystem& system, const fs::path& gameBin, const fs::path& documents)
{
    for (const fs::path& undo : {gameBin / UndoFolderName, documents / UndoFolderName})
        if (Present(system, undo))
            RemovePathQuietly(system, undo);
}

bool PutBackInstallation(const platform::Platform& system, InstallRecordFile& record, const fs::path& gameBin,
                         const fs::path& documents, InstallLogger* logger)
{
    const RunJournal journal = *record.Contents().journal;
    bool whole = true;
    const auto unable = [&](const fs::path& what, const std::string& why) {
        whole = false;
        logger->Error("Unable to put back ", Quote(what), ": ", why);
    };

    std::optional<InstallRecord> before;
    if (journal.previousRecord)
    {
        before = ParseInstallRecord(*journal.previousRecord);
        if (!before)
            unable(record.File(), "the record of the earlier installation in it is not whole");
    }
    const bool sameDocuments = system.IsSameFolder(PathFromUtf8(journal.documentsDirectory), documents);

    // A folder copy the run was putting in place when it stopped is finished
    // or cleared first, as the next copy would.
    if (sameDocuments)
        for (const fs::path& folder : {documents / ModsFolderName / ModFolderName, documents / ModDocumentsFolderName})
            FinishInterruptedFolderCopy(system, folder, FolderStagingIn(documents), logger);

    for (auto step = journal.steps.rbegin(); step != journal.steps.rend(); ++step)
    {
        const auto piece = PieceNamed(step->piece, gameBin, documents);
        if (!piece)
        {
            unable(record.File(), "it names " + step->piece + ", which is none of the mod's");
            continue;
        }
        if (!sameDocuments && piece->target.parent_path() != gameBin)
        {
            unable(piece->target, "the installation worked in " + Quote(PathFromUtf8(journal.documentsDirectory)) +
                                      ", not in this documents folder; it is left as it is");
            continue;
        }
        try
        {
            PutBackStep(system, *step, *piece, logger);
        }
        catch (const std::exception& failure)
        {
            unable(piece->target,
                   std::string(failure.what()) + (Present(system, piece->saved)
                                                      ? "; what was there before is kept in " + Quote(piece->saved)
                                                      : "; it is left as the installation made it"));
        }
    }

    // The player's files the run kept go back to their names.
    std::vector<KeptFile> keptByRun;
    for (const auto& kept : record.Contents().keptFiles)
    {
        bool earlier = false;
        if (before)
            for (const auto& old : before->keptFiles)
                earlier = earlier || SameKept(old, kept);
        if (!earlier)
            keptByRun.push_back(kept);
    }
    try
    {
        GiveBackKeptByRun(system, gameBin, keptByRun, logger);
    }
    catch (const std::exception& failure)
    {
        unable(gameBin / ModDllName, failure.what());
    }

    // Wine's load order as it was: the latest change first.
    const auto changes = record.Contents().wineOverrides;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (!(before && before->WineChange(change->valueName)) &&
            !RestoreLoadOrder(system, *change, FileOpFlags::None, logger))
            whole = false;

    if (!whole)
    {
        logger->Error("The installation could not be put back whole; the install record ", Quote(record.File()),
                      " keeps what is left to do for the next run");
        return false;
    }
    record.PutBackAsBefore(before);
    RemoveLeftUndoFolders(system, gameBin, documents);
    logger->Info("Everything this installation changed has been put back.");
    return true;
}

} // namespace engine
