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

#include "ConfigFiles.h"
#include "FuzzCheck.h"
#include "InstallLogger.h"
#include "ScratchFolder.h"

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

// The content the edit must leave, or nothing when the pattern is absent.
std::optional<std::string> ExpectedContent(std::string content)
{
    const auto match = content.find(ForcedDx9Pattern);
    if (match == std::string::npos)
        return std::nullopt;
    const std::size_t value = match + ForcedDx9Pattern.size();
    if (value == content.size() || content[value] == '\n' || content[value] == '\r')
        content.insert(value, 1, '0');
    else
        content[value] = '0';
    return content;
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
    const bool changed = ModifyGameOptions(options, FileOpFlags::None, &logger);

    const auto expected = ExpectedContent(original);
    Require(changed == expected.has_value(), "the edit reported a change it did not make, or the reverse");
    Require(ReadBytes(options) == expected.value_or(original), "the edit changed more than the value");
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
