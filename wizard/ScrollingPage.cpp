#include "ScrollingPage.h"

#include <wx/sizer.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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
    const bool across = content.x > area.x;
    const bool down = content.y > area.y;
    SetScrollRate(across ? step : 0, down ? step : 0);
    FitInside();
#ifdef __WXGTK__
    // GTK draws its scroll bars over the contents, and only while the pointer
    // moves there: a page that scrolls keeps its bar in sight, which tells
    // the player that there is more of it.
    if ((across || down) && GTK_IS_SCROLLED_WINDOW(m_widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_widget), FALSE);
#endif
}
