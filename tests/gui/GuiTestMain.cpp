#include "GuiTestMain.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_string() << ": "
                                          << condition.utf8_string() << " " << message.utf8_string();
}
// Consulted after the hook of any wxTEST_DIALOG: a modal window that no test
// expected fails the test and is cancelled instead of waiting for a user.
class UnexpectedModalHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal window \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

UnexpectedModalHook* g_fallback = nullptr;
} // namespace

ShownModalWindows::ShownModalWindows()
{
    if (g_fallback)
        g_fallback->Unregister();
}

ShownModalWindows::~ShownModalWindows()
{
    if (g_fallback)
        g_fallback->Register();
}

int RunGuiTests(int argc, char** argv, wxApp* app)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxSetAssertHandler(FailOnAssert);
    // The toolkit's own error reports, and what the program prints (its usage
    // text), go to the terminal instead of message boxes that no test
    // expects. On Windows the toolkit prints into a system message box unless
    // it can attach to its parent's console, and no modal hook answers that.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    delete wxMessageOutput::Set(new wxMessageOutputStderr);

    UnexpectedModalHook fallback;
    fallback.Register();
    g_fallback = &fallback;

    const int result = RUN_ALL_TESTS();
    g_fallback = nullptr;
    fallback.Unregister();
    wxEntryCleanup();
    return result;
}
