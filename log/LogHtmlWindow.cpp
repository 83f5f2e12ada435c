#include "LogHtmlWindow.h"

#include <wx/dcclient.h>
#include <wx/html/winpars.h>

void LogHtmlWindow::AppendPage(const wxString& page)
{
    wxHtmlContainerCell* const shown = GetInternalRepresentation();
    if (!shown || !m_holdsLines)
    {
        // The first lines make the page: an empty page set before them would
        // read as a line of its own.
        SetPage(page);
        m_holdsLines = true;
        return;
    }
    // The page's parse as SetPage does it, but for the cells it keeps.
    wxClientDC dc(this);
    dc.SetMapMode(wxMM_TEXT);
    double pixelScale = 1.0;
#ifndef wxHAS_DPI_INDEPENDENT_PIXELS
    pixelScale = GetDPIScaleFactor();
#endif
    GetParser()->SetDC(&dc, pixelScale, 1.0);
    auto* const added = static_cast<wxHtmlContainerCell*>(GetParser()->Parse(page));
    GetParser()->SetDC(nullptr); // the parser keeps no pointer to the gone DC
    shown->InsertCell(added);
    CreateLayout();
    Refresh();
}
