#include "LogWidget.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>

namespace
{
// About 30 ms of the window's work: each line is parsed and its words measured.
constexpr std::size_t LinesPerTurn = 500;
constexpr long PaintInterval = 250; // ms

const char* const DocumentStart = "<html><body>\n";
const char* const DocumentEnd = "</body></html>\n";

// Every message is set in this face, which Windows has.
const std::string LogFace = "Courier New";
const std::string FaceOpening = "<font face=\"" + LogFace + "\"";
const std::string LineEnd = "</font><br />\n";

// The HTML window takes a <font face> only when the system lists the face;
// otherwise the text keeps the window's normal face. Where the log's face is
// not listed (on Linux a metric-compatible face stands in for it under its
// own name), that normal face is the first listed fixed-width face, best
// first; empty where nothing needs to stand in or nothing can.
wxString FixedWidthStandIn()
{
    if (wxFontEnumerator::IsValidFacename(LogFace))
        return wxEmptyString;
    for (const char* const face : {"Liberation Mono", "DejaVu Sans Mono"})
        if (wxFontEnumerator::IsValidFacename(face))
            return face;
    const wxArrayString fixedWidth = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
    return fixedWidth.empty() ? wxString() : fixedWidth[0];
}

std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

// Messages are UTF-8. A byte that is not valid UTF-8 becomes a private-use
// character of its own instead of emptying the whole message.
// The window is handed each page closed. Its parser links every tag that has
// no enclosing element to the end of a list it walks from the start, so an
// open page, where the unclosed <html> encloses nothing, takes time growing
// with the square of the number of messages; closed, it is linear. The
// closing tags show nothing, so what is seen, copied and saved is the same.
wxString ClosedPage(const wxString& body)
{
    return DocumentStart + body + DocumentEnd;
}

wxString DecodeUtf8(const std::string& bytes)
{
    const wxString decoded = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!decoded.empty() || bytes.empty())
        return decoded;
    const wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return wxString(bytes.data(), lenient, bytes.size());
}
} // namespace

wxString LogMessageMarkup(const std::string& message)
{
    return DecodeUtf8(EscapeHtml(message));
}

LogWidget::LogWidget(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : UI_LogWidget(parent, id, pos, size, style, name), m_document(DocumentStart)
{
    // Looked up once: the faces a system lists stay the same while it runs.
    static const wxString standIn = FixedWidthStandIn();
    // Given to the parser, which keeps them for every page it lays out. The
    // window's own SetFonts lays its page out again from the parser's pointer
    // to the last source, which points into a string gone once that page was
    // set (and is null before the first: a crash on Windows).
    if (!standIn.empty())
        m_htmlWindow->GetParser()->SetFonts(standIn, wxEmptyString);
    m_htmlWindow->SetPage(ClosedPage(wxEmptyString));
    m_moreToShow.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RenderSome(); });
    // A page that becomes visible shows every message logged so far.
    if (parent)
        parent->Bind(wxEVT_SHOW, &LogWidget::OnParentShown, this);
}

LogWidget::~LogWidget()
{
    if (GetParent())
        GetParent()->Unbind(wxEVT_SHOW, &LogWidget::OnParentShown, this);
}

void LogWidget::LogInfo(const std::string& message)
{
    Append(LogLevel::Info, FaceOpening + ">", message, LineEnd);
}

void LogWidget::LogWarning(const std::string& message)
{
    Append(LogLevel::Warning, FaceOpening + " color=\"#ffaa00\">", message, LineEnd);
}

void LogWidget::LogError(const std::string& message)
{
    Append(LogLevel::Error, FaceOpening + " color=\"#ff0000\"><b>", message, "</b>" + LineEnd);
}

void LogWidget::LogSimulation(const std::string& message)
{
    Append(LogLevel::Simulation, FaceOpening + " color=\"#aa55ff\"><i>", message, "</i>" + LineEnd);
}

wxString LogWidget::PageSource() const
{
    return m_document;
}

wxString LogWidget::ToText() const
{
    return wxString::FromUTF8(m_plainText.data(), m_plainText.size());
}

