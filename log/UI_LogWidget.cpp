/*
 * Builds the log panel's window tree: an HTML view above a row with the save and copy buttons,
 * whose clicks go to the two virtual handlers.
 */
#include "UI_LogWidget.h"

#include <wx/intl.h>
#include <wx/sizer.h>

UI_LogWidget::UI_LogWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* const column = new wxBoxSizer(wxVERTICAL);

    // The panel is parent to the view and both buttons and destroys them with itself, so nothing
    // here deletes them.
    m_htmlWindow = new LogHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                    "htmlWindow");
    // Proportion 1 gives the log all the height that the button row, added with 0, leaves over.
    column->Add(m_htmlWindow, 1, wxEXPAND | wxALL, 5);

    auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
    m_saveButton = new wxButton(this, wxID_ANY, wxGetTranslation("Save Log..."), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, "button");
    buttons->Add(m_saveButton, 0, wxALL, 5);
    m_copyButton = new wxButton(this, wxID_ANY, wxGetTranslation("Copy Log To Clipboard"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "button");
    buttons->Add(m_copyButton, 0, wxALL, 5);
    column->Add(buttons, 0, wxEXPAND, 5);

    SetSizer(column);
    Layout();

    // Member pointers to virtual functions dispatch virtually, so LogWidget's overrides run.
    m_saveButton->Bind(wxEVT_BUTTON, &UI_LogWidget::OnSaveLog, this);
    m_copyButton->Bind(wxEVT_BUTTON, &UI_LogWidget::OnCopyLog, this);
}
