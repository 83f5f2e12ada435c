#include "game/KeptFiles.h"

#include <optional>
#include <string>
#include <vector>

#include "base/AsciiText.h"
#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "base/Sha256.h"
#include "game/InstallRecordFile.h"
#include "game/InstallTables.h"
#include "platform/FileReplacement.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

namespace
{
// A DLL or its symbols; a file kept must be read whole to be recognised later.
constexpr std::uintmax_t KeptFileMaxBytes = 256 * 1024 * 1024;

const char* const NotGivingBack = "Not giving back what the installation kept: ";
const char* const SimulateRename = "Simulate: std::filesystem::rename";

std::string FileName(const fs::path& path)
{
    return PathToUtf8(path.filename());
}

std::string ReadWhole(const platform::FileSystem& system, const fs::path& file)
{
    auto content = system.ReadSmallFile(file, KeptFileMaxBytes);
    if (!content)
        throw InstallError("Unable to keep " + Quote(file) + ": it cannot be read, or it is larger than 256 MiB");
    return std::move(*content);
}

std::string Owner(const std::optional<platform::ProductVersion>& product)
{
    if (!product || product->productName.empty())
        return "another program";
    return product->version.empty() ? product->productName : product->productName + " " + product->version;
}

enum class Whose
{
    Mod,         // the mod's own: replaced, nothing kept
    KeptAlready, // the player's file that the record keeps already (a run stopped before the copy)
    Player,
};

// Whose the regular file at path (read as bytes) is; payload is the payload's
// file of the same name, which may be missing.
Whose OwnerOf(const platform::FileSystem& system, const fs::path& path, const std::string& bytes,
              const fs::path& payload, const InstallRecord& record)
{
    const std::string name = FileName(path);
    const std::string digest = Sha256Hex(bytes);
    if (record.IsPlaced(name, digest))
        return Whose::Mod;
    if (const auto* kept = record.KeptAs(name); kept && !kept->IsLink() && kept->sha256 == digest)
        return Whose::KeptAlready;
    if (system.ReadSmallFile(payload, KeptFileMaxBytes) == bytes)
        return Whose::Mod;
    return Whose::Player;
}

// Records kept; a record that keeps a file of that name already keeps it, and
// the one just kept stays under its name, said so.
void Record(InstallRecordFile& record, const KeptFile& kept, InstallLogger* logger)
{
    if (record.Keep(kept))
        return;
    const std::string first = record.Contents().KeptAs(kept.name)->keptName;
    logger->Warning("The install record keeps ", first, " from an earlier installation as the ", kept.name,
                    " to give back; ", kept.keptName, " is not given back by the uninstallation");
}

// A regular file the payload's replaces: a copy, so that the game's folder
// holds this file or the mod's, never neither.
void KeepByCopy(const platform::FileSystem& system, const fs::path& file, const std::string& bytes,
                const std::string& owner, InstallRecordFile& record, FileOpFlags flags, InstallLogger* logger)
{
    const fs::path keptAs = FirstFreeNameFor(system, BackupPathFor(file));
    logger->Warning(FileName(file), " in the game's folder belongs to ", owner, "; keeping it as ", Quote(keptAs));
    logger->Info("Backing up file ", Quote(file), " to ", Quote(keptAs), "...");
    if (HasFlag(flags, FileOpFlags::Simulate))
        logger->LogSimulation(SimulateRename);
    else
        ReplaceWithCopy(system, file, keptAs); // flushed: on the disk before the record names it
    Record(record, {FileName(file), FileName(keptAs), Sha256Hex(bytes), std::nullopt}, logger);
}

// Symbols, and a link, which is kept as itself: renamed, never followed.
void KeepByRename(const platform::FileSystem& system, const fs::path& entry, InstallRecordFile& record,
                  FileOpFlags flags, InstallLogger* logger)
{
    const bool link = system.KindOf(entry) == platform::EntryKind::Link;
    KeptFile kept{FileName(entry), {}, {}, std::nullopt};
    if (link)
    {
        kept.linkTarget = system.LinkText(entry);
        if (!kept.linkTarget)
            throw InstallError("Unable to keep " + Quote(entry) + ": the link cannot be read");
    }
    else
        kept.sha256 = Sha256Hex(ReadWhole(system, entry));
    const fs::path keptAs = FirstFreeNameFor(system, BackupPathFor(entry));
    kept.keptName = FileName(keptAs);
    if (link)
        logger->Warning(kept.name, " in the game's folder is a link to ", Quote(*kept.linkTarget),
                        "; keeping it as ", Quote(keptAs));
    logger->Info("Backing up file ", Quote(entry), " to ", Quote(keptAs), "...");
    if (HasFlag(flags, FileOpFlags::Simulate))
        logger->LogSimulation(SimulateRename);
    else
        system.RenameOver(entry, keptAs, true);
    Record(record, kept, logger);
}

// Records what the payload puts at the mod's file name, and the mod's file
// there now, which is what a run stopped before the copy leaves: the
// uninstallation removes only what the record says was placed.
void RecordPlaced(const platform::FileSystem& system, const fs::path& payload, const fs::path& destination,
                  InstallRecordFile& record)
{
    const std::string name = FileName(destination);
    if (system.KindOf(payload) != platform::EntryKind::File)
        return;
    std::vector<std::string> digests;
    if (system.KindOf(destination) == platform::EntryKind::File)
    {
        const std::string there = Sha256Hex(ReadWhole(system, destination));
        if (record.Contents().IsPlaced(name, there))
            digests.push_back(there);
    }
    digests.push_back(Sha256Hex(ReadWhole(system, payload)));
    record.Place(name, digests);
}
} // namespace

