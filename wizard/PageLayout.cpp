#include "PageLayout.h"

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
        for (wxWindow* const child : page->GetChildren())
            if (auto* const text = dynamic_cast<wxStaticText*>(child))
                text->Wrap(width);
        page->Layout();
    }
}

void ChainPages(const std::vector<wxWizardPageSimple*>& pages)
{
    for (std::size_t i = 1; i < pages.size(); ++i)
    {
        pages[i]->SetPrev(pages[i - 1]);
        pages[i - 1]->SetNext(pages[i]);
    }
}
} // namespace wizard
