#include "UI_ModWizard.h"

#include <utility>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/intl.h>

#include "Accessibility.h"
#include "LogWidget.h"
#include "PageLayout.h"

using wizard::BoldFont;

namespace
{
// The space the wizard leaves around its page area (the toolkit's own).
const int PageBorder = 5;
} // namespace

UI_ModWizard::UI_ModWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                           const wxPoint& pos, long style)
    : wxWizard(parent, id, title, bitmap, pos, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBorder(PageBorder);
}

// Until the first page is shown the wizard's sizer holds all but the page
// area: the line and the buttons below it, in a column with a border around
// it; the page area has a border of its own. Across, the page area is
// narrower than the wizard by the borders alone. A frame that the toolkit
// does not know yet (GTK learns it from the window manager once the window
// is shown) is taken to be two lines of text tall, more than a title bar.
wxSize UI_ModWizard::LargestPageArea() const
{
    wxSize frame = GetSize() - GetClientSize();
    if (frame.y <= 0)
        frame = wxSize(0, 2 * GetCharHeight());
    const int columnBorder = GetSizer()->GetItem(std::size_t{0})->GetBorder();
    const wxSize around(2 * (columnBorder + PageBorder), GetSizer()->GetMinSize().y + 2 * PageBorder);
    return wxDisplay(this).GetClientArea().GetSize() - around - frame;
}

UI_ModWizard::NewPage UI_ModWizard::AddPage()
{
    auto* const page = new ScrollingPage(this);
    m_pages.push_back(page);
    return {page, new wxBoxSizer(wxVERTICAL)};
}

void UI_ModWizard::FinishPage(const NewPage& page, bool fit)
{
    page.page->SetSizer(page.column);
    page.page->Layout();
    // Fit sizes the page to the column's minimum, so it has to follow the last control added to
    // the column.
    if (fit)
        page.column->Fit(page.page);
}

wxStaticText* UI_ModWizard::AddText(const NewPage& page, const wxString& label, int proportion, int flags,
                                    const wxFont& font)
{
    wxStaticText* const text = wizard::CreateStaticText(page.page, label);
    // The default wxNullFont is not Ok, so a text given no font keeps the control's own.
    if (font.IsOk())
        text->SetFont(font);
    page.column->Add(text, proportion, flags, 5);
    return text;
}

UI_ModWizard::NewPage UI_ModWizard::AddWelcomePage(const wxString& title)
{
    const NewPage page = AddPage();
    m_welcomeTitle = AddText(page, title, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, BoldFont(page.page));
    // A page is a panel the focus lands on: its title says where it is.
    accessibility::SetName(page.page, title);
    return page;
}

UI_ModWizard::NewPage UI_ModWizard::AddDirectoriesPage(const wxString& text, const SharedPageStyle& style)
{
    const NewPage page = AddPage();
    m_directoriesPage = page.page;

    m_directoriesText = AddText(page, text, 0, wxALL | wxEXPAND);

    m_directoriesLine = new wxStaticLine(page.page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                         "staticLine");
    page.column->Add(m_directoriesLine, 0, wxEXPAND | wxALL, 5);

    AddDirectoryField(page, wxGetTranslation("Sims 4 Installation Directory:"), style, m_installDirLabel,
                      m_installDirText, m_installDirButton);
    AddDirectoryField(page, wxGetTranslation("Sims 4 Documents Directory:"), style, m_documentsDirLabel,
                      m_documentsDirText, m_documentsDirButton);
    // Both buttons read "Choose...": a screen reader says which directory.
    accessibility::SetName(m_installDirButton, wxGetTranslation("Choose the Sims 4 installation directory..."));
    accessibility::SetName(m_documentsDirButton, wxGetTranslation("Choose the Sims 4 documents directory..."));
    accessibility::SetName(page.page, wxGetTranslation("Sims 4 Directories"));
    return page;
}

void UI_ModWizard::AddDirectoryField(const NewPage& page, const wxString& label, const SharedPageStyle& style,
                                     wxStaticText*& labelText, wxTextCtrl*& field, wxButton*& button)
{
    labelText = AddText(page, label, 0, style.labelFlags, BoldFont(page.page));

    const wizard::DirectoryRow row =
        wizard::CreateDirectoryRow(page.page, wxGetTranslation("Choose..."), style.rowFlags);
    field = row.field;
    button = row.button;
    accessibility::LinkLabel(labelText, field);
    page.column->Add(row.sizer, style.rowProportion, wxEXPAND, 5);
}