void KeepPlayersFiles(const platform::FileSystem& system, const fs::path& payloadDirectory, const fs::path& gameBin,
                      InstallRecordFile& record, FileOpFlags flags, InstallLogger* logger)
{
    const fs::path dll = gameBin / ModDllName;
    const fs::path symbols = gameBin / ModSymbolsName;
    const fs::path payloadDll = payloadDirectory / ModDllName;
    const fs::path payloadSymbols = payloadDirectory / ModSymbolsName;

    // A kept file that is gone was given back by an uninstallation that
    // stopped before it could say so (or the player moved it): what is at its
    // name now is looked at afresh.
    for (const fs::path& entry : {dll, symbols})
        if (const KeptFile* const kept = record.Contents().KeptAs(FileName(entry));
            kept && system.KindOf(gameBin / PathFromUtf8(kept->keptName)) == platform::EntryKind::Missing)
            record.ForgetKept(FileName(entry));

    // The symbols go with the DLL: kept with the player's, replaced with the mod's.
    std::optional<bool> keepSymbols;
    const auto dllKind = system.KindOf(dll);
    switch (dllKind)
    {
    case platform::EntryKind::Missing:
        break; // symbols alone are looked at on their own
    case platform::EntryKind::Link:
        KeepByRename(system, dll, record, flags, logger);
        keepSymbols = true;
        break;
    case platform::EntryKind::File:
    {
        const std::string bytes = ReadWhole(system, dll);
        const auto product = system.ReadProductVersion(dll);
        const auto payloadProduct = system.ReadProductVersion(payloadDll);
        Whose whose = OwnerOf(system, dll, bytes, payloadDll, record.Contents());
        if (whose == Whose::Player && product && payloadProduct &&
            EqualIgnoringAsciiCase(product->productName, payloadProduct->productName))
            whose = Whose::Mod; // an earlier release of the mod
        keepSymbols = whose == Whose::Player;
        if (whose == Whose::Player)
            KeepByCopy(system, dll, bytes, Owner(product), record, flags, logger);
        break;
    }
    default:
        return; // a folder or a device: the copy says what is wrong with it
    }

    const auto symbolsKind = system.KindOf(symbols);
    if (symbolsKind == platform::EntryKind::Link || symbolsKind == platform::EntryKind::File)
    {
        if (!keepSymbols)
            keepSymbols = symbolsKind == platform::EntryKind::Link ||
                          OwnerOf(system, symbols, ReadWhole(system, symbols), payloadSymbols, record.Contents()) ==
                              Whose::Player;
        if (*keepSymbols)
        {
            if (dllKind == platform::EntryKind::Missing)
                logger->Warning(FileName(symbols), " in the game's folder has no ", FileName(dll),
                                " beside it and is not the mod's; keeping it");
            KeepByRename(system, symbols, record, flags, logger);
        }
    }

    RecordPlaced(system, payloadDll, dll, record);
    RecordPlaced(system, payloadSymbols, symbols, record);
}

namespace
{
// Whether the entry at path is what kept says was kept: the same bytes, or a
// link naming the same place.
bool IsWhatWasKept(const platform::FileSystem& system, const fs::path& path, const KeptFile& kept)
{
    const auto kind = system.KindOf(path);
    if (kept.IsLink())
        return kind == platform::EntryKind::Link && system.LinkText(path) == kept.linkTarget;
    const auto content =
        kind == platform::EntryKind::File ? system.ReadSmallFile(path, KeptFileMaxBytes) : std::nullopt;
    return content && Sha256Hex(*content) == kept.sha256;
}
} // namespace

