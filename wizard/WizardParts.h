#pragma once

// Pieces both wizards are built from: control factories for the layout
// classes, and the message windows, directory pickers and guarded engine
// calls of the behaviour classes.

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>
#include <wx/wizard.h>

namespace wizard
{
// ---- layout ----

// A static text as every wizard page makes it: any id, default geometry,
// style 0, no wrap width of its own.
wxStaticText* CreateStaticText(wxWindow* page, const wxString& label);

// The normal font's point size in bold.
wxFont BoldFont();

// The default face at pointSize, normal weight.
wxFont PlainFont(int pointSize);

// A directory field followed by its "Choose..." button, in a row of their own.
struct DirectoryRow
{
    wxBoxSizer* sizer;
    wxTextCtrl* field;
    wxButton* button;
};
DirectoryRow CreateDirectoryRow(wxWindow* page, const wxString& buttonLabel, int itemFlags);

// Wraps every static text of the pages at width pixels. Static texts on some
// toolkit ports (GTK) do not break their lines by themselves, and a text
// whose best size is one long line would make every page that wide and cut
// off the end of the texts that get no spare height.
void WrapPageTexts(const std::vector<wxWizardPageSimple*>& pages, int width);

// Links each page to the one before it and the one after it, in order.
void ChainPages(const std::vector<wxWizardPageSimple*>& pages);

// ---- behaviour ----

// A message window of the wizards. Texts are looked up for translation when shown.
struct Message
{
    const char* caption;
    const char* text;
};

// A Yes/No question with parent as its parent; true unless answered No.
bool Ask(wxWindow* parent, const Message& question);

// An OK notice without a parent, with style (icon) bits.
void Notify(const Message& notice, long style);

// Directory fields hold a path exactly as it was chosen or detected.
std::filesystem::path PathFromField(const wxTextCtrl* field);
void SetField(wxTextCtrl* field, const std::filesystem::path& path);

// Shows what an engine call raised in an error notice without a parent.
void ShowEngineFailure(const std::exception& failure);

// Runs an engine call of a wizard handler. An exception it raises is shown in
// an error notice and the call counts as having produced fallback, so the
// wizard goes on as if nothing was found.
template <typename Result, typename Call> Result CallEngine(Call call, Result fallback)
{
    try
    {
        return call();
    }
    catch (const std::exception& failure)
    {
        ShowEngineFailure(failure);
        return fallback;
    }
}

// Fills field with what detect finds; shows notice (with style) when it finds nothing.
void FillDetectedDirectory(std::optional<std::filesystem::path> (*detect)(), wxTextCtrl* field,
                           const Message& notice, long style);

// Lets the user pick a directory for field. A pick that isValid rejects is
// taken only after Yes to question.
void ChooseDirectory(wxWindow* parent, const char* title, bool (*isValid)(const std::filesystem::path&),
                     wxTextCtrl* field, const Message& question);

// Ends the process the way the application's Exit() does without a main loop.
void EndProcess();
} // namespace wizard
