// Where the wizard's message windows open on Windows: centred on the wizard,
// a question asked of it as a notice shown while it is the active window.
// The windows are shown for real (no expectation of wx/testing.h answers
// them): a timer, which the message window's own loop runs, finds each on
// the screen, notes its place and answers it.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "GameSandbox.h"
#include "GuiTestMain.h"
#include "WizardTesting.h"

namespace
{
struct Found
{
    HWND owner; // none: any owner's
    HWND window = nullptr;
};

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM data)
{
    auto& found = *reinterpret_cast<Found*>(data);
    wchar_t name[16] = {};
    if (::IsWindowVisible(window) && (!found.owner || ::GetWindow(window, GW_OWNER) == found.owner) &&
        ::GetClassNameW(window, name, 16) > 0 && ::lstrcmpW(name, L"#32770") == 0)
    {
        found.window = window;
        return FALSE;
    }
    return TRUE;
}

// The visible message window of this thread that owner owns (any, for no
// owner), if one is shown.
HWND MessageWindowOf(HWND owner)
{
    Found found{owner};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnedDialog, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Looks for owner's message window every few milliseconds while one is
// shown, notes its rectangle and presses its button answer. A message window
// that another window owns is answered after some seconds all the same, so
// that the test goes on to say so.
class MessageWindowWatch : public wxTimer
{
public:
    MessageWindowWatch(HWND owner, int answer) : m_owner(owner), m_answer(answer) { Start(20); }

    void Notify() override
    {
        const bool givingUp = ++m_looks > 250;
        const HWND window = MessageWindowOf(givingUp ? nullptr : m_owner);
        if (!window)
            return;
        ::GetWindowRect(window, &place);
        seen = !givingUp;
        Stop();
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(m_answer, BN_CLICKED), 0);
    }

    bool seen = false;
    RECT place{};

private:
    HWND m_owner;
    int m_answer;
    int m_looks = 0;
};

wxPoint Centre(const RECT& rect)
{
    return wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

struct Shown
{
    const char* what;
    int answer; // the button the watch presses
    std::function<void(wxWindow* wizard)> show;
};

const wizard::Message Question{"A question", "Is this window centred on the wizard?"};
const wizard::Message Notice{"A notice", "This window is centred on the wizard."};

TEST(MessagePlacement, MessageWindowsOpenCentredOnTheWizard)
{
    const std::vector<Shown> cases = {
        {"a question asked of the wizard", IDNO, [](wxWindow* wizard) { wizard::Ask(wizard, Question); }},
        {"a notice shown over the wizard", IDOK, [](wxWindow*) { wizard::Notify(Notice, wxICON_INFORMATION); }},
    };
    const GameSandbox sandbox;
    const auto wizard = std::make_unique<TestInstallWizard>(sandbox.Platform(), 0);
    wizard->ShowPage(wizard->m_pages[0]);
    // Away from the middle of the screen, where a window centred on the
    // screen would open too.
    wizard->Move(40, 30);
    wizard->Show();
    wizard->Raise();
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield(true);
    const HWND owner = wizard->GetHWND();
    RECT around{};
    ::GetWindowRect(owner, &around);
    const ShownModalWindows shownForReal;
    for (const Shown& shown : cases)
    {
        MessageWindowWatch watch(owner, shown.answer);
        shown.show(wizard.get());
        ASSERT_TRUE(watch.seen) << shown.what << ": no message window of the wizard was seen";
        const wxPoint centre = Centre(watch.place);
        const wxPoint wizardCentre = Centre(around);
        EXPECT_LE(std::abs(centre.x - wizardCentre.x), 2)
            << shown.what << " opens at " << watch.place.left << "," << watch.place.top << ", the wizard at "
            << around.left << "," << around.top;
        EXPECT_LE(std::abs(centre.y - wizardCentre.y), 2)
            << shown.what << " opens at " << watch.place.left << "," << watch.place.top << ", the wizard at "
            << around.left << "," << around.top;
    }
}
} // namespace
