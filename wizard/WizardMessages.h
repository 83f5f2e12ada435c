#pragma once

// The message windows of the wizards.

#include <exception>

#include <wx/msgdlg.h>
#include <wx/window.h>

namespace wizard
{
// A message window of the wizards. Texts are looked up for translation when shown.
struct Message
{
    const char* caption;
    const char* text;
};

// Shows dialog modally, named by its caption for a screen reader; what
// ShowModal returns.
int ShowNamed(wxMessageDialog& dialog);

// A Yes/No question with parent as its parent; true only when answered Yes.
bool Ask(wxWindow* parent, const Message& question);

// The same for a question whose text is a format, filled with arguments
// once translated.
bool Ask(wxWindow* parent, const Message& question, const wxString& first, const wxString& second);

// A warning with Retry and Cancel buttons and parent as its parent; true for Retry.
bool AskRetry(wxWindow* parent, const Message& warning);

// An OK notice without a parent, with style (icon) bits.
void Notify(const Message& notice, long style);

// The same for a notice whose text is a format, filled with argument once
// translated.
void Notify(const Message& notice, long style, const wxString& argument);

// Shows what an engine call raised in an error notice without a parent.
void ShowEngineFailure(const std::exception& failure);
} // namespace wizard
