#pragma once

#include "UI_ModWizard.h"

// Layout of the uninstall wizard: three pages (welcome, directories, log)
// chained in that order. Every text is looked up for translation.
class UI_UninstallWizard : public UI_ModWizard
{
public:
    UI_UninstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                       const wxPoint& pos, long style);
};
