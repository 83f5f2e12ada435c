// A run without a window against the wizard, on the demo sandbox that
// scripts/make-demo-sandbox.sh makes: for the same sandbox, the log file of
// the unattended run holds exactly what the wizard's log panel saves.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "UnattendedRun.h"
#include "WinePrefixSandbox.h"
#include "WizardTesting.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
#if defined(KLEM_DEMO_SCRIPT) && defined(KLEM_DEMO_DLL)
const char* const DemoUser = "klemdemo";

// The demo sandbox at one fixed place, made afresh for each run so that every
// run's log names the same paths; the platform reads its prefix, with
// Direct3D 11 supported, and the payload is the working directory.
class DemoSandbox
{
public:
    explicit DemoSandbox(const fs::path& folder)
        : m_environment({{"WINEPREFIX", (folder / "prefix").string()},
                         {"USER", std::string(DemoUser)},
                         {"LANG", std::string("en_US.UTF-8")},
                         {"LC_ALL", std::nullopt},
                         {"LC_MESSAGES", std::nullopt}}),
          m_previousDirectory(fs::current_path())
    {
        const std::string command = std::string("bash '") + KLEM_DEMO_SCRIPT + "' --fresh '" + KLEM_DEMO_DLL + "' '" +
                                    folder.string() + "' >/dev/null";
        m_made = std::system(command.c_str()) == 0;
        m_platform = SandboxPlatform(0);
        if (m_made)
            fs::current_path(folder / "payload");
    }
    ~DemoSandbox()
    {
        m_platform.reset();
        fs::current_path(m_previousDirectory);
    }
    DemoSandbox(const DemoSandbox&) = delete;
    DemoSandbox& operator=(const DemoSandbox&) = delete;

    bool Made() const { return m_made; }
    const platform::Platform& Platform() const { return *m_platform; }

private:
    ScopedEnvironment m_environment;
    fs::path m_previousDirectory;
    bool m_made = false;
    std::unique_ptr<platform::Platform> m_platform;
};

// Runs a wizard from the page before its directories page to its log page,
// answering the final question with Yes, and saves its log into file with the
// panel's own button.
template <typename Wizard> void RunWizardAndSaveItsLog(const platform::Platform& system, const fs::path& file)
{
    auto wizard = std::make_unique<Wizard>(system, 0);
    wizard->ShowPage(wizard->m_pages[wizard->m_pages.size() - 3]);
    PressNext(wizard.get()); // to the directories page: detection, no question
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->m_directoriesPage);
    const wxString question =
        std::is_same_v<Wizard, TestInstallWizard> ? "Continue Installation?" : "Ready to Uninstall?";
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(question, wxID_YES));
    ASSERT_EQ(wizard->GetCurrentPage(), wizard->m_logPage);

    wxWindow* const save = wxWindow::FindWindowByLabel("Save Log...", wizard->m_logWidget);
    ASSERT_NE(save, nullptr);
    wxTEST_DIALOG(Click(save), ExpectFileDialog(wxString::FromUTF8(file.u8string())));
}

// Runs without a window with arguments, the log also into file.
int RunUnattendedWithLog(const platform::Platform& system, const char* mode, const fs::path& file)
{
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunUnattended(system, {"--unattended", "--mode", mode, "--log", file.string()}, out, errors);
    EXPECT_EQ(errors.str(), "");
    return status;
}

class UnattendedAgainstTheWizard : public testing::Test
{
protected:
    TempDir temp;
    const fs::path sandbox = temp / "demo";
    const fs::path wizardLog = temp / "wizard.txt";
    const fs::path unattendedLog = temp / "unattended.txt";
};

TEST_F(UnattendedAgainstTheWizard, AnInstallationLogsWhatTheWizardSaves)
{
    {
        DemoSandbox demo(sandbox);
        ASSERT_TRUE(demo.Made());
        RunWizardAndSaveItsLog<TestInstallWizard>(demo.Platform(), wizardLog);
    }
    {
        DemoSandbox demo(sandbox);
        ASSERT_TRUE(demo.Made());
        EXPECT_EQ(RunUnattendedWithLog(demo.Platform(), "install", unattendedLog), ProcedureCompleted);
    }
    const std::string saved = ReadFile(wizardLog);
    EXPECT_NE(saved.find("Installation complete. Looks like everything worked ok."), std::string::npos) << saved;
    EXPECT_EQ(ReadFile(unattendedLog), saved);
}

TEST_F(UnattendedAgainstTheWizard, AnUninstallationLogsWhatTheWizardSaves)
{
    {
        DemoSandbox demo(sandbox);
        ASSERT_TRUE(demo.Made());
        ASSERT_EQ(RunUnattendedWithLog(demo.Platform(), "install", temp / "installed.txt"), ProcedureCompleted);
        RunWizardAndSaveItsLog<TestUninstallWizard>(demo.Platform(), wizardLog);
    }
    {
        DemoSandbox demo(sandbox);
        ASSERT_TRUE(demo.Made());
        ASSERT_EQ(RunUnattendedWithLog(demo.Platform(), "install", temp / "installed.txt"), ProcedureCompleted);
        EXPECT_EQ(RunUnattendedWithLog(demo.Platform(), "uninstall", unattendedLog), ProcedureCompleted);
    }
    const std::string saved = ReadFile(wizardLog);
    EXPECT_NE(saved.find("Uninstallation complete. Thanks for trying KLEM."), std::string::npos) << saved;
    EXPECT_EQ(ReadFile(unattendedLog), saved);
}
#else
TEST(UnattendedAgainstTheWizard, NeedsTheDemoDll)
{
    GTEST_SKIP() << "the demo d3d11.dll is built with mingw-w64, which this build did not find";
}
#endif
} // namespace
