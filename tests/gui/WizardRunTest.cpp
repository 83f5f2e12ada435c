// The procedure on a thread of its own: the window's buttons while it runs,
// Cancel's question and what each answer does, the outcome line, and the
// lines and failures that cross from the worker to the log.

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <wx/frame.h>

#include "BackgroundRun.h"
#include "GameSandbox.h"
#include "RecordingLogger.h"
#include "TreeSnapshot.h"
#include "WizardTesting.h"
#include "base/PathText.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
const char* const Confirm = "Continue Installation?";
const char* const StopQuestion = "Stop the Installation?";

// Holds an installation at the test load of the payload's DLL, its first
// call to the system after the checks and before any change, until released.
class HeldRun
{
public:
    // The hook captures this object by address, so a HeldRun must stay in place and outlive every
    // sandbox built from these options.
    SandboxOptions Options()
    {
        SandboxOptions options;
        options.beforeModuleLoad = [this](const fs::path& module) {
            if (module.parent_path() != m_payload)
                return; // the system's DLL, for the Direct3D check
            // A promise can be set once; a second load from the payload directory would throw
            // here, so one object holds one run.
            m_held.set_value();
            // Returns at once if Release() came first, which lets a test switch the hold off
            // beforehand.
            m_released.wait();
        };
        return options;
    }
    void HoldIn(const fs::path& payload) { m_payload = payload; }
    // Can be called once per object, as get_future() throws the second time.
    void WaitUntilHeld() { m_held.get_future().wait(); }
    void Release() { m_release.set_value(); }

private:
    fs::path m_payload;
    std::promise<void> m_held;
    std::promise<void> m_release;
    // Initialised from m_release, so it must stay declared after it.
    std::shared_future<void> m_released = m_release.get_future().share();
};

class WizardRunTest : public testing::Test
{
protected:
    // Depends on the member order: held is built first because the sandbox takes its options, then
    // the sandbox, whose platform the wizard takes.
    WizardRunTest()
        : sandbox(std::make_unique<GameSandbox>(held.Options())),
          wizard(std::make_unique<TestInstallWizard>(sandbox->Platform(), 0))
    {
        // The payload's path is known only once the sandbox exists, so the hook gets it here,
        // before any run can start.
        held.HoldIn(sandbox->Payload());
        wizard->ShowPage(wizard->m_pages[1]);
        PressNext(wizard.get()); // the directories page, detected
    }
    ~WizardRunTest() override
    {
        // The wizard uses the sandbox's platform and so goes first; held, a member declared before
        // both, is destroyed last.
        wizard.reset();
        sandbox.reset();
    }

    // Confirms the directories and waits until the run is held.
    void StartHeldRun()
    {
        // PressNext would wait for Next to be enabled again, which cannot happen while the run is
        // held, so it would sit there until its time limit.
        wxTEST_DIALOG(PressNextWithoutWaiting(wizard.get()), ExpectMessage(Confirm, wxID_YES));
        held.WaitUntilHeld();
    }

    bool Enabled(wxWindowID button) const { return wizard->FindWindow(button)->IsEnabled(); }
    // Gives an empty string while the outcome line is hidden, whatever its label holds.
    std::string Outcome() const
    {
        return wizard->m_outcomeText->IsShown() ? Utf8(wizard->m_outcomeText->GetLabel()) : std::string();
    }
    std::string LastLine() const
    {
        const std::string text = Utf8(wizard->m_logWidget->ToText());
        // With no line break, rfind gives npos, and npos + 1 wraps to 0, so a single line comes
        // back whole. For "a\nb" the break is at 1 and the result is "b".
        return text.substr(text.rfind('\n') + 1);
    }
    fs::path ModDll() const { return sandbox->GameDirectory() / "Game" / "Bin" / "d3d11.dll"; }

    HeldRun held;
    std::unique_ptr<GameSandbox> sandbox;
    std::unique_ptr<TestInstallWizard> wizard;
};

