#include "game/WineOverride.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/InstallLogger.h"
#include "base/PathText.h"
#include "game/GameLocations.h"
#include "game/InstallRecordFile.h"
#include "game/InstallTables.h"
#include "platform/Platform.h"

namespace engine
{

namespace fs = std::filesystem;

using platform::WineDllOverride;

namespace
{
const char* const WineRunning = "Wine is still running in the game's prefix. Close the game and Steam (or run "
                                "wineserver -k), then run the installer again.";

std::string Program()
{
    return PathToUtf8(GameExecutableName);
}

// Wine names a DLL in its load orders without its extension; the name with a
// star before it is the one it reads first.
std::string DllName()
{
    return PathToUtf8(fs::path(ModDllName).stem());
}

std::string WildcardName()
{
    return "*" + DllName();
}

std::string Quoted(const std::string& text)
{
    return '"' + text + '"';
}

// How the log names a value: "d3d11" of TS4_x64.exe, or "*d3d11" for every program.
std::string Setting(const std::string& program, const std::string& name)
{
    return Quoted(name) + (program.empty() ? " for every program" : " of " + program);
}

// One value of Wine's load orders, as the platform read it.
struct Place
{
    std::string program; // empty: the global key
    std::string name;
    WineDllOverride found;
};

// The values in the order Wine reads them; empty where there is no Wine to
// set. A registry that cannot be read raises std::runtime_error.
std::optional<std::vector<Place>> ReadInWinesOrder(const platform::Platform& system)
{
    std::vector<Place> places;
    for (const std::string& name : {WildcardName(), DllName()})
        for (const std::string& program : {Program(), std::string()})
        {
            const auto found = system.ReadWineDllOverride(program, name);
            if (!found)
                return std::nullopt;
            places.push_back({program, name, *found});
        }
    return places;
}

// The registry file is Wine's server's to write while it runs.
void RequireNoWineRunning(const platform::Platform& system)
{
    if (system.IsWineServerRunning())
        throw InstallError(WineRunning);
}

std::string SetLine(const std::string& name)
{
    return "Set Wine to load the mod's " + PathToUtf8(ModDllName) + " for " + Program() + " (native, then built-in" +
           (name == DllName() ? ")" : ", as " + Quoted(name) + ")");
}

bool IsModsValue(const WineDllOverride& found)
{
    return found.value == WineDllOverride::Value::Text && found.text == ModLoadOrder;
}

// Whether the value is as it was before change was made.
bool IsAsBefore(const WineOverrideChange& change, const WineDllOverride& found)
{
    if (change.previousData)
        return found.value == WineDllOverride::Value::Text && found.text == *change.previousData;
    return found.value == WineDllOverride::Value::Missing;
}
} // namespace

bool PutsNativeFirst(std::string_view loadOrder)
{
    const auto first = loadOrder.find_first_not_of(", ");
    return first != std::string_view::npos && (loadOrder[first] == 'n' || loadOrder[first] == 'N');
}

void SetModLoadOrder(const platform::Platform& system, const std::vector<WineOverrideChange>& earlier,
                     const RecordWineOverride& record, FileOpFlags simulate, InstallLogger* logger)
{
    const std::string unable = "Unable to set Wine to load the mod's " + PathToUtf8(ModDllName) + ": ";
    std::optional<std::vector<Place>> places;
    try
    {
        places = ReadInWinesOrder(system);
    }
    catch (const std::runtime_error& failure)
    {
        // The files are in place, but the game will not get the mod's DLL.
        logger->Error(unable, failure.what(), '.');
        return;
    }
    if (!places)
        return;

    const auto isSet = [](const Place& place) { return place.found.value != WineDllOverride::Value::Missing; };
    const auto winner = std::find_if(places->begin(), places->end(), isSet);
    const bool wildcardSet = winner != places->end() && winner->name == WildcardName();
    // The game's value of the name that is read first: the one set here.
    Place& target = (*places)[wildcardSet ? 0 : 2];
    if (winner != places->end() && !winner->program.empty() && winner->found.value == WineDllOverride::Value::Text &&
        PutsNativeFirst(winner->found.text))
    {
        logger->Info("Wine already loads the mod's ", PathToUtf8(ModDllName), " for ", Program(), " (",
                     Quoted(winner->found.text), ')');
        return; // a value an earlier installation set stays recorded as its change
    }
    if (target.found.value == WineDllOverride::Value::NotText)
    {
        logger->Error("Wine's load order ", Setting(target.program, target.name),
                      " is not text and is left as it is: Wine may load its own ", PathToUtf8(ModDllName),
                      " instead of the mod's.");
        return;
    }

    WineOverrideChange change;
    change.valueName = target.name;
    change.createdKey = !target.found.keyExists ||
                        std::any_of(earlier.begin(), earlier.end(), [](const auto& made) { return made.createdKey; });
    if (wildcardSet && winner->program.empty())
        logger->Info("Wine's load order ", Setting(winner->program, winner->name), " is ", Quoted(winner->found.text),
                     ", which Wine reads before ", Quoted(DllName()), ": the mod's is set as ",
                     Setting(target.program, target.name), ", which Wine reads before it.");
    if (target.found.value == WineDllOverride::Value::Text)
    {
        change.previousData = target.found.text;
        logger->Info("Wine's load order ", Setting(target.program, target.name), " was ", Quoted(target.found.text),
                     "; it is replaced, and the uninstallation puts it back.");
    }
    if (HasFlag(simulate, FileOpFlags::Simulate))
    {
        logger->Simulation("Simulate: ", SetLine(target.name));
        return;
    }
    RequireNoWineRunning(system);
    record(change);
    system.SetWineDllOverride(Program(), target.name, ModLoadOrder);
    logger->Info(SetLine(target.name));
}

bool RestoreLoadOrder(const platform::Platform& system, const WineOverrideChange& change, FileOpFlags simulate,
                      InstallLogger* logger)
{
    const std::string setting = Setting(Program(), change.valueName);
    std::optional<WineDllOverride> found;
    try
    {
        found = system.ReadWineDllOverride(Program(), change.valueName);
    }
    catch (const std::runtime_error& failure)
    {
        logger->Warning("Unable to give back Wine's load order ", setting, ": ", failure.what(), '.');
        return false;
    }
    if (!found)
        return false;
    if (!IsModsValue(*found))
    {
        // Given back already by a run that stopped before it could say so
        // in the record, or changed by the user since.
        if (IsAsBefore(change, *found))
            logger->Info("Wine's load order ", setting, " is already as it was before the installation.");
        else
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
    RequireNoWineRunning(system);
    if (change.previousData)
        system.SetWineDllOverride(Program(), change.valueName, *change.previousData);
    else
        system.RemoveWineDllOverride(Program(), change.valueName, change.createdKey);
    logger->Info(done);
    return true;
}

void SetModLoadOrderRecorded(const platform::Platform& system, InstallRecordFile& record, FileOpFlags simulate,
                             InstallLogger* logger)
{
    SetModLoadOrder(
        system, record.Contents().wineOverrides,
        [&](const WineOverrideChange& change) { record.RecordWineChange(change); }, simulate, logger);
}

void RestoreLoadOrderRecorded(const platform::Platform& system, InstallRecordFile& record, FileOpFlags simulate,
                              InstallLogger* logger)
{
    if (const auto problem = record.Problem())
    {
        // What was there before is unknown; the mod's value is left, and said.
        for (const std::string& name : {WildcardName(), DllName()})
        {
            std::optional<WineDllOverride> found;
            try
            {
                found = system.ReadWineDllOverride(Program(), name);
            }
            catch (const std::runtime_error&)
            {
                return; // nothing can be said of it either
            }
            if (found && IsModsValue(*found))
                logger->Warning("Not giving back Wine's load order ", Setting(Program(), name), " (",
                                Quoted(ModLoadOrder), "): ", *problem);
        }
        return;
    }
    // The latest change first: a key made by the first is removed with the last.
    const std::vector<WineOverrideChange> changes = record.Contents().wineOverrides;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (RestoreLoadOrder(system, *change, simulate, logger) && !HasFlag(simulate, FileOpFlags::Simulate))
            record.ForgetWineChange(change->valueName);
}

} // namespace engine
