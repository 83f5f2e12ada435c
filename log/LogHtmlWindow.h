#pragma once

#include <wx/html/htmlwin.h>

// The log's HTML window, which grows by appending: a log only ever grows, and
// laying out its whole page again for every batch of lines costs time that
// grows with the log, until the window stops answering while it lays out a
// long one. The new lines are parsed alone, as a page of their own, and their
// cells added after the page's; each line is a paragraph of its own either way,
// so the window shows, and its text reads, as the whole page set at once.
class LogHtmlWindow : public wxHtmlWindow
{
public:
    using wxHtmlWindow::wxHtmlWindow;

    // Adds the body of page (a whole HTML document) after what is shown.
    void AppendPage(const wxString& page);

private:
    bool m_holdsLines = false; // a page of lines was set
};
