/*
 * Makes the controls that wizard pages are built from and moves paths between directory fields,
 * pickers and the engine. Detection and validation run through CallEngine, which turns an
 * exception into an error notice and a fallback value, so a failure takes the same branch as
 * finding nothing or rejecting a pick. Fields hold paths as text converted through UTF-8, so
 * PathFromField and SetField must stay a matching pair.
 */
#include "WizardParts.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "PathText.h"

namespace wizard
{
wxStaticText* CreateStaticText(wxWindow* page, const wxString& label)
{
    auto* const text = new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->Wrap(-1);
    return text;
}

wxFont BoldFont()
{
    return wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                  wxEmptyString);
}

wxFont PlainFont(int pointSize)
{
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

DirectoryRow CreateDirectoryRow(wxWindow* page, const wxString& buttonLabel, int itemFlags)
{
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    auto* const field = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "text");
    // The button's proportion is 0, so the field takes all the spare width; its 2 has nothing to
    // share with.
    row->Add(field, 2, itemFlags, 5);
    auto* const button = new wxButton(page, wxID_ANY, buttonLabel, wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, "button");
    row->Add(button, 0, itemFlags, 5);
    return {row, field, button};
}

void WrapPageTexts(const std::vector<wxWizardPageSimple*>& pages, int width)
{
    for (wxWizardPageSimple* const page : pages)
    {
        // Only direct children are visited; texts inside a child window keep their lines.
        for (wxWindow* const child : page->GetChildren())
            if (auto* const text = dynamic_cast<wxStaticText*>(child))
                text->Wrap(width);
        page->Layout();
    }
}

void ChainPages(const std::vector<wxWizardPageSimple*>& pages)
{
    // Three pages take two rounds: i = 1 links the first and second, i = 2 the second and third.
    // The outer ends get no link, and an empty or one-page list is left alone.
    for (std::size_t i = 1; i < pages.size(); ++i)
    {
        pages[i]->SetPrev(pages[i - 1]);
        pages[i - 1]->SetNext(pages[i]);
    }
}

bool Ask(wxWindow* parent, const Message& question)
{
    wxMessageDialog dialog(parent, wxGetTranslation(question.text), wxGetTranslation(question.caption), wxYES_NO);
    return dialog.ShowModal() != wxID_NO;
}

void Notify(const Message& notice, long style)
{
    wxMessageBox(wxGetTranslation(notice.text), wxGetTranslation(notice.caption), style);
}

std::filesystem::path PathFromField(const wxTextCtrl* field)
{
    return PathFromUtf8(field->GetValue().utf8_string());
}

void SetField(wxTextCtrl* field, const std::filesystem::path& path)
{
    field->SetValue(wxString::FromUTF8(PathToUtf8(path)));
}

void ShowEngineFailure(const std::exception& failure)
{
    wxMessageBox(wxString::FromUTF8(failure.what()), wxGetTranslation("Error"), wxOK | wxICON_ERROR);
}

void FillDetectedDirectory(std::optional<std::filesystem::path> (*detect)(), wxTextCtrl* field,
                           const Message& notice, long style)
{
    // The fallback is spelled out as an optional because Result is deduced from it. If detect
    // throws, the user sees the error notice and then the not-found notice as well, and the field
    // keeps its text.
    const auto found = CallEngine(detect, std::optional<std::filesystem::path>());
    if (found)
        SetField(field, *found);
    else
        Notify(notice, style);
}

void ChooseDirectory(wxWindow* parent, const char* title, bool (*isValid)(const std::filesystem::path&),
                     wxTextCtrl* field, const Message& question)
{
    wxDirDialog dialog(parent, wxGetTranslation(title), wxEmptyString, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                       wxDefaultSize);
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    const auto chosen = PathFromUtf8(dialog.GetPath().utf8_string());
    // A check that throws counts as a rejection, so its error notice is followed by the question;
    // answering No leaves the field unchanged.
    const bool valid = CallEngine([&] { return isValid(chosen); }, false);
    if (valid || Ask(parent, question))
        SetField(field, chosen);
}

void EndProcess()
{
    if (wxAppConsole* const app = wxAppConsole::GetInstance())
        app->Exit();
    else
        std::exit(-1);
}
} // namespace wizard
