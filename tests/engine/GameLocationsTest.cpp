#include <gtest/gtest.h>

#include <algorithm>

#include "FakePlatform.h"
#include "SteamTree.h"
#include "TempDir.h"
#include "Utf16Bytes.h"
#include "base/InstallLogger.h"
#include "game/GameLocations.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
void MakeGame(const fs::path& directory)
{
    WriteFile(directory / "Game" / "Bin" / "TS4_x64.exe", "MZ");
}

void MakeDocuments(const fs::path& directory)
{
    fs::create_directories(directory / "Mods");
    WriteFile(directory / "Options.ini", "[options]\n");
}

// Makes directory the working directory for the life of the object.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const fs::path& directory) : m_previous(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~ScopedWorkingDirectory() { fs::current_path(m_previous); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    fs::path m_previous;
};

class GameLocationsTest : public ::testing::Test
{
protected:
    // Drives C: to Z: all point at folders of their own below the temp directory.
    void AddDrive(char letter)
    {
        platform.driveMask |= 1u << (letter - 'A');
        platform.driveRoots[letter] = temp / std::string(1, letter);
        fs::create_directories(platform.driveRoots[letter]);
    }
    // A candidate below the drive's root, with the system's separators as the
    // drive scan spells it.
    fs::path Drive(char letter, std::string_view candidate) const
    {
        std::string native(candidate);
        std::replace(native.begin(), native.end(), '\\', static_cast<char>(fs::path::preferred_separator));
        return platform.HostPath(fs::u8path(std::string(1, letter) + ":\\" + native));
    }

    TempDir temp;
    FakePlatform platform;
};
} // namespace

TEST_F(GameLocationsTest, TheRegistryValueWinsEvenWhenItNamesNoGame)
{
    platform.registryData = Utf16Bytes(u"C:\\Nowhere\\The Sims 4");
    AddDrive('C');
    MakeGame(Drive('C', GameDirectoryCandidates[0]));

    // the value is a Windows path, so it goes through the platform's mapping
    EXPECT_EQ(FindGameDirectory(platform), platform.HostPath(fs::path(u"C:\\Nowhere\\The Sims 4")));
    EXPECT_EQ(platform.calls.driveMaskQueries, 0);
    EXPECT_EQ(platform.calls.lastRegistryBufferBytes, 260u);
}

TEST_F(GameLocationsTest, RegistryTextEndsAtTheFirstNulOrAtTheEndOfTheData)
{
    platform.registryData = Utf16Bytes(u"");
    EXPECT_EQ(FindGameDirectoryInRegistry(platform), fs::path()); // present, and empty

    auto data = Utf16Bytes(u"D:\\Games");
    data.insert(data.end(), {'x', 0, 'y', 0}); // what follows the NUL is not part of the text
    platform.registryData = data;
    EXPECT_EQ(FindGameDirectoryInRegistry(platform), fs::path(u"D:\\Games"));

    const std::u16string full(130, u'a'); // exactly 260 bytes, no NUL
    platform.registryData = Utf16Bytes(full, false);
    EXPECT_EQ(FindGameDirectoryInRegistry(platform), fs::path(full));

    platform.registryData.reset();
    EXPECT_EQ(FindGameDirectoryInRegistry(platform), std::nullopt);
}

struct RegistryBytesCase
{
    const char* name;
    std::vector<std::uint8_t> data;
    std::u16string expected;
};

