// Shows every page of both wizards on the display and saves a picture of each
// (with ImageMagick's import; on Windows, a BMP of the screen), for looking at
// the layout. Not a test.
//
//   klem_gui_screenshots <output folder> [language]
//
// With a language (de, ja, pt_BR, ...) the windows are shown in it, as the
// installer's --lang shows them. After each picture the wizard's windows are
// listed with their places, to compare the layouts of two builds as text.
//
// Run it under a virtual display, in a payload folder, with WINEPREFIX set to
// a demo sandbox's prefix (scripts/make-demo-sandbox.sh). Every message window
// is answered Yes/OK without being shown; their captions are printed.

#include <iostream>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "InstallWizard.h"
#include "LogWidget.h"
#include "Translations.h"
#include "UninstallWizard.h"

using namespace engine;

namespace
{
class AnswerEverything : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* const message = dynamic_cast<wxMessageDialog*>(dialog))
        {
            std::cout << "message window: " << message->GetCaption().utf8_string() << "\n";
            return message->GetMessageDialogStyle() & wxYES_NO ? wxID_YES : wxID_OK;
        }
        std::cout << "dialog cancelled: " << dialog->GetTitle().utf8_string() << "\n";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void Settle()
{
    for (int i = 0; i < 20; ++i)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(25);
    }
}

// Saves what the screen shows of window in file, named without its
// extension: a PNG from ImageMagick's import where the X display is at hand,
// a BMP from the screen itself on Windows (its toolkit is built without PNG).
void Capture(wxWindow* window, const wxString& file)
{
    Settle();
    const wxRect rect = window->GetScreenRect();
#ifdef __WXMSW__
    const wxString picture = file + ".bmp";
    wxBitmap bitmap(rect.width, rect.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    bitmap.SaveFile(picture, wxBITMAP_TYPE_BMP);
#else
    const wxString picture = file + ".png";
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d \"%s\"", rect.width,
                                              rect.height, rect.x, rect.y, picture);
    wxExecute(command, wxEXEC_SYNC);
#endif
    std::cout << picture.utf8_string() << ": window " << rect.width << "x" << rect.height << "\n";
}

void PressNext(wxWizard* wizard)
{
    wxWindow* const next = wizard->FindWindow(wxID_FORWARD);
    wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
    click.SetEventObject(next);
    next->GetEventHandler()->ProcessEvent(click);
}

// Every window below window, one line each: its class, its label and its
// place, so that two builds' layouts can be compared as text.
void PrintLayout(const wxWindow* window, int depth = 1)
{
    for (const wxWindow* const child : window->GetChildren())
    {
        const wxRect rect = child->GetRect();
        std::cout << std::string(2 * depth, ' ') << wxString(child->GetClassInfo()->GetClassName()).utf8_string() << " \""
                  << child->GetLabel().utf8_string() << "\" " << rect.x << "," << rect.y << " " << rect.width << "x"
                  << rect.height << (child->IsShown() ? "" : " hidden") << "\n";
        PrintLayout(child, depth + 1);
    }
}

template <typename Wizard> void PrintPageSizes(Wizard* wizard)
{
    std::cout << "page area " << wizard->GetPageSize().x << "x" << wizard->GetPageSize().y << "\n";
    for (std::size_t i = 0; i < wizard->m_pages.size(); ++i)
    {
        const ScrollingPage* const page = wizard->m_pages[i];
        int stepX = 0, stepY = 0;
        page->GetScrollPixelsPerUnit(&stepX, &stepY);
        std::cout << "  page " << i << " " << page->GetSize().x << "x" << page->GetSize().y << ", scrolled area "
                  << page->GetVirtualSize().x << "x" << page->GetVirtualSize().y << ", scroll step " << stepX << ","
                  << stepY << "\n";
    }
}

class ShotInstallWizard : public InstallWizard
{
public:
    using InstallWizard::InstallWizard;
    using InstallWizard::m_logWidget;
};

template <typename Wizard> void ShootAll(Wizard* wizard, const wxString& folder, const wxString& name)
{
    wizard->ShowPage(wizard->m_pages[0]);
    wizard->Show();
    for (std::size_t i = 0; i < wizard->m_pages.size(); ++i)
    {
        if (i > 0)
            PressNext(wizard);
        Capture(wizard, wxString::Format("%s/%s-%zu", folder, name, i + 1));
        PrintLayout(wizard);
    }
    PrintPageSizes(wizard);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: klem_gui_screenshots <output folder> [language]\n";
        return 2;
    }
    const std::string language = argc == 3 ? argv[2] : "en";
    const wxString folder = wxString::FromUTF8(argv[1]);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    UseLanguage(language);
    // A loop of events for the yields to run: on Windows a yield without one
    // handles no message.
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    AnswerEverything answers;
    answers.Register();
    const auto native = platform::CreateNativePlatform();

    {
        auto* const install = new ShotInstallWizard(*native, 1);
        ShootAll(install, folder, "install");
        install->m_logWidget->LogInfo("An information line, as the engine writes it.");
        install->m_logWidget->LogWarning("A warning line: something was skipped.");
        install->m_logWidget->LogError("An error line: something failed.");
        install->m_logWidget->LogSimulation("Simulate: a simulation note");
        Settle();
        if (auto* const html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("htmlWindow", install)))
            html->Scroll(0, 100000);
        Capture(install, folder + "/install-log-levels");
        install->Destroy();
    }
    {
        auto* const uninstall = new UninstallWizard(*native, 1);
        ShootAll(uninstall, folder, "uninstall");
        uninstall->Destroy();
    }
    Settle();
    answers.Unregister();
    wxEntryCleanup();
    return 0;
}