void UI_ModWizard::AddLogPage(const wxString& title, const SharedPageStyle& style)
{
    const NewPage page = AddPage();
    m_logPage = page.page;

    m_logTitle = AddText(page, title, 0, style.labelFlags, style.boldLogTitle ? BoldFont(page.page) : wxNullFont);

    m_outcomeRow = new wxBoxSizer(wxHORIZONTAL);
    m_outcomeIcon = new wxStaticBitmap(page.page, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX));
    m_outcomeRow->Add(m_outcomeIcon, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_outcomeText = wizard::CreateStaticText(page.page, wxEmptyString);
    m_outcomeText->SetFont(BoldFont(page.page));
    m_outcomeRow->Add(m_outcomeText, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    page.column->Add(m_outcomeRow, 0, wxEXPAND);
    page.column->Hide(m_outcomeRow);

    m_progress = new wxGauge(page.page, wxID_ANY, ProgressRange, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL | wxGA_SMOOTH);
    page.column->Add(m_progress, 0, wxALL | wxEXPAND, 5);
    m_progress->Hide();

    m_logWidget =
        new LogWidget(page.page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxEmptyString);
    page.column->Add(m_logWidget, 1, wxALL | wxEXPAND, 5);
    accessibility::SetName(page.page, m_logTitle->GetLabelText());
    accessibility::LinkLabel(m_logTitle, m_logWidget->TextWindow());

    FinishPage(page);
}

void UI_ModWizard::FinishPages()
{
    Centre(wxBOTH);

    wizard::ChainPages(m_pages);
    // The program's own label: its accelerator differs from those of the
    // toolkit's Back, Next and Finish in every language, which the toolkit's
    // catalogues do not see to (Italian has "&Annulla" beside "&Avanti >").
    if (auto* const cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
        wizard::SetButtonLabel(cancel, wxGetTranslation("&Cancel"));

    // Member pointers to virtual functions dispatch virtually, so the
    // behaviour class's overrides run.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &UI_ModWizard::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &UI_ModWizard::OnPageShown, this);
    m_installDirButton->Bind(wxEVT_BUTTON, &UI_ModWizard::OnChooseInstallDir, this);
    m_documentsDirButton->Bind(wxEVT_BUTTON, &UI_ModWizard::OnChooseDocumentsDir, this);
    BindButtonKeys();
}

// Windows gives a dialog's buttons their Alt keys only while the focus is
// outside the page's own controls (a field, the check box, the log); the
// wizard's table of keys answers them wherever the focus is. GTK does so
// by itself. Each key has a command of its own, not its button's id: a
// command with a button's id would click the button even while it is
// disabled (Back and Next while a run is under way).
void UI_ModWizard::BindButtonKeys()
{
#ifdef __WXMSW__
    std::vector<wxAcceleratorEntry> keys;
    std::vector<std::pair<int, int>> buttonOfCommand;
    const auto addKey = [&](const wxString& label, int buttonId) {
        wxString text;
        const int key = wxControl::FindAccelIndex(label, &text);
        if (key == wxNOT_FOUND)
            return;
        const int command = wxWindow::NewControlId();
        keys.emplace_back(wxACCEL_ALT, static_cast<int>(wxToupper(text[key])), command);
        buttonOfCommand.emplace_back(command, buttonId);
    };
    for (const int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL})
        if (wxWindow* const button = FindWindow(id))
            addKey(button->GetLabel(), id);
    // Next's label on the last page: the toolkit's own word, from its own
    // catalogue (not extracted into the program's).
    const wxString finish("&Finish");
    addKey(wxGetTranslation(finish), wxID_FORWARD);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    for (const auto& [command, buttonId] : buttonOfCommand)
        Bind(
            wxEVT_MENU,
            [this, buttonId = buttonId](wxCommandEvent&) {
                auto* const button = dynamic_cast<wxButton*>(FindWindow(buttonId));
                if (!button || !button->IsEnabled())
                    return;
                wxCommandEvent click(wxEVT_BUTTON, buttonId);
                click.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(click);
            },
            command);
#endif
}
