#include "ScrollingPage.h"

#include <wx/sizer.h>

ScrollingPage::ScrollingPage(wxWizard* wizard)
{
    Create(wizard, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL);
}

wxSize ScrollingPage::ContentSize() const
{
    wxSize size = GetSizer() ? GetSizer()->GetMinSize() : wxSize();
    size.IncTo(GetMinSize());
    return size;
}

// A step of a line of text, so that a click on the scroll bar's arrow or a
// turn of the wheel moves the contents by about a line.
void ScrollingPage::ScrollWithin(const wxSize& area)
{
    const wxSize content = ContentSize();
    const int step = GetCharHeight();
    SetScrollRate(content.x > area.x ? step : 0, content.y > area.y ? step : 0);
    FitInside();
}
