#pragma once

#include <wx/button.h>
#include <wx/panel.h>

#include "LogHtmlWindow.h"

// Layout of the log panel: an HTML window above two buttons. The buttons are
// routed to virtual handlers that LogWidget implements.
class UI_LogWidget : public wxPanel
{
public:
    UI_LogWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name);

protected:
    virtual void OnSaveLog(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCopyLog(wxCommandEvent& event) { event.Skip(); }

    wxButton* m_saveButton;
    wxButton* m_copyButton;
    LogHtmlWindow* m_htmlWindow;
};
