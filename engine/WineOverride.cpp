/*
 * Sets and gives back the Wine load order that makes the game load the mod's DLL. Installing reads
 * the present value, works out what an uninstallation would need to undo the change, hands that to
 * the record callback and only then writes the registry. Uninstalling compares the registry with
 * the value set here before it touches anything. The two functions ending in Recorded tie these
 * steps to the install record in the game's folder, which carries the change from one run to the
 * next.
 */
#include "WineOverride.h"

#include <stdexcept>
#include <string>

#include "GameLocations.h"
#include "InstallLogger.h"
#include "InstallTables.h"
#include "PathText.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using engine::WineOverrideChange;
using platform::WineDllOverride;

const char* const ModLoadOrder = "native,builtin";

namespace
{
const char* const WineRunning = "Wine is still running in the game's prefix. Close the game and Steam (or run "
                                "wineserver -k), then run the installer again.";

const platform::Platform& System()
{
    return platform::CurrentPlatform();
}

std::string Program()
{
    return PathToUtf8(GameExecutableName);
}

// Wine names a DLL in its load orders without its extension.
std::string DllName()
{
    return PathToUtf8(ModDllName.stem());
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

// The override as the platform reads it; empty where there is no Wine to set,
// and also, after a warning, where the registry cannot be read.
std::optional<WineDllOverride> ReadOverride(const std::string& failing, InstallLogger* logger)
{
    try
    {
        return System().ReadWineDllOverride(Program(), DllName());
    }
    catch (const std::runtime_error& failure)
    {
        logger->Warning(failing, failure.what(), '.');
        return std::nullopt;
    }
}

// The registry file is Wine's server's to write while it runs.
void RequireNoWineRunning()
{
    if (System().IsWineServerRunning())
        throw InstallError(WineRunning);
}

std::string SetLine()
{
    return "Set Wine to load the mod's " + PathToUtf8(ModDllName) + " for " + Program() + " (native, then built-in)";
}
} // namespace

bool PutsNativeFirst(std::string_view loadOrder)
{
    // Only the first letter after leading commas and spaces counts: "n,b" and ", Native" give
    // true, "b,n" gives false, and an empty or all-separator text finds no letter and gives false.
    const auto first = loadOrder.find_first_not_of(", ");
    return first != std::string_view::npos && (loadOrder[first] == 'n' || loadOrder[first] == 'N');
}

void SetModLoadOrder(const std::optional<WineOverrideChange>& earlier, const RecordWineOverride& record,
                     FileOpFlags simulate, InstallLogger* logger)
{
    // An empty result means no Wine or an unreadable registry; either way the function ends
    // without calling record, and the installation can go on.
    const auto found = ReadOverride("Unable to set Wine to load the mod's " + PathToUtf8(ModDllName) + ": ", logger);
    if (!found)
        return;
    const std::string setting = Quoted(DllName()) + " of " + Program();
    if (found->value == WineDllOverride::Value::NotText)
    {
        logger->Warning("Wine's load order ", setting, " is not text and is left as it is: Wine may load its own ",
                        PathToUtf8(ModDllName), " instead of the mod's.");
        return;
    }
    if (found->value == WineDllOverride::Value::Text && PutsNativeFirst(found->text))
    {
        logger->Info("Wine already loads the mod's ", PathToUtf8(ModDllName), " for ", Program(), " (",
                     Quoted(found->text), ')');
        return; // a value an earlier installation set stays recorded as its change
    }

    WineOverrideChange change;
    // A key that an earlier installation made exists by now, so its flag is carried over. If that
    // run made the key and the value was since changed to "builtin", this gives false || true;
    // without the second half, the uninstallation would no longer know that the key was the
    // installation's.
    change.createdKey = !found->keyExists || (earlier && earlier->createdKey);
    // When there was no value, previousData stays empty, which RestoreLoadOrder takes as the order
    // to remove the value.
    if (found->value == WineDllOverride::Value::Text)
    {
        change.previousData = found->text;
        logger->Info("Wine's load order ", setting, " was ", Quoted(found->text),
                     "; it is replaced, and the uninstallation puts it back.");
    }
    // Leaving here keeps a simulated run from recording anything, and from failing because Wine is
    // running.
    if (HasFlag(simulate, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: ", SetLine());
        return;
    }
    // Comes before record, so a refusal leaves both the install record and the registry as they
    // were.
    RequireNoWineRunning();
    record(change);
    System().SetWineDllOverride(Program(), DllName(), ModLoadOrder);
    logger->Info(SetLine());
}

bool RestoreLoadOrder(const WineOverrideChange& change, FileOpFlags simulate, InstallLogger* logger)
{
    const std::string setting = Quoted(DllName()) + " of " + Program();
    const auto found = ReadOverride("Unable to give back Wine's load order " + setting + ": ", logger);
    if (!found)
        return false;
    // The comparison is exact: "native, builtin" with a space counts as changed, although it also
    // puts the file first. The true returned for a changed value tells the caller that nothing is
    // left to give back.
    if (found->value != WineDllOverride::Value::Text || found->text != ModLoadOrder)
    {
        logger->Info("Wine's load order ", setting, " was changed since the installation and is left as it is.");
        return true;
    }
    const std::string done = change.previousData
                                 ? "Put back Wine's load order " + setting + ": " + Quoted(*change.previousData)
                                 : "Removed Wine's load order " + setting + " that the installation set";
    if (HasFlag(simulate, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: ", done);
        return true;
    }
    RequireNoWineRunning();
    // Tests whether a value was there, not whether it had text: a recorded empty string is written
    // back as an empty value, not removed.
    if (change.previousData)
        System().SetWineDllOverride(Program(), DllName(), *change.previousData);
    else
        System().RemoveWineDllOverride(Program(), DllName(), change.createdKey);
    logger->Info(done);
    return true;
}

void SetModLoadOrderRecorded(const fs::path& gameBin, FileOpFlags simulate, InstallLogger* logger)
{
    const fs::path recordFile = gameBin / InstallRecordFileName;
    engine::LoadedInstallRecord loaded = engine::ReadInstallRecord(recordFile);
    // A missing record is usable because the first change creates it. A damaged one matters only
    // if the callback runs, where the exception stops the installation before the registry is
    // written.
    const bool usable = loaded.state == engine::InstallRecordState::Whole ||
                        loaded.state == engine::InstallRecordState::Missing;
    // The first argument refers to the same field that the callback overwrites, so SetModLoadOrder
    // must finish reading earlier before it calls record.
    SetModLoadOrder(
        loaded.record.wineOverride,
        [&](const std::optional<WineOverrideChange>& change) {
            if (!usable)
                throw InstallError("Unable to record Wine's load order in " + Quoted(PathToUtf8(recordFile)) +
                                   ": the file is not a whole install record");
            loaded.record.wineOverride = change;
            engine::WriteInstallRecord(recordFile, loaded.record);
        },
        simulate, logger);
}

void RestoreLoadOrderRecorded(const fs::path& gameBin, FileOpFlags simulate, InstallLogger* logger)
{
    const fs::path recordFile = gameBin / InstallRecordFileName;
    engine::LoadedInstallRecord loaded = engine::ReadInstallRecord(recordFile);
    if (loaded.state != engine::InstallRecordState::Whole || !loaded.record.wineOverride)
        return;
    // After a failed read or a simulated run the change stays recorded, so a later uninstallation
    // can still give it back.
    if (!RestoreLoadOrder(*loaded.record.wineOverride, simulate, logger) || HasFlag(simulate, FileOpFlags::Simulate))
        return;
    loaded.record.wineOverride.reset();
    // The record may hold other entries as well; the file is deleted only when nothing remains in
    // it, and otherwise rewritten without the load order.
    if (loaded.record.Empty())
        System().RemoveFile(recordFile);
    else
        engine::WriteInstallRecord(recordFile, loaded.record);
}
