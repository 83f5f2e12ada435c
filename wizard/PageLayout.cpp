#include "PageLayout.h"

#include <algorithm>

#include "TextWrap.h"

namespace wizard
{
wxStaticText* CreateStaticText(wxWindow* page, const wxString& label)
{
    auto* const text = new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->Wrap(-1);
    return text;
}

wxFont BoldFont(const wxWindow* page)
{
    return page->GetFont().Bold();
}

wxFont PlainFont(const wxWindow* page, int pointSize)
{
    wxFont font = page->GetFont();
    font.SetPointSize(pointSize);
    return font;
}

DirectoryRow CreateDirectoryRow(wxWindow* page, const wxString& buttonLabel, int itemFlags)
{
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    auto* const field = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "text");
    // GTK sizes a field for its font at the toolkit's own scale; large text
    // (GDK_DPI_SCALE) draws a path taller than that, cut at the top and the
    // bottom. The field holds a line of its text with a quarter of a line
    // above and below it, as GTK's own size does at the normal scale.
    const int lineHeight = field->GetTextExtent("Wg").y;
    field->SetMinSize(wxSize(-1, std::max(field->GetBestSize().y, lineHeight * 3 / 2)));
    row->Add(field, 2, itemFlags, 5);
    auto* const button = new wxButton(page, wxID_ANY, buttonLabel, wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, "button");
    row->Add(button, 0, itemFlags, 5);
    return {row, field, button};
}

void WrapPageTexts(const std::vector<ScrollingPage*>& pages, int width)
{
    for (ScrollingPage* const page : pages)
    {
        for (wxWindow* const child : page->GetChildren())
            if (auto* const text = dynamic_cast<wxStaticText*>(child))
                text->SetLabel(WrapText(text->GetLabel(), width,
                                        [text](const wxString& line) { return text->GetTextExtent(line).x; }));
        page->Layout();
    }
}

void ChainPages(const std::vector<ScrollingPage*>& pages)
{
    for (std::size_t i = 1; i < pages.size(); ++i)
    {
        pages[i]->SetPrev(pages[i - 1]);
        pages[i - 1]->SetNext(pages[i]);
    }
}

void SetButtonLabel(wxButton* button, const wxString& label)
{
#ifdef __WXGTK__
    // GTK takes a label as text only while the button's id is not a stock
    // one; the id is back before any click can be routed by it.
    const wxWindowID id = button->GetId();
    button->SetId(wxID_ANY);
    button->SetLabel(label);
    button->SetId(id);
#else
    button->SetLabel(label);
#endif
    // Sized anew for the new label: the size it was made with fixed its
    // minimum to the old one's.
    button->SetInitialSize();
}
} // namespace wizard
