// Both wizards on the screen they are shown on: the whole window, its frame
// and its buttons included, lies in the display's client area (the screen
// without the desktop's panels), and every control of every page can be seen,
// scrolled into view where its page scrolls. large-text-test.sh runs these on
// small screens with a large text; the usual run checks the usual display.

#include <iostream>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/utils.h>

#include "GameSandbox.h"
#include "WizardTesting.h"

namespace
{
std::string Describe(const wxRect& rect)
{
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
           std::to_string(rect.y);
}

// Lets the toolkit show the window and the window manager frame it: both
// come as events of the display, which only a yield handles.
void LetTheWindowSettle()
{
    for (int i = 0; i < 20; ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// The part of window that the screen shows: its client area.
wxRect ClientOnScreen(const wxWindow* window)
{
    return wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

// Scrolls page so that child's top left corner is as near the page's as the
// page scrolls; a page that does not scroll stays as it is.
void ScrollIntoView(ScrollingPage* page, const wxWindow* child)
{
    int stepX = 0;
    int stepY = 0;
    page->GetScrollPixelsPerUnit(&stepX, &stepY);
    const wxPoint at = page->CalcUnscrolledPosition(child->GetPosition());
    page->Scroll(stepX > 0 ? at.x / stepX : -1, stepY > 0 ? at.y / stepY : -1);
}

void ExpectInside(const wxRect& area, const wxRect& rect, const std::string& what, const std::string& where)
{
    EXPECT_TRUE(area.Contains(rect)) << where << ": " << what << " " << Describe(rect) << " leaves "
                                     << Describe(area);
}

template <typename Wizard> class ScreenFitTest : public testing::Test
{
};

using FitCases = testing::Types<TestInstallWizard, TestUninstallWizard>;
TYPED_TEST_SUITE(ScreenFitTest, FitCases);

// Every page is shown going back (so that Next asks nothing), the log page
// after the run it starts, with its outcome.
TYPED_TEST(ScreenFitTest, TheWholeWizardAndEveryControlOfEveryPageCanBeSeen)
{
    const GameSandbox sandbox;
    const auto wizard = std::make_unique<TypeParam>(sandbox.Platform(), 0);
    wizard->ShowPage(wizard->m_pages[0]);
    wizard->Show();
    LetTheWindowSettle();
    const wxRect area = wxDisplay(wizard.get()).GetClientArea();
    std::cout << "display's client area " << Describe(area) << ", wizard " << Describe(wizard->GetScreenRect())
              << ", page area " << wizard->GetPageSize().x << "x" << wizard->GetPageSize().y << "\n";

    for (std::size_t i = 0; i < wizard->m_pages.size(); ++i)
    {
        ScrollingPage* const page = wizard->m_pages[i];
        const std::string where = "page " + std::to_string(i + 1);
        if (i > 0)
        {
            wizard->ShowPage(page, false);
            WaitForTheRun(wizard.get());
            LetTheWindowSettle();
        }
        ExpectInside(area, wizard->GetScreenRect(), "the wizard", where);
        ExpectInside(area, ClientOnScreen(wizard.get()), "the wizard's client area", where);
        for (const int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL})
        {
            const wxWindow* const button = wizard->FindWindow(id);
            ASSERT_NE(button, nullptr);
            ExpectInside(area, button->GetScreenRect(), "the button \"" + Utf8(button->GetLabel()) + "\"", where);
        }
        const wxRect shown = ClientOnScreen(page);
        ExpectInside(ClientOnScreen(wizard.get()), shown, "the page", where);
        for (const wxWindow* const child : page->GetChildren())
        {
            if (!child->IsShown())
                continue;
            ScrollIntoView(page, child);
            wxTheApp->Yield(true);
            ExpectInside(shown, child->GetScreenRect(),
                         std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_string()) + " \"" +
                             Utf8(child->GetLabel()).substr(0, 40) + "\"",
                         where);
        }
        page->Scroll(0, 0);
    }
}
} // namespace
