// The wizard's Alt keys on Windows, pressed as a user presses them: the key
// presses go into the system's input (SendInput) with the focus inside a
// page, and reach the wizard through the system's own handling of keys and
// the toolkit's (what the event loop does with a key before the focused
// control sees it). Each press must work the wizard's button.

#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "GameSandbox.h"
#include "WizardTesting.h"

namespace
{
// Handles the display's events until done says so, for at most some
// seconds; false when they ran out.
bool YieldUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

// Alt held down while letter's key is pressed and let go; false when the
// system took fewer than all four key events.
bool PressAlt(wchar_t letter)
{
    const auto key = static_cast<WORD>(::VkKeyScanW(static_cast<wchar_t>(std::towlower(letter))) & 0xff);
    INPUT keys[4] = {};
    for (INPUT& input : keys)
        input.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = key;
    keys[2].ki.wVk = key;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    return ::SendInput(4, keys, sizeof(INPUT)) == 4;
}

wxWindow* LogButton(TestInstallWizard* wizard, const std::string& label)
{
    for (wxWindow* const child : wizard->m_logWidget->GetChildren())
        if (auto* const button = dynamic_cast<wxButton*>(child))
            if (Utf8(button->GetLabelText()).rfind(label, 0) == 0)
                return button;
    return nullptr;
}

enum class Page
{
    Directories,
    LogAfterTheRun
};

// What a key did. A wizard that was never run modally destroys itself when
// it ends, so its end is told by its events.
struct Outcome
{
    const wxWizardPage* page = nullptr; // the page shown, while the wizard lives
    const wxWizardPage* licence;
    const wxWizardPage* directories;
    bool asked = false; // the question before the run was asked
    bool cancelled = false;
    bool finished = false;
};

struct KeyCase
{
    const char* where;
    Page page;
    std::function<wxWindow*(TestInstallWizard*)> focus;
    wchar_t key;
    const char* what; // what the key does
    bool (*happened)(const Outcome&);
};

bool Asked(const Outcome& outcome)
{
    return outcome.asked;
}

bool Cancelled(const Outcome& outcome)
{
    return outcome.cancelled;
}

bool Finished(const Outcome& outcome)
{
    return outcome.finished;
}

bool BackToTheLicence(const Outcome& outcome)
{
    return outcome.page == outcome.licence;
}

bool BackToTheDirectories(const Outcome& outcome)
{
    return outcome.page == outcome.directories;
}

const char* const ConfirmCaption = "Continue Installation?";

const std::vector<KeyCase> KeyCases = {
    {"the game directory's field", Page::Directories, [](auto* w) { return w->m_installDirText; }, 'B',
     "goes back to the licence", BackToTheLicence},
    {"the check box", Page::Directories, [](auto* w) { return w->m_modifyConfigCheck; }, 'B',
     "goes back to the licence", BackToTheLicence},
    {"the documents directory's field", Page::Directories, [](auto* w) { return w->m_documentsDirText; }, 'N',
     "asks before it installs", Asked},
    {"the documents directory's field", Page::Directories, [](auto* w) { return w->m_documentsDirText; }, 'C',
     "cancels the wizard", Cancelled},
    {"the log", Page::LogAfterTheRun, [](auto* w) { return w->m_logWidget->TextWindow(); }, 'F',
     "finishes the wizard", Finished},
    {"Save Log", Page::LogAfterTheRun, [](auto* w) { return LogButton(w, "Save Log"); }, 'B',
     "goes back to the directories", BackToTheDirectories},
    {"Copy Log", Page::LogAfterTheRun, [](auto* w) { return LogButton(w, "Copy Log"); }, 'C',
     "cancels the wizard", Cancelled},
};

TEST(AltKeys, EachButtonsKeyWorksItFromInsideThePage)
{
    // The program's own loop of events, which takes each message from the
    // system: a yield without one handles none.
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    const GameSandbox sandbox;
    for (const KeyCase& key : KeyCases)
    {
        const std::string name = std::string("Alt+") + static_cast<char>(key.key) + " in " + key.where;
        auto* const wizard = new TestInstallWizard(sandbox.Platform(), 0); // a top-level window: it destroys itself
        const wxWeakRef<TestInstallWizard> alive(wizard);
        Outcome outcome{nullptr, wizard->m_pages[1], wizard->m_directoriesPage};
        wizard->Bind(wxEVT_WIZARD_CANCEL, [&](wxWizardEvent& event) {
            outcome.cancelled = true;
            event.Skip();
        });
        wizard->Bind(wxEVT_WIZARD_FINISHED, [&](wxWizardEvent& event) {
            outcome.finished = true;
            event.Skip();
        });
        wizard->ShowPage(wizard->m_pages[1]);
        wizard->Show();
        wizard->ShowPage(wizard->m_directoriesPage, false);
        if (key.page == Page::LogAfterTheRun)
        {
            wizard->ShowPage(wizard->m_logPage, false);
            WaitForTheRun(wizard);
        }
        const HWND window = wizard->GetHWND();
        ::SetForegroundWindow(window);
        wxWindow* const focus = key.focus(wizard);
        ASSERT_NE(focus, nullptr) << name;
        focus->SetFocus();
        if (!YieldUntil([&] { return ::GetForegroundWindow() == window; }))
            GTEST_SKIP() << "the system did not make the wizard the foreground window, to which keys go";
        ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == focus; })) << name << ": the focus is elsewhere";

        ShownMessage asked;
        const auto press = [&] {
            ASSERT_TRUE(PressAlt(key.key)) << name << ": the system took no key presses";
            EXPECT_TRUE(YieldUntil([&] {
                if (alive)
                    outcome.page = alive->GetCurrentPage();
                outcome.asked = !asked.caption.empty();
                return key.happened(outcome);
            })) << name << " " << key.what;
        };
        if (key.happened == Asked)
        {
            wxTEST_DIALOG(press(), ExpectMessage(ConfirmCaption, wxID_NO, &asked));
        }
        else
        {
            press();
        }
        if (alive)
            alive->Destroy();
        YieldUntil([&] { return !alive; });
    }
}
} // namespace
