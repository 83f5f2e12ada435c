#include "KeptFiles.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "InstallLogger.h"
#include "InstallRecord.h"
#include "InstallTables.h"
#include "PathText.h"
#include "Sha256.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace
{
// A DLL or its symbols; a file kept must be read whole to be recognised later.
constexpr std::uintmax_t KeptFileMaxBytes = 256 * 1024 * 1024;

const char* const NotGivingBack = "Not giving back what the installation kept: ";

const platform::Platform& System()
{
    return platform::CurrentPlatform();
}

std::string FileName(const fs::path& path)
{
    return PathToUtf8(path.filename());
}

bool IsRegularFile(const fs::path& path)
{
    return System().KindOf(path) == platform::EntryKind::File;
}

std::string ReadWhole(const fs::path& file)
{
    auto content = System().ReadSmallFile(file, KeptFileMaxBytes);
    if (!content)
        throw InstallError("Unable to keep " + Quote(file) + ": it cannot be read, or it is larger than 256 MiB");
    return std::move(*content);
}

// Product names compare with the letters A to Z in either case, as Windows
// compares file names.
bool SameProductName(const std::string& left, const std::string& right)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [&](char a, char b) { return lower(static_cast<unsigned char>(a)) ==
                                                   lower(static_cast<unsigned char>(b)); });
}

std::string Owner(const std::optional<platform::ProductVersion>& product)
{
    if (!product || product->productName.empty())
        return "another program";
    return product->version.empty() ? product->productName : product->productName + " " + product->version;
}

std::string RecordProblem(engine::InstallRecordState state, const fs::path& record)
{
    switch (state)
    {
    case engine::InstallRecordState::Unreadable:
        return "the install record " + Quote(record) + " cannot be read";
    case engine::InstallRecordState::Altered:
        return "the install record " + Quote(record) + " is not whole or was altered";
    default:
        return "there is no install record " + Quote(record);
    }
}

void DropEntry(engine::InstallRecord& record, const std::string& name)
{
    auto& kept = record.keptFiles;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const engine::KeptFile& file) { return file.name == name; }),
               kept.end());
}
} // namespace

void KeepAnotherProgramsDll(const fs::path& payloadDll, const fs::path& gameBin, FileOpFlags flags,
                            InstallLogger* logger)
{
    const fs::path installed = gameBin / ModDllName;
    if (!IsRegularFile(installed))
        return; // nothing there, or a link, which the copy replaces as itself

    const auto payloadProduct = System().ReadProductVersion(payloadDll);
    const auto installedProduct = System().ReadProductVersion(installed);
    if (payloadProduct && installedProduct &&
        SameProductName(payloadProduct->productName, installedProduct->productName))
        return; // an earlier release of the mod
    const std::string installedBytes = ReadWhole(installed);
    if (System().ReadSmallFile(payloadDll, KeptFileMaxBytes) == installedBytes)
        return; // the mod's own file

    const fs::path symbols = fs::path(installed).replace_extension(".pdb");
    const std::optional<std::string> symbolBytes =
        IsRegularFile(symbols) ? std::optional<std::string>(ReadWhole(symbols)) : std::nullopt;

    logger->Warning(FileName(installed), " in the game's folder belongs to ", Owner(installedProduct),
                    "; keeping it as ", Quote(BackupPathFor(installed)));
    // A copy: the game's folder holds this file or the mod's, never neither.
    BackupFileByCopy(installed, flags, logger);
    std::vector<engine::KeptFile> kept = {
        {FileName(installed), FileName(BackupPathFor(installed)), Sha256Hex(installedBytes)}};
    if (symbolBytes)
    {
        BackupFile(symbols, flags, logger);
        kept.push_back({FileName(symbols), FileName(BackupPathFor(symbols)), Sha256Hex(*symbolBytes)});
    }

    // What an earlier installation kept stays recorded, unless it is about
    // the same names: the file just kept is what they get back.
    const fs::path recordFile = gameBin / InstallRecordFileName;
    const engine::LoadedInstallRecord loaded = engine::ReadInstallRecord(recordFile);
    if (loaded.state == engine::InstallRecordState::Unreadable || loaded.state == engine::InstallRecordState::Altered)
        logger->Warning("Starting a new install record: ", RecordProblem(loaded.state, recordFile));
    engine::InstallRecord record = loaded.record;
    DropEntry(record, FileName(installed));
    DropEntry(record, FileName(symbols));
    record.keptFiles.insert(record.keptFiles.end(), kept.begin(), kept.end());
    if (HasFlag(flags, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: Write install record ", Quote(recordFile));
        return;
    }
    engine::WriteInstallRecord(recordFile, record);
}

void GiveBackKeptFiles(const fs::path& gameBin, FileOpFlags flags, InstallLogger* logger)
{
    const fs::path recordFile = gameBin / InstallRecordFileName;
    const engine::LoadedInstallRecord loaded = engine::ReadInstallRecord(recordFile);
    if (loaded.state == engine::InstallRecordState::Missing)
    {
        // Only a kept file without its record is worth a word.
        const fs::path backup = BackupPathFor(gameBin / ModDllName);
        if (System().KindOf(backup) != platform::EntryKind::Missing)
            logger->Warning("Not giving back ", Quote(backup), ": ", RecordProblem(loaded.state, recordFile));
        return;
    }
    if (loaded.state != engine::InstallRecordState::Whole)
    {
        logger->Warning(NotGivingBack, RecordProblem(loaded.state, recordFile));
        return;
    }

    // Every kept file is checked before the first is moved: a pair is given
    // back whole or not at all.
    const bool simulate = HasFlag(flags, FileOpFlags::Simulate);
    std::optional<std::string> problem;
    for (const auto& kept : loaded.record.keptFiles)
    {
        const fs::path keptFile = gameBin / PathFromUtf8(kept.keptName);
        const fs::path target = gameBin / PathFromUtf8(kept.name);
        const auto content = IsRegularFile(keptFile) ? System().ReadSmallFile(keptFile, KeptFileMaxBytes)
                                                     : std::nullopt;
        if (System().KindOf(keptFile) == platform::EntryKind::Missing)
            problem = Quote(keptFile) + " is gone";
        else if (!content || Sha256Hex(*content) != kept.sha256)
            problem = Quote(keptFile) + " is not the file the installation kept";
        // A simulation removed nothing, so the mod's files are still there.
        else if (!simulate && System().KindOf(target) != platform::EntryKind::Missing)
            problem = Quote(target) + " is in the way";
        if (problem)
            break;
    }
    if (problem)
        logger->Warning(NotGivingBack, *problem);
    else
        for (const auto& kept : loaded.record.keptFiles)
        {
            const fs::path keptFile = gameBin / PathFromUtf8(kept.keptName);
            const fs::path target = gameBin / PathFromUtf8(kept.name);
            logger->Info("Giving back ", Quote(keptFile), " as ", Quote(target));
            if (simulate)
                logger->LogSimulation("Simulate: std::filesystem::rename");
            else
                System().RenameOver(keptFile, target, true);
        }

    // The kept files are settled; what else the record holds (a Wine setting
    // not yet given back) stays recorded.
    engine::InstallRecord rest = loaded.record;
    rest.keptFiles.clear();
    if (rest.Empty())
        RemovePath(recordFile, flags, logger);
    else if (simulate)
        logger->Simulation("Simulate: Write install record ", Quote(recordFile));
    else
        engine::WriteInstallRecord(recordFile, rest);
}
