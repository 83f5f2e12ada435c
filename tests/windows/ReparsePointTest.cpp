// Reparse points that are no links: OneDrive's placeholders, files compressed
// by `compact /exe`, deduplicated files. Made here with a tag of no vendor's,
// which nothing but its name-surrogate bit sets apart from those; a tag with
// that bit stands for a link of a kind the engine does not know.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "MakeLink.h"
#include "ProcedureSandbox.h"
#include "TempDir.h"
#include "base/PathText.h"
#include "platform/Platform.h"
#include "platform/PlatformOfRun.h"
#include "platform/RunFolders.h"
#include "platform/windows/WindowsHandle.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
constexpr DWORD PresentedTag = 0x00004B4C;     // no Microsoft tag, no name surrogate
constexpr DWORD NameSurrogateTag = 0x20004B4C; // the same with the name-surrogate bit
constexpr GUID TagOwner = {0x4b4c454d, 0x7465, 0x7374, {0x6b, 0x6c, 0x65, 0x6d, 0x74, 0x61, 0x67, 0x73}};

platform::OwnedHandle OpenReparsePoint(const fs::path& path)
{
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return platform::OwnedHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

// Sets (FSCTL_SET_REPARSE_POINT) or removes (FSCTL_DELETE_REPARSE_POINT) the
// reparse point of tag on the open entry, with data when setting.
bool ControlReparsePoint(const platform::OwnedHandle& entry, DWORD control, DWORD tag, const std::string& data)
{
    std::vector<std::uint64_t> buffer((REPARSE_GUID_DATA_BUFFER_HEADER_SIZE + data.size() + 7) / 8 + 1);
    auto* const reparse = reinterpret_cast<REPARSE_GUID_DATA_BUFFER*>(buffer.data());
    reparse->ReparseTag = tag;
    reparse->ReparseDataLength = static_cast<WORD>(data.size());
    reparse->ReparseGuid = TagOwner;
    std::memcpy(reparse->GenericReparseBuffer.DataBuffer, data.data(), data.size());
    DWORD returned = 0;
    return DeviceIoControl(entry.get(), control, reparse,
                           static_cast<DWORD>(REPARSE_GUID_DATA_BUFFER_HEADER_SIZE + data.size()), nullptr, 0,
                           &returned, nullptr) != 0;
}

// Sets a reparse point of tag on the file or folder at path. Empty when the
// entry carries it afterwards; else what the system answered.
std::optional<std::string> SetReparseTag(const fs::path& path, DWORD tag)
{
    const platform::OwnedHandle entry = OpenReparsePoint(path);
    if (!entry)
        return "opening " + path.u8string() + " failed with error " + std::to_string(GetLastError());
    if (!ControlReparsePoint(entry, FSCTL_SET_REPARSE_POINT, tag, "KLEM"))
    {
        const DWORD error = GetLastError();
        return "FSCTL_SET_REPARSE_POINT failed with error " + std::to_string(error) + " (" +
               std::system_category().message(static_cast<int>(error)) + ")";
    }
    FILE_ATTRIBUTE_TAG_INFO shown{};
    if (!GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &shown, sizeof shown))
        return "FSCTL_SET_REPARSE_POINT succeeded, but the tag cannot be read back (error " +
               std::to_string(GetLastError()) + ")";
    if ((shown.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || shown.ReparseTag != tag)
        return "FSCTL_SET_REPARSE_POINT succeeded, but the entry shows attributes " +
               std::to_string(shown.FileAttributes) + " and tag " + std::to_string(shown.ReparseTag);
    return std::nullopt;
}

// The reparse point of tag set on the entry at path while the object lives.
// No filter presents a tag of no driver's: without it, the test reads what
// the engine wrote by its path, and its folder is removed.
class ReparseTag
{
public:
    ReparseTag(fs::path path, DWORD tag) : m_path(std::move(path)), m_tag(tag), m_refused(SetReparseTag(m_path, tag))
    {
    }
    ~ReparseTag()
    {
        if (const platform::OwnedHandle entry = OpenReparsePoint(m_path); entry && !m_refused)
            ControlReparsePoint(entry, FSCTL_DELETE_REPARSE_POINT, m_tag, "");
    }
    ReparseTag(const ReparseTag&) = delete;
    ReparseTag& operator=(const ReparseTag&) = delete;

    // Why the system set none; empty when it did.
    const std::optional<std::string>& Refused() const { return m_refused; }

private:
    fs::path m_path;
    DWORD m_tag;
    std::optional<std::string> m_refused;
};

struct TaggedEntry
{
    const char* name;
    bool folder;
    DWORD tag;
    platform::EntryKind expected;
};

void PrintTo(const TaggedEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

const TaggedEntry TaggedEntries[] = {
    {"FileOfAFilter", false, PresentedTag, platform::EntryKind::File},
    {"FolderOfAFilter", true, PresentedTag, platform::EntryKind::Directory},
    {"FileThatNamesAnotherPlace", false, NameSurrogateTag, platform::EntryKind::Link},
    {"FolderThatNamesAnotherPlace", true, NameSurrogateTag, platform::EntryKind::Link},
};

class TaggedEntryKinds : public testing::TestWithParam<TaggedEntry>
{
protected:
    const TempDir temp;
    const fs::path documents = temp / "Documents";
};

// Asked by name, and below a chosen folder through the open folders.
TEST_P(TaggedEntryKinds, AreLinksOnlyWithTheNameSurrogateBit)
{
    const TaggedEntry& param = GetParam();
    const fs::path entry = documents / (param.folder ? "Mods" : "Options.ini");
    if (param.folder)
        fs::create_directories(entry);
    else
        WriteFile(entry, "[options]\n");
    const ReparseTag tagged(entry, param.tag);
    if (tagged.Refused())
        GTEST_SKIP() << "this system sets no reparse point of tag " << std::hex << param.tag << ": "
                     << *tagged.Refused();
    const platform::FileSystem system;
    const bool link = param.expected == platform::EntryKind::Link;

    EXPECT_EQ(system.KindOf(entry), param.expected);
    EXPECT_EQ(system.IsLink(entry), link);
    {
        const platform::RunFolders folders({documents});
        const platform::FileSystemOfRun run(system, folders);
        EXPECT_EQ(run.KindOf(entry), param.expected) << "below the chosen documents folder";
        if (param.folder)
        {
            const auto listing = [&] { return run.FolderEntries(entry); };
            if (link)
                EXPECT_THROW(listing(), platform::LinkOnTheWayError);
            else
                EXPECT_TRUE(listing().empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, TaggedEntryKinds, testing::ValuesIn(TaggedEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's documents folder in OneDrive, where its folders carry the
// filter's reparse points. The tag here is no driver's, so nothing can open
// an entry of it through a filter: only folders below the chosen one carry
// it, which the engine works in through their open handles alone.
using TaggedDocuments = ProcedureSandbox;

TEST_F(TaggedDocuments, TheModIsInstalledIntoThem)
{
    fs::create_directories(docs / "KLEM");
    {
        const ReparseTag mods(docs / "Mods", PresentedTag);
        const ReparseTag klem(docs / "KLEM", PresentedTag);
        for (const ReparseTag* tagged : {&mods, &klem})
            if (tagged->Refused())
                GTEST_SKIP() << "this system sets no reparse point of tag " << std::hex << PresentedTag << ": "
                             << *tagged->Refused();

        EXPECT_TRUE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log))
            << log.lines.back();
    }

    EXPECT_EQ(log.lines.back(), Info("Installation complete. Looks like everything worked ok."));
    EXPECT_EQ(ReadFile(docs / "Mods" / "KLEM Mod" / "klem.package"), "package");
    EXPECT_EQ(ReadFile(docs / "KLEM" / "Settings.ini"), "payload settings");
    EXPECT_NE(ReadFile(docs / "Options.ini").find("forcedx9 = 0"), std::string::npos) << ReadFile(docs / "Options.ini");
}

// A link among them is refused as before.
TEST_F(TaggedDocuments, ALinkAmongThemIsStillRefused)
{
    fs::create_directories(docs / "KLEM");
    const ReparseTag klem(docs / "KLEM", PresentedTag);
    if (klem.Refused())
        GTEST_SKIP() << "this system sets no reparse point of tag " << std::hex << PresentedTag << ": "
                     << *klem.Refused();
    fs::remove(docs / "Mods");
    if (!MakeFolderLink(home, docs / "Mods"))
        GTEST_SKIP() << "this system makes no link to a folder here";
    const auto before = Snapshot(home);

    EXPECT_FALSE(InstallMod(platform, {game, docs, payload, InstallFlags::ModifyConfiguration}, log));

    EXPECT_TRUE(Contains(log.lines, Error("Installer failed!: Unable to install: " + Quote(docs / "Mods") +
                                          " is a link")));
    EXPECT_EQ(Snapshot(home), before);
}
} // namespace