namespace
{
bool IsGivenBackAlready(const platform::FileSystem& system, const fs::path& gameBin, const KeptFile& kept)
{
    return system.KindOf(gameBin / PathFromUtf8(kept.keptName)) == platform::EntryKind::Missing &&
           IsWhatWasKept(system, gameBin / PathFromUtf8(kept.name), kept);
}
} // namespace

bool LeftForGivingBack(const platform::FileSystem& system, const fs::path& gameBin, const InstallRecordFile& record,
                       const std::string& name)
{
    const KeptFile* const kept = record.Contents().KeptAs(name);
    return kept && (system.KindOf(gameBin / PathFromUtf8(name)) == platform::EntryKind::Missing ||
                    IsGivenBackAlready(system, gameBin, *kept));
}

void GiveBackKeptFiles(const platform::FileSystem& system, const fs::path& gameBin, InstallRecordFile& record,
                       FileOpFlags flags, InstallLogger* logger)
{
    if (const auto problem = record.Problem())
    {
        logger->Warning(NotGivingBack, *problem);
        return;
    }
    const auto& keptFiles = record.Contents().keptFiles;
    if (keptFiles.empty())
    {
        // Only a kept file without its record is worth a word.
        const fs::path backup = BackupPathFor(gameBin / ModDllName);
        if (system.KindOf(record.File()) == platform::EntryKind::Missing &&
            system.KindOf(backup) != platform::EntryKind::Missing)
            logger->Warning("Not giving back ", Quote(backup), ": there is no install record ", Quote(record.File()));
        return;
    }

    // Every kept file is checked before the first is moved: a pair is given
    // back whole or not at all.
    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    std::optional<std::string> problem;
    std::vector<const KeptFile*> toGiveBack;
    for (const auto& kept : keptFiles)
    {
        if (IsGivenBackAlready(system, gameBin, kept))
            continue;
        toGiveBack.push_back(&kept);
        const fs::path keptFile = gameBin / PathFromUtf8(kept.keptName);
        const fs::path target = gameBin / PathFromUtf8(kept.name);
        if (system.KindOf(keptFile) == platform::EntryKind::Missing)
            problem = Quote(keptFile) + " is gone";
        else if (!IsWhatWasKept(system, keptFile, kept))
            problem = Quote(keptFile) + " is not the " + (kept.IsLink() ? "link" : "file") +
                      " the installation kept";
        // A simulation removed nothing, so the mod's files are still there.
        else if (!simulate && system.KindOf(target) != platform::EntryKind::Missing)
            problem = Quote(target) + " is in the way";
        if (problem)
            break;
    }
    if (problem)
        logger->Warning(NotGivingBack, *problem);
    else
        for (const KeptFile* const kept : toGiveBack)
        {
            const fs::path keptFile = gameBin / PathFromUtf8(kept->keptName);
            const fs::path target = gameBin / PathFromUtf8(kept->name);
            logger->Info("Giving back ", Quote(keptFile), " as ", Quote(target));
            if (simulate)
                logger->LogSimulation(SimulateRename);
            else
                system.RenameOver(keptFile, target, true);
        }

}

std::optional<std::string> OtherOwnerOf(const platform::FileSystem& system, const fs::path& path,
                                        const fs::path& payload, const InstallRecord& record,
                                        bool besideModsDll)
{
    const auto bytes = system.ReadSmallFile(path, KeptFileMaxBytes);
    if (besideModsDll || (bytes && record.IsPlaced(FileName(path), Sha256Hex(*bytes))))
        return std::nullopt;
    const auto product = system.ReadProductVersion(path);
    if (product && EqualIgnoringAsciiCase(product->productName, ModProductName))
        return std::nullopt;
    if (bytes && system.ReadSmallFile(payload, KeptFileMaxBytes) == bytes)
        return std::nullopt;
    return Owner(product);
}

void GiveBackKeptByRun(const platform::FileSystem& system, const fs::path& gameBin,
                       const std::vector<KeptFile>& keptByRun, InstallLogger* logger)
{
    for (const auto& kept : keptByRun)
    {
        const fs::path keptFile = gameBin / PathFromUtf8(kept.keptName);
        const fs::path target = gameBin / PathFromUtf8(kept.name);
        if (!IsWhatWasKept(system, keptFile, kept))
            continue; // given back already
        if (IsWhatWasKept(system, target, kept))
        {
            logger->Info("Removing ", Quote(keptFile), ", which the installation put there");
            system.RemoveFile(keptFile);
        }
        else
        {
            logger->Info("Giving back ", Quote(keptFile), " as ", Quote(target));
            system.RenameOver(keptFile, target, true);
        }
    }
}

} // namespace engine
