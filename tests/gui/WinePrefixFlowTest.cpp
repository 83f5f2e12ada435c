// The wizards in a sandbox with a second Wine prefix beside the detected one:
// a game folder picked there moves the run to that prefix, and a documents
// folder of the other prefix is asked about before anything is done.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GameSandbox.h"
#include "TreeSnapshot.h"
#include "WizardTesting.h"
#include "base/PathText.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const char* const LoadOrderLine = "\"d3d11\"=\"native,builtin\"";
const char* const TwoPrefixes = "Two Wine Prefixes";

fs::path PathFromField(const wxTextCtrl* field)
{
    return PathFromUtf8(FieldText(field));
}

bool HoldsLoadOrder(const fs::path& prefix)
{
    std::ifstream in(prefix / "user.reg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(LoadOrderLine) != std::string::npos;
}

// The install wizard on its directories page, with the detected prefix
// copied whole as a second one that holds the game and its documents too.
class WinePrefixFlow : public testing::Test
{
protected:
    WinePrefixFlow()
    {
        fs::copy(m_sandbox.Root() / "prefix", SecondPrefix(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        m_wizard->ShowPage(m_wizard->m_pages[1]);
        PressNext(m_wizard.get()); // the directories page, detected in the first prefix
    }

    fs::path FirstPrefix() const { return m_sandbox.Root() / "prefix"; }
    fs::path SecondPrefix() const { return m_sandbox.Root() / "second prefix"; }
    // A folder of the first prefix, as the same folder of the second one.
    fs::path InSecond(const fs::path& path) const
    {
        return SecondPrefix() / path.lexically_relative(FirstPrefix());
    }

    void Pick(wxWindow* button, const fs::path& folder, const wxString& title)
    {
        wxTEST_DIALOG(Click(button), wxExpectModal<wxDirDialog>(wxString::FromUTF8(folder.u8string()), wxID_OK, title));
    }
    void PickGame(const fs::path& folder)
    {
        Pick(m_wizard->m_installDirButton, folder, "Choose Sims 4 installation directory.");
    }

    bool OnLogPage() const { return m_wizard->GetCurrentPage() == m_wizard->m_logPage; }
    std::string LogText() const { return Utf8(m_wizard->m_logWidget->ToText()); }

    GameSandbox m_sandbox;
    std::unique_ptr<TestInstallWizard> m_wizard = std::make_unique<TestInstallWizard>(m_sandbox.Platform(), 0);
};

TEST_F(WinePrefixFlow, AGameFolderPickedInAnotherPrefixMovesTheRunThere)
{
    ASSERT_TRUE(SameDirectory(PathFromField(m_wizard->m_documentsDirText), m_sandbox.DocumentsDirectory()));
    PickGame(InSecond(m_sandbox.GameDirectory())); // asks nothing: a folder that holds the game
    // The documents were detection's: detected again, in the game's prefix.
    EXPECT_TRUE(SameDirectory(PathFromField(m_wizard->m_documentsDirText), InSecond(m_sandbox.DocumentsDirectory())));

    wxTEST_DIALOG(PressNext(m_wizard.get()), ExpectMessage("Continue Installation?", wxID_YES));
    ASSERT_TRUE(OnLogPage());
    EXPECT_NE(LogText().find("Installation complete."), std::string::npos) << LogText();
    EXPECT_TRUE(HoldsLoadOrder(SecondPrefix()));
    EXPECT_FALSE(HoldsLoadOrder(FirstPrefix()));
    EXPECT_TRUE(fs::exists(InSecond(m_sandbox.GameDirectory()) / "Game" / "Bin" / "d3d11.dll"));
    EXPECT_FALSE(fs::exists(m_sandbox.GameDirectory() / "Game" / "Bin" / "d3d11.dll"));
}

TEST_F(WinePrefixFlow, DocumentsOfAnotherPrefixAreAskedAboutAndNoStaysPut)
{
    PickGame(InSecond(m_sandbox.GameDirectory()));
    Pick(m_wizard->m_documentsDirButton, m_sandbox.DocumentsDirectory(), "Choose Sims 4 documents directory.");
    const auto before = Snapshot(m_sandbox.Root());

    ShownMessage shown;
    wxTEST_DIALOG(PressNext(m_wizard.get()), ExpectMessage(TwoPrefixes, wxID_NO, &shown));
    EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->m_directoriesPage);
    EXPECT_NE(Utf8(shown.message).find(SecondPrefix().u8string() + "\n" + FirstPrefix().u8string()),
              std::string::npos)
        << Utf8(shown.message);
    EXPECT_EQ(Snapshot(m_sandbox.Root()), before);

    wxTEST_DIALOG(PressNext(m_wizard.get()), ExpectMessage(TwoPrefixes, wxID_YES),
                  ExpectMessage("Continue Installation?", wxID_YES));
    ASSERT_TRUE(OnLogPage());
    EXPECT_TRUE(HoldsLoadOrder(SecondPrefix())); // the game's prefix
    EXPECT_TRUE(fs::exists(m_sandbox.DocumentsDirectory() / "KLEM"));
}

// A documents folder the user picked stays when the game moves.
TEST_F(WinePrefixFlow, APickedDocumentsFolderIsKeptWhenTheGameMoves)
{
    Pick(m_wizard->m_documentsDirButton, m_sandbox.DocumentsDirectory(), "Choose Sims 4 documents directory.");
    PickGame(InSecond(m_sandbox.GameDirectory()));
    EXPECT_TRUE(SameDirectory(PathFromField(m_wizard->m_documentsDirText), m_sandbox.DocumentsDirectory()));
}
} // namespace