void LogWidget::OnSaveLog(wxCommandEvent&)
{
    wxFileDialog dialog(this, wxGetTranslation("Save log as..."), wxEmptyString, wxGetTranslation("Log.txt"),
                        wxEmptyString, wxFD_SAVE, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;

    const wxString path = dialog.GetPath();
    if (wxFileExists(path))
    {
        wxMessageDialog question(nullptr, wxGetTranslation("File exists. Overwrite?"),
                                 wxGetTranslation("File Exists"), wxYES_NO);
        if (question.ShowModal() != wxID_YES) // Escape keeps the file
            return;
    }
    WriteLogFile(path);
}

void LogWidget::OnCopyLog(wxCommandEvent&)
{
    const wxString text = ToText();
    wxTheClipboard->Open();
    // The clipboard takes ownership of the data object.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void LogWidget::Append(LogLevel level, const std::string& opening, const std::string& message,
                       const std::string& closing)
{
    const wxString line = opening + LogMessageMarkup(message) + closing;
    m_document += line;
    const bool first = !m_plainLines.Started();
    const std::string plain = m_plainLines.Continue(level, message);
    // A message that adds nothing to the text shows nothing in the whole
    // document (LogText.h); at the start of a batch added later it would show
    // as an empty line, so it is not handed to the window.
    if (first || !plain.empty())
        m_unshown.push_back(line);
    m_plainText += plain;
    ScheduleRender();
}

void LogWidget::ScheduleRender()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    // Runs on the next turn of the event loop, after the caller has logged
    // everything it had for now.
    CallAfter(&LogWidget::RenderSome);
}

// A turn of the event loop shows a bounded number of lines, so that a long
// batch leaves the window time to answer between its parts: the rest waits
// for a timer, which the event loop serves after the events that came
// meanwhile, where another pending call would run before them.
void LogWidget::RenderSome()
{
    if (!m_renderPending)
        return;
    m_renderPending = false;
    ShowLines(LinesPerTurn);
    if (!m_unshown.empty())
    {
        m_renderPending = true;
        m_moreToShow.StartOnce(1);
    }
}

// The window follows the log's end, as new lines come, for as long as the
// player has not scrolled up to read; a player who has keeps the place.
void LogWidget::ShowLines(std::size_t lines)
{
    if (m_unshown.empty())
        return; // an empty page would show as an empty line
    const std::size_t count = std::min(lines, m_unshown.size());
    wxString body;
    for (std::size_t i = 0; i < count; ++i)
        body += m_unshown[i];
    m_unshown.erase(m_unshown.begin(), m_unshown.begin() + static_cast<std::ptrdiff_t>(count));
    const bool follow = ShowsLastLine();
    int column = 0, row = 0;
    m_htmlWindow->GetViewStart(&column, &row);
    // Painting the window walks every line above the ones in view, so while
    // a long log catches up it is painted a few times a second, not for
    // every part.
    const bool catchingUp = !m_unshown.empty() && m_sincePainted.Time() < PaintInterval;
    if (catchingUp && !m_htmlWindow->IsFrozen())
        m_htmlWindow->Freeze();
    m_htmlWindow->AppendPage(ClosedPage(body));
    if (follow)
        ScrollToLastLine();
    else
        m_htmlWindow->Scroll(column, row);
    if (!catchingUp)
    {
        if (m_htmlWindow->IsFrozen())
            m_htmlWindow->Thaw();
        m_sincePainted.Start();
    }
}

bool LogWidget::ShowsLastLine() const
{
    int column = 0, row = 0, unitWidth = 0, unitHeight = 0;
    m_htmlWindow->GetViewStart(&column, &row);
    m_htmlWindow->GetScrollPixelsPerUnit(&unitWidth, &unitHeight);
    const int shownTo = row * unitHeight + m_htmlWindow->GetClientSize().y;
    return shownTo + unitHeight >= m_htmlWindow->GetVirtualSize().y;
}

void LogWidget::ScrollToLastLine()
{
    int unitWidth = 0, unitHeight = 0;
    m_htmlWindow->GetScrollPixelsPerUnit(&unitWidth, &unitHeight);
    if (unitHeight > 0)
        m_htmlWindow->Scroll(-1, m_htmlWindow->GetVirtualSize().y / unitHeight);
}

void LogWidget::OnParentShown(wxShowEvent& event)
{
    if (event.IsShown())
    {
        m_renderPending = false;
        m_moreToShow.Stop();
        ShowLines(m_unshown.size());
    }
    event.Skip();
}

void LogWidget::WriteLogFile(const wxString& path)
{
    wxFileOutputStream stream(path);
    if (!stream.IsOk())
    {
        wxMessageDialog notice(nullptr,
                               wxGetTranslation("The contexts of your log could not be saved to the specified location."),
                               wxGetTranslation("Unable to Save Log"), wxOK);
        notice.ShowModal();
        return;
    }
    stream.WriteAll(m_plainText.data(), m_plainText.size());
}
