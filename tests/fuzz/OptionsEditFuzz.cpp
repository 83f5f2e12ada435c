// The edit of the game's options file, on any content: only the value after
// the first "forcedx9 = " changes (its first byte becomes 0, or a 0 is put in
// where the line or the file ends right after the pattern), the backup equals
// the content from before, an older backup moves to the numbered name, and no
// other file is left behind.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "base/InstallLogger.h"
#include "game/ConfigFiles.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
class QuietLogger : public InstallLogger
{
public:
    void LogInfo(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogSimulation(const std::string&) override {}
};

const fs::path& Folder()
{
    static const ScratchFolder folder("klem-fuzz-options");
    return folder.path();
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    Require(static_cast<bool>(out.flush()), "the harness could not write its options file");
}

std::optional<std::string> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether edited is original with its value set to 0, told only by where the
// two differ: at most one place, right after the first "forcedx9 = ", where
// either one byte became '0' or a '0' was put in before the line's break or
// the file's end. Everything before and after that place is the same.
bool OnlyTheValueChanged(const std::string& original, const std::string& edited)
{
    const std::size_t match = original.find(ForcedDx9Pattern);
    if (match == std::string::npos)
        return false;
    const std::size_t value = match + ForcedDx9Pattern.size();
    if (edited.compare(0, value, original, 0, value) != 0 || edited.size() <= value || edited[value] != '0')
        return false;
    const bool atLineEnd = value == original.size() || original[value] == '\n' || original[value] == '\r';
    const bool replaced = edited.size() == original.size() && !atLineEnd &&
                          edited.compare(value + 1, std::string::npos, original, value + 1) == 0;
    const bool inserted = edited.size() == original.size() + 1 && atLineEnd &&
                          edited.compare(value + 1, std::string::npos, original, value) == 0;
    return replaced || inserted;
}

std::set<std::string> FileNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Edits an options file holding original in an empty folder, with an older
// backup beside it when one is given.
void CheckEdit(const std::string& original, const std::optional<std::string>& olderBackup)
{
    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    const fs::path options = folder / "Options.ini";
    const fs::path backup = folder / "Options.ini.backup";
    const fs::path numberedBackup = folder / "Options.ini.backup.1";
    WriteBytes(options, original);
    if (olderBackup)
        WriteBytes(backup, *olderBackup);

    QuietLogger logger;
    const bool changed = ModifyGameOptions(platform::FileSystem(), options, FileOpFlags::None, &logger);

    const bool hasPattern = original.find(ForcedDx9Pattern) != std::string::npos;
    Require(changed == hasPattern, "the edit reported a change it did not make, or the reverse");
    const auto edited = ReadBytes(options);
    Require(edited.has_value(), "the options file is gone");
    if (hasPattern)
        Require(OnlyTheValueChanged(original, *edited), "the edit changed more than the value");
    else
        Require(*edited == original, "a file without the setting was changed");
    const auto backupContent = ReadBytes(backup);
    const bool backedUp = backupContent && (!olderBackup || fs::exists(numberedBackup));
    Require(backedUp || !changed, "a change without a backup");
    if (backedUp)
    {
        Require(backupContent == original, "a backup that differs from the original");
        if (olderBackup)
            Require(ReadBytes(numberedBackup) == *olderBackup, "the older backup was not kept");
    }
    else if (olderBackup)
        Require(backupContent == *olderBackup, "the older backup was not kept");

    const std::set<std::string> allowed = {"Options.ini", "Options.ini.backup", "Options.ini.backup.1"};
    for (const auto& name : FileNames(folder))
        Require(allowed.count(name) == 1, "a file left beside the options file");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string original(reinterpret_cast<const char*>(data), size);
    CheckEdit(original, std::nullopt);
    CheckEdit(original, std::string("forcedx9 = 1\n; an older backup\n"));
    return 0;
}
