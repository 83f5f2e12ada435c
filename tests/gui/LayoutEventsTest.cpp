// The layout classes route the wizard's events and the two "Choose..."
// buttons to their virtual handlers.

#include <string>
#include <vector>

#include "UI_InstallWizard.h"
#include "UI_UninstallWizard.h"
#include "WizardTesting.h"

namespace
{
// A layout that records which handler ran, for which page.
template <typename Layout> class RecordingLayout : public Layout
{
public:
    RecordingLayout() : Layout(nullptr, wxID_ANY, "layout", wxNullBitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE) {}

    // The base depends on the template parameter, so its buttons are found only through this->.
    void ClickInstallDir() { Click(this->m_installDirButton); }
    void ClickDocumentsDir() { Click(this->m_documentsDirButton); }

    std::vector<std::string> calls;

protected:
    // GetPage() is the page being left in a changing event and the page now in view in a shown
    // event, so one Next from page 0 records "changing 0" and then "shown 1".
    void OnPageChanging(wxWizardEvent& event) override { calls.push_back("changing " + PageName(event.GetPage())); }
    void OnPageShown(wxWizardEvent& event) override { calls.push_back("shown " + PageName(event.GetPage())); }
    void OnChooseInstallDir(wxCommandEvent&) override { calls.push_back("choose install dir"); }
    void OnChooseDocumentsDir(wxCommandEvent&) override { calls.push_back("choose documents dir"); }

private:
    // Looks the page up by address in m_pages and answers its zero-based index, or "?" for a page
    // that is not in the list.
    std::string PageName(wxWizardPage* page) const
    {
        for (std::size_t i = 0; i < this->m_pages.size(); ++i)
            if (this->m_pages[i] == page)
                return std::to_string(i);
        return "?";
    }
};

// Runs the wizard modally from its first page, walking with steps.
template <typename Layout> std::vector<std::string> Walk(const std::vector<std::string>& steps)
{
    auto* const wizard = new RecordingLayout<Layout>;
    // Called while the wizard is modal. A step other than the three named ones counts as a press
    // of the documents button.
    const auto walk = [&](RecordingLayout<Layout>* shown) {
        for (const std::string& step : steps)
        {
            if (step == "next")
                PressNext(shown);
            else if (step == "back")
                PressBack(shown);
            else if (step == "install dir")
                shown->ClickInstallDir();
            else
                shown->ClickDocumentsDir();
        }
        return wxID_OK;
    };
    wxTEST_DIALOG(wizard->RunWizard(wizard->m_pages[0]), ExpectWizard<RecordingLayout<Layout>>(walk));
    // Copied out first because the record lives in the wizard, which the next line destroys.
    std::vector<std::string> calls = wizard->calls;
    delete wizard;
    return calls;
}

TEST(LayoutEvents, InstallPagesRaiseChangingForThePageLeftAndShownForThePageShown)
{
    const auto calls = Walk<UI_InstallWizard>({"next", "next", "install dir", "documents dir", "back", "next",
                                               "next", "next"});
    // Page 0 is shown before the first step. Back from page 2 also raises changing for page 2, and
    // the last Next, on page 3, has no shown after it because the wizard finishes there.
    const std::vector<std::string> expected = {
        "shown 0",    "changing 0",         "shown 1",    "changing 1", "shown 2", "choose install dir",
        "choose documents dir", "changing 2", "shown 1", "changing 1", "shown 2", "changing 2",
        "shown 3",    "changing 3"};
    EXPECT_EQ(calls, expected);
}

TEST(LayoutEvents, UninstallPagesRaiseChangingForThePageLeftAndShownForThePageShown)
{
    const auto calls = Walk<UI_UninstallWizard>({"next", "documents dir", "install dir", "back", "next", "next",
                                                 "next"});
    // With three pages the walk ends at "changing 2". The buttons are pressed on page 1, in the
    // opposite order to the install walk.
    const std::vector<std::string> expected = {"shown 0",    "changing 0", "shown 1",    "choose documents dir",
                                               "choose install dir", "changing 1", "shown 0", "changing 0",
                                               "shown 1",    "changing 1", "shown 2",    "changing 2"};
    EXPECT_EQ(calls, expected);
}
} // namespace
