#pragma once

#include <wx/scrolwin.h>
#include <wx/wizard.h>

// wxScrolled makes its window as a panel is made; a wizard page is a panel
// (wxWizardPage::Create makes one and hides it), made here with the scroll
// bars, which the toolkit gives a window only when it creates it.
inline bool wxCreateScrolled(wxWizardPageSimple* page, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
{
    if (!page->wxPanel::Create(parent, id, pos, size, style, name))
        return false;
    page->Hide(); // shown when it becomes the current page
    return true;
}

// A wizard page whose contents scroll where the page area is smaller than
// they need (a large text on a small screen). Elsewhere it is a plain page,
// as large as its contents.
class ScrollingPage : public wxScrolled<wxWizardPageSimple>
{
public:
    explicit ScrollingPage(wxWizard* wizard);

    // The size the contents need, scrolled or not: their sizer's, at least
    // the page's minimum.
    wxSize ContentSize() const;

    // Scrolls in each direction in which area is smaller than the contents.
    void ScrollWithin(const wxSize& area);
};