TEST_F(WizardRunTest, WhileItRunsOnlyCancelAnswersAndNoOrEscapeLetsTheRunComplete)
{
    StartHeldRun();
    EXPECT_FALSE(Enabled(wxID_BACKWARD));
    EXPECT_FALSE(Enabled(wxID_FORWARD));
    EXPECT_TRUE(Enabled(wxID_CANCEL));
    EXPECT_TRUE(wizard->m_progress->IsShown());
    EXPECT_EQ(Outcome(), "");

    ShownMessage question;
    wxTEST_DIALOG(PressCancel(wizard.get()), ExpectMessage(StopQuestion, wxID_NO, &question));
    EXPECT_EQ(Utf8(question.message), "Stop the installation? What it has changed will be put back.");
    wxTEST_DIALOG(PressCancel(wizard.get()), ExpectMessage(StopQuestion, wxID_CANCEL)); // Escape
    // Both questions were answered while the worker was still held, so neither could have come
    // after the run's end.
    held.Release();
    WaitForTheRun(wizard.get());

    EXPECT_EQ(wizard->GetCurrentPage(), wizard->m_logPage) << "the wizard stays open";
    EXPECT_EQ(Outcome(), "Installation complete. KLEM is installed.");
    EXPECT_EQ(LastLine(), "Installation complete. Looks like everything worked ok.");
    EXPECT_TRUE(fs::exists(ModDll()));
    EXPECT_TRUE(Enabled(wxID_BACKWARD));
    EXPECT_TRUE(Enabled(wxID_FORWARD));
    EXPECT_FALSE(wizard->m_progress->IsShown());
}

TEST_F(WizardRunTest, YesStopsTheRunAndEverythingIsAsBefore)
{
    const auto before = Snapshot(sandbox->Root());
    StartHeldRun();
    wxTEST_DIALOG(PressCancel(wizard.get()), ExpectMessage(StopQuestion, wxID_YES));
    // The stop request does not wake the held worker; it has to be released before it can notice
    // the request and end.
    held.Release();
    WaitForTheRun(wizard.get());

    EXPECT_EQ(Outcome(), "Installation stopped. The log below says what was put back.");
    EXPECT_EQ(LastLine(), "The installation was stopped before it completed, as asked.");
    EXPECT_EQ(Snapshot(sandbox->Root()), before);
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->m_logPage);
}

// Escape on the last question before the run backs out of it.
TEST_F(WizardRunTest, EscapeOnTheConfirmationRunsNothing)
{
    // Released beforehand, so that a run started by mistake would go through and show up in the
    // checks below instead of blocking on the hold.
    held.Release();
    wxTEST_DIALOG(PressNext(wizard.get()), ExpectMessage(Confirm, wxID_CANCEL));
    EXPECT_EQ(wizard->GetCurrentPage(), wizard->m_directoriesPage);
    EXPECT_FALSE(fs::exists(ModDll()));
}

// Runs procedure to its end, handling the GUI thread's events meanwhile.
BackgroundRun::Outcome RunToItsEnd(const BackgroundRun::Procedure& procedure, RecordingLogger& log)
{
    // The run refers to the frame and the log, so the frame is declared before it and destroyed
    // after it.
    wxFrame frame(nullptr, wxID_ANY, "run");
    BackgroundRun run(frame, log);
    std::optional<BackgroundRun::Outcome> ended;
    // The end callback writes to the local variable ended while the loop below handles events, so
    // that loop must run before this function returns.
    run.Start(procedure, [](double) {}, [&](const BackgroundRun::Outcome& outcome) { ended = outcome; });
    EXPECT_TRUE(RunPendingEventsUntil([&] { return ended.has_value(); })) << "the run did not end";
    return ended.value_or(BackgroundRun::Outcome{});
}

TEST(BackgroundRunTest, EveryLineArrivesInOrderAndAFailureRaisedOnTheWorkerIsLoggedAsTheFailure)
{
    RecordingLogger log;
    const auto outcome = RunToItsEnd(
        [](InstallLogger& worker, RunControl&) -> bool {
            for (int i = 0; i < 20000; ++i)
                worker.Info("line ", i);
            worker.LogWarning("last words");
            throw std::runtime_error("The disk went away");
        },
        log);
    // 20000 numbered lines at 0 to 19999, the warning at 20000, and the exception's text as an
    // error at 20001.
    ASSERT_EQ(log.lines.size(), 20002u);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(log.lines[i], Info("line " + std::to_string(i)));
    EXPECT_EQ(log.lines[20000], Warning("last words"));
    EXPECT_EQ(log.lines[20001], Error("The disk went away"));
    EXPECT_FALSE(outcome.completed);
    EXPECT_TRUE(outcome.loggedError);
    EXPECT_FALSE(outcome.stopped);
}

TEST(BackgroundRunTest, AnErrorLineAndAStopAreTold)
{
    RecordingLogger log;
    // Completion follows the procedure's result and loggedError follows its lines, so a run can
    // have both.
    const auto completedWithError = RunToItsEnd(
        [](InstallLogger& worker, RunControl&) {
            worker.LogError("Unable to modify configuration file");
            return true;
        },
        log);
    EXPECT_TRUE(completedWithError.completed);
    EXPECT_TRUE(completedWithError.loggedError);

    const auto stopped = RunToItsEnd(
        [](InstallLogger&, RunControl& control) {
            control.RequestStop(); // as Cancel does from the GUI thread
            return false;
        },
        log);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.completed);
}
} // namespace
