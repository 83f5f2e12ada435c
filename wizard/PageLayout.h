#pragma once

// Control factories of the wizard pages.

#include <vector>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>
#include <wx/wizard.h>

#include "ScrollingPage.h"

namespace wizard
{
// A static text as every wizard page makes it: any id, default geometry,
// style 0, no wrap width of its own.
wxStaticText* CreateStaticText(wxWindow* page, const wxString& label);

// The page's own font in bold. Fonts are derived from the page's, which the
// toolkit gives it for the window's system and resolution: a font made from a
// point size and a family names another face on Windows (the family's, not
// the system's), and a size rounded to whole points.
wxFont BoldFont(const wxWindow* page);

// The page's own font at pointSize.
wxFont PlainFont(const wxWindow* page, int pointSize);

// A directory field followed by its "Choose..." button, in a row of their own.
struct DirectoryRow
{
    wxBoxSizer* sizer;
    wxTextCtrl* field;
    wxButton* button;
};
DirectoryRow CreateDirectoryRow(wxWindow* page, const wxString& buttonLabel, int itemFlags);

// Wraps every static text of the pages at width pixels (TextWrap.h). Static
// texts on some toolkit ports (GTK) do not break their lines by themselves,
// and a text whose best size is one long line would make every page that wide
// and cut off the end of the texts that get no spare height.
void WrapPageTexts(const std::vector<ScrollingPage*>& pages, int width);

// Gives button the text label, also where the button has a stock id: GTK
// would show its own word for a stock button instead, translated for the C
// library's locale (English where that locale is missing, the system's
// language where another one is shown).
void SetButtonLabel(wxButton* button, const wxString& label);

// Links each page to the one before it and the one after it, in order.
void ChainPages(const std::vector<ScrollingPage*>& pages);
} // namespace wizard