void PrintTo(const RegistryBytesCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegistryDataOfAnyLength : public GameLocationsTest, public testing::WithParamInterface<RegistryBytesCase>
{
};

// The data lies in a zero-filled 260-byte buffer, so an odd last byte pairs
// with a zero byte there and is a code unit of its own.
TEST_P(RegistryDataOfAnyLength, IsReadFromTheZeroFilledBuffer)
{
    platform.registryData = GetParam().data;
    EXPECT_EQ(FindGameDirectoryInRegistry(platform), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    GameLocations, RegistryDataOfAnyLength,
    testing::Values(
        RegistryBytesCase{"OddLengthKeepsTheLastCharacter", WithoutLastByte(Utf16Bytes(u"D:\\Sims", false)),
                          u"D:\\Sims"},
        RegistryBytesCase{"OddLengthEndingInHalfANul", WithoutLastByte(Utf16Bytes(u"D:\\Sims")), u"D:\\Sims"},
        RegistryBytesCase{"OddLengthNonAsciiLastByte", WithoutLastByte(Utf16Bytes(u"D:\\S\u00e9", false)),
                          u"D:\\S\u00e9"},
        RegistryBytesCase{"WholeBufferLessOneByte", WithoutLastByte(Utf16Bytes(std::u16string(130, u'a'), false)),
                          std::u16string(130, u'a')}),
    [](const auto& info) { return std::string(info.param.name); });

// A value whose text the platform cannot turn into a path (a lone UTF-16
// surrogate, which Wine stores as \xd800) is not found, and the drives are
// scanned as for a missing value.
TEST_F(GameLocationsTest, RegistryTextThatIsNoPathLeavesItToTheDriveScan)
{
    AddDrive('C');
    MakeGame(Drive('C', GameDirectoryCandidates[2]));
    const std::u16string texts[] = {
        u"C:\\Games\\\xD800",             // a lone high surrogate
        u"C:\\Games\\\xDC00 4",           // a lone low surrogate
        u"C:\\\xD800\xD800\xDC00",        // a high surrogate before a pair
        std::u16string(u"C:\\\xDBFF") + u'a', // a high surrogate before no low one
    };
    for (const auto& text : texts)
    {
        platform.registryData = Utf16Bytes(text);
        platform.calls.driveMaskQueries = 0;
        EXPECT_EQ(FindGameDirectoryInRegistry(platform), std::nullopt);
        EXPECT_EQ(FindGameDirectory(platform), Drive('C', GameDirectoryCandidates[2]));
        EXPECT_EQ(platform.calls.driveMaskQueries, 1);
    }
}

TEST_F(GameLocationsTest, TheDriveScanTakesTheFirstValidCandidateDriveByDrive)
{
    for (const char letter : {'A', 'B', 'C', 'E', 'F'})
        AddDrive(letter);
    MakeGame(Drive('A', GameDirectoryCandidates[0])); // floppy drives are never scanned
    MakeGame(Drive('B', GameDirectoryCandidates[0]));
    MakeGame(Drive('E', GameDirectoryCandidates[1])); // Steam
    MakeGame(Drive('E', GameDirectoryCandidates[3])); // Origin: later in the table
    MakeGame(Drive('F', GameDirectoryCandidates[0])); // EA: but on a later drive

    const auto found = FindGameDirectory(platform);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, Drive('E', GameDirectoryCandidates[1]));
    EXPECT_EQ(found->u8string().back(), static_cast<char>(fs::path::preferred_separator));
}

TEST_F(GameLocationsTest, TheDriveScanFindsNothingOnFloppiesOrEmptyDrives)
{
    AddDrive('A');
    AddDrive('D');
    MakeGame(Drive('A', GameDirectoryCandidates[2]));
    EXPECT_EQ(FindGameDirectory(platform), std::nullopt);
}

#ifndef _WIN32
TEST_F(GameLocationsTest, ADriveThatCannotBeReadIsPassedOver)
{
    AddDrive('D');
    AddDrive('E');
    // a link that loops on itself makes every status query on D: fail
    fs::remove(platform.driveRoots['D']);
    fs::create_symlink("D", platform.driveRoots['D']);
    MakeGame(Drive('E', GameDirectoryCandidates[2]));

    EXPECT_THROW(IsValidGameDirectory(platform, Drive('D', GameDirectoryCandidates[0])), fs::filesystem_error);
    EXPECT_EQ(FindGameDirectoryOnDrives(platform), Drive('E', GameDirectoryCandidates[2]));
}
#endif

TEST_F(GameLocationsTest, ValidityTestsCountAnyKindOfEntry)
{
    fs::create_directories(temp / "game" / "Game" / "Bin" / "TS4_x64.exe");
    EXPECT_TRUE(IsValidGameDirectory(platform, temp / "game"));
    EXPECT_FALSE(IsValidGameDirectory(platform, temp / "game" / "Game"));

    WriteFile(temp / "docs" / "Options.ini", "");
    EXPECT_FALSE(IsValidDocumentsDirectory(platform, temp / "docs"));
    fs::create_directories(temp / "docs" / "Mods");
    EXPECT_TRUE(IsValidDocumentsDirectory(platform, temp / "docs"));
}

TEST_F(GameLocationsTest, GameFolderNameFollowsTheSystemLanguageThenTheGamesOtherNames)
{
    const std::string french = "Les\u00A0Sims\u00A04";
    const struct
    {
        std::wstring locale;
        std::vector<std::string> folders;
    } cases[] = {
        {L"en-US", {"The Sims 4", "Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4"}},
        {L"es", {"Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4", "The Sims 4"}},
        {L"Spanish", {"Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4", "The Sims 4"}},
        {L"es-MX", {"Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4", "The Sims 4"}},
        {L"fr-FR", {french, "Les Sims 4", "Los Sims 4", "Die Sims 4", "De Sims 4", "The Sims 4"}},
        {L"de-DE", {"Die Sims 4", "Los Sims 4", french, "Les Sims 4", "De Sims 4", "The Sims 4"}},
        {L"de-AT", {"Die Sims 4", "Los Sims 4", french, "Les Sims 4", "De Sims 4", "The Sims 4"}},
        {L"nl-BE", {"De Sims 4", "Los Sims 4", french, "Les Sims 4", "Die Sims 4", "The Sims 4"}},
        {L"DE-de", {"The Sims 4", "Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4"}}, // case kept
        {L"german", {"The Sims 4", "Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4"}},
        {L"", {"The Sims 4", "Los Sims 4", french, "Les Sims 4", "Die Sims 4", "De Sims 4"}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(GameFolderNamesForLocale(row.locale), row.folders) << std::string(row.locale.begin(), row.locale.end());
}

TEST_F(GameLocationsTest, DocumentsDirectoryIsFoundBelowThePublisherFolder)
{
    platform.documents = temp / "Documents";
    platform.locale = L"de-DE";
    const fs::path expected = temp / "Documents" / "Electronic Arts" / "Die Sims 4";

    EXPECT_EQ(FindDocumentsDirectory(platform), std::nullopt);
    MakeDocuments(expected);
    EXPECT_EQ(FindDocumentsDirectory(platform), expected);
    EXPECT_EQ(platform.calls.documentsQueries, 2); // asked by each search
}

// Many play in English on a system in their own language, or the other way
// round: the folder of the system's language is taken first where there is
// one, and any other of the game's names otherwise.
TEST_F(GameLocationsTest, TheGamesFolderInAnotherLanguageThanTheSystemsIsFound)
{
    platform.documents = temp / "Documents";
    const fs::path publisher = temp / "Documents" / "Electronic Arts";
    const struct
    {
        const wchar_t* locale;
        const char* folder;
    } cases[] = {
        {L"de-DE", "The Sims 4"},
        {L"en-US", "Die Sims 4"},
        {L"fr-FR", "The Sims 4"},
        {L"es-ES", "The Sims 4"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.folder);
        fs::remove_all(publisher);
        platform.locale = row.locale;
        MakeDocuments(publisher / row.folder);
        EXPECT_EQ(FindDocumentsDirectory(platform), publisher / row.folder);
    }
    // Both there: the system's language wins.
    platform.locale = L"de-DE";
    MakeDocuments(publisher / "Die Sims 4");
    EXPECT_EQ(FindDocumentsDirectory(platform), publisher / "Die Sims 4");
}

TEST_F(GameLocationsTest, FrenchDocumentsPreferTheGamesOwnSpellingThenThePlainOne)
{
    platform.documents = temp / "Documents";
    platform.locale = L"fr-FR";
    const fs::path plain = temp / "Documents" / "Electronic Arts" / "Les Sims 4";
    const fs::path games = temp / "Documents" / "Electronic Arts" / fs::u8path("Les\u00A0Sims\u00A04");

    MakeDocuments(plain);
    EXPECT_EQ(FindDocumentsDirectory(platform), plain);
    MakeDocuments(games);
    EXPECT_EQ(FindDocumentsDirectory(platform), games);
}

TEST_F(GameLocationsTest, PlatformFailuresRaiseTheirOwnErrors)
{
    platform.locale.reset();
    try
    {
        FindDocumentsDirectory(platform);
        FAIL() << "no exception";
    }
    catch (const InstallError&)
    {
        FAIL() << "the locale failure is a plain runtime error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Unable to get system locale?!");
    }

    platform.locale = L"en-US";
    EXPECT_THROW(
        {
            try
            {
                FindDocumentsDirectory(platform);
            }
            catch (const InstallError& error)
            {
                EXPECT_STREQ(error.what(), "Unable to determine current user's documents directory");
                throw;
            }
        },
        InstallError);
    platform.documents = temp.path();
    EXPECT_EQ(GetUserDocumentsDirectory(platform), temp.path()); // a failed lookup is tried again
    EXPECT_EQ(platform.calls.documentsQueries, 2);

    try
    {
        GetSystemDirectoryPath(platform);
        FAIL() << "no exception";
    }
    catch (const InstallError& error)
    {
        EXPECT_STREQ(error.what(), "Unable to get the system DLL directory");
    }
}

// Where discovery looks after the native registry view, each place only when
// those before it found nothing: the 32-bit view, Steam's libraries, the drives.
class GameDiscoveryFallbacks : public GameLocationsTest
{
protected:
    GameDiscoveryFallbacks()
    {
        AddDrive('C');
        AddDrive('D');
        MakeGame(Drive('C', GameDirectoryCandidates[0]));
        MakeGame(Drive('D', "Sims32"));
        WriteLibraryFolders(steam, LibraryFoldersText({{steam, {"70"}}, {library, {"70", GameSteamAppId}}}));
        WriteManifest(steam, "70", "Other Game");
        WriteManifest(library, GameSteamAppId, "The Sims 4");
        MakeGame(GameInLibrary());
        platform.steamFolders = {steam};
    }

    fs::path GameInLibrary() const { return library / "steamapps" / "common" / "The Sims 4"; }

    const fs::path steam = temp / "Steam";
    const fs::path library = temp / "SteamLibrary";
};

TEST_F(GameDiscoveryFallbacks, EachPlaceIsTriedOnlyWhenThoseBeforeItFindNothing)
{
    platform.registryData = Utf16Bytes(u"C:\\Nowhere");
    platform.registryData32 = Utf16Bytes(u"D:\\Sims32");
    EXPECT_EQ(FindGameDirectory(platform), Drive('C', "Nowhere")); // the native value, as it stands
    EXPECT_EQ(platform.calls.steamFolderQueries, 0);

    platform.registryData.reset();
    EXPECT_EQ(FindGameDirectory(platform), Drive('D', "Sims32"));
    EXPECT_EQ(platform.calls.steamFolderQueries, 0);

    platform.registryData32 = Utf16Bytes(u"D:\\Nowhere"); // names no game
    EXPECT_EQ(FindGameDirectory(platform), GameInLibrary());
    EXPECT_EQ(platform.calls.driveMaskQueries, 0);

    platform.steamFolders.clear();
    EXPECT_EQ(FindGameDirectory(platform), Drive('C', GameDirectoryCandidates[0]));
}

// Unlike the native value, the 32-bit one counts only as a full path to a
// folder that holds the game. A relative text (an empty one too) would be
// looked up in the working directory, which is the payload's.
TEST_F(GameDiscoveryFallbacks, The32BitValueCountsOnlyAsAFullPathToTheGame)
{
    MakeGame(temp.path());
    MakeGame(temp / "Games");
    const ScopedWorkingDirectory workingDirectory(temp.path());
    const std::pair<const char*, std::u16string> refused[] = {
        {"empty", u""},
        {"relative", u"Games"},
        {"the working directory", u"."},
        {"a folder without the game", u"D:\\Nowhere"},
        {"a drive that is not there", u"E:\\Sims32"},
        {"a lone surrogate", u"D:\\Sims32\\\xD800"},
    };
    for (const auto& [name, text] : refused)
    {
        SCOPED_TRACE(name);
        platform.registryData32 = Utf16Bytes(text);
        EXPECT_EQ(FindGameDirectoryIn32BitRegistryView(platform), std::nullopt);
        EXPECT_EQ(FindGameDirectory(platform), GameInLibrary());
    }
}

TEST_F(GameDiscoveryFallbacks, AFoundSteamFolderWithoutTheGameGivesWayToTheNextOne)
{
    // A second Steam folder lists the game, but its folder lacks the executable.
    const fs::path otherSteam = temp / "OtherSteam";
    WriteLibraryFolders(otherSteam, LibraryFoldersText({{otherSteam, {GameSteamAppId}}}));
    WriteManifest(otherSteam, GameSteamAppId, "The Sims 4");
    fs::create_directories(otherSteam / "steamapps" / "common" / "The Sims 4" / "Game" / "Bin");
    platform.steamFolders = {otherSteam, steam};

    EXPECT_EQ(FindGameDirectoryInSteamLibraries(platform), GameInLibrary());
}

// Steam's files come through the platform, as every file from outside does:
// what it serves counts, and what it cannot read is no file, whatever the disk holds.
TEST_F(GameDiscoveryFallbacks, SteamFilesAreReadThroughThePlatform)
{
    const fs::path servedSteam = temp / "ServedSteam"; // its files are on no disk
    const fs::path servedLibrary = temp / "ServedLibrary";
    const fs::path servedGame = servedLibrary / "steamapps" / "common" / "The Sims 4";
    MakeGame(servedGame);
    const std::string manifestName = "appmanifest_" + std::string(GameSteamAppId) + ".acf";
    platform.servedFiles = {
        {servedSteam / "steamapps" / "libraryfolders.vdf",
         LibraryFoldersText({{servedSteam, {}}, {servedLibrary, {GameSteamAppId}}})},
        {servedLibrary / "steamapps" / manifestName,
         ManifestText(GameSteamAppId, "\t\"installdir\"\t\t\"The Sims 4\"\n")},
        {steam / "steamapps" / "libraryfolders.vdf", std::nullopt}, // on the disk, it leads to the game
    };
    platform.steamFolders = {servedSteam};
    EXPECT_EQ(FindGameDirectoryInSteamLibraries(platform), servedGame);

    platform.steamFolders = {steam};
    EXPECT_EQ(FindGameDirectoryInSteamLibraries(platform), std::nullopt);
}

TEST_F(GameDiscoveryFallbacks, SteamFilesThatLeadToNoGameLeaveItToTheDrives)
{
    const std::string listing = LibraryFoldersText({{steam, {"70"}}, {library, {"70", GameSteamAppId}}});
    const std::string manifest = ManifestText(GameSteamAppId, "\t\"installdir\"\t\t\"The Sims 4\"\n");
    const struct
    {
        const char* name;
        std::string libraryFolders;
        std::string manifest;
    } cases[] = {
        {"malformed library list", "\"libraryfolders\" { \"1\" { \"path\" " + VdfString(library) + " \"apps\" } }",
         manifest},
        {"truncated library list", listing.substr(0, listing.size() - 5), manifest},
        {"manifest without installdir", listing, ManifestText(GameSteamAppId, "")},
        {"manifest naming another folder", listing, ManifestText(GameSteamAppId, "\t\"installdir\"\t\t\"Sims\"\n")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteLibraryFolders(steam, c.libraryFolders);
        WriteFile(library / "steamapps" / ("appmanifest_" + std::string(GameSteamAppId) + ".acf"), c.manifest);
        EXPECT_EQ(FindGameDirectoryInSteamLibraries(platform), std::nullopt);
        EXPECT_EQ(FindGameDirectory(platform), Drive('C', GameDirectoryCandidates[0]));
    }
}

// What the engine found through one platform is not taken for the answer of
// another: each platform it is handed is asked, every time.
TEST(PlatformOfARun, TheDocumentsFolderIsTheOneThePlatformGivenNames)
{
    const TempDir temp;
    FakePlatform first;
    first.documents = temp / "first";
    EXPECT_EQ(GetUserDocumentsDirectory(first), temp / "first");
    {
        FakePlatform second;
        second.documents = temp / "second";
        EXPECT_EQ(GetUserDocumentsDirectory(second), temp / "second");
    }
    EXPECT_EQ(GetUserDocumentsDirectory(first), temp / "first");
    EXPECT_EQ(first.calls.documentsQueries, 2);
}
