#pragma once

#include <wx/stattext.h>
#include <wx/window.h>

// What assistive technology (a screen reader) is told about a control, where
// the toolkit tells it nothing useful by itself: a button labelled
// "Choose..." beside each of two fields, a page that is an unnamed panel.
// Through ATK on GTK, through the window's wxAccessible on Windows; elsewhere
// nothing.
namespace accessibility
{
// The name said for control, in place of its label.
void SetName(wxWindow* control, const wxString& name);

// What is said after the name.
void SetDescription(wxWindow* control, const wxString& description);

// label names control (a field, a window without a label of its own), as a
// label beside a field names it for a screen reader.
void LinkLabel(wxStaticText* label, wxWindow* control);

// explanation describes control (the text under a check box).
void LinkDescription(wxStaticText* explanation, wxWindow* control);
} // namespace accessibility
