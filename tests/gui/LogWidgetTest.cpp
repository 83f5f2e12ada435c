#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/timer.h>

#include "GuiTestMain.h"
#include "GuiTesting.h"
#include "LogWidget.h"
#include "TempDir.h"

using namespace engine;

namespace
{
// Gives the tests the panel's controls.
class TestableLogWidget : public LogWidget
{
public:
    using LogWidget::LogWidget;
    using UI_LogWidget::m_copyButton;
    using UI_LogWidget::m_htmlWindow;
    using UI_LogWidget::m_saveButton;
};

// A log panel in a frame of its own, as a wizard page would hold it.
class LogWidgetTest : public testing::Test
{
protected:
    LogWidgetTest()
        : frame(new wxFrame(nullptr, wxID_ANY, "log")),
          log(new TestableLogWidget(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, ""))
    {
    }
    // The panel is a child window of the frame and is deleted with it, so it must not be deleted
    // here as well.
    ~LogWidgetTest() override { delete frame; }

    std::string Text() { return Utf8(log->ToText()); }

    std::string Source() { return Utf8(log->PageSource()); }

    // Presses "Save Log..." and answers the file dialog with path.
    void SaveTo(const std::filesystem::path& path)
    {
        // wxTEST_DIALOG fails the test if the expected dialog does not appear or if a further one
        // does, so this form also checks that saving raised no message window.
        wxTEST_DIALOG(Click(log->m_saveButton), ExpectFileDialog(PathText(path)));
    }

    // The same, answering the one message window that follows with then.
    void SaveTo(const std::filesystem::path& path, const wxModalExpectation& then)
    {
        wxTEST_DIALOG(Click(log->m_saveButton), ExpectFileDialog(PathText(path)), then);
    }

    // Goes through UTF-8 so that names outside the system's code page survive the conversion.
    static wxString PathText(const std::filesystem::path& path) { return wxString::FromUTF8(path.u8string()); }

    // Presses Copy and reads the result back from the system clipboard. The clipboard is closed
    // again before returning, as it has to be free for the next Open().
    std::string CopiedText()
    {
        Click(log->m_copyButton);
        wxTextDataObject data;
        EXPECT_TRUE(wxTheClipboard->Open());
        EXPECT_TRUE(wxTheClipboard->GetData(data));
        wxTheClipboard->Close();
        return Utf8(data.GetText());
    }

    // Must stay declared before log: members are built in this order, and the panel's constructor
    // needs the frame as its parent.
    wxFrame* frame;
    TestableLogWidget* log;
    TempDir temp;
};

using Level = void (InstallLogger::*)(const std::string&);

// One log level: the logger method to call and the exact markup expected before and after its
// message.
struct LevelCase
{
    const char* name;
    Level call;
    const char* opening;
    const char* closing;
};

// The markup test joins exactly four lines by index, so a level added here needs a change there
// too.
const LevelCase LevelCases[] = {
    {"Info", &InstallLogger::LogInfo, "<font face=\"Courier New\">", "</font><br />\n"},
    {"Warning", &InstallLogger::LogWarning, "<font face=\"Courier New\" color=\"#ffaa00\">", "</font><br />\n"},
    {"Error", &InstallLogger::LogError, "<font face=\"Courier New\" color=\"#ff0000\"><b>", "</b></font><br />\n"},
    {"Simulation", &InstallLogger::LogSimulation, "<font face=\"Courier New\" color=\"#aa55ff\"><i>",
     "</i></font><br />\n"},
};

TEST_F(LogWidgetTest, StartsWithAnOpenEmptyDocument)
{
    // The document's closing tags are not part of the source, so the expected source of later
    // messages is simply this opening with each message added at its end.
    EXPECT_EQ(Source(), "<html><body>\n");
    EXPECT_EQ(Text(), "");
}

TEST_F(LogWidgetTest, EachLevelWrapsItsMessageInItsOwnMarkupInCallOrder)
{
    std::string expected = "<html><body>\n";
    std::vector<std::string> lines;
    for (const LevelCase& level : LevelCases)
    {
        const std::string message = std::string(level.name) + " line";
        (static_cast<InstallLogger&>(*log).*level.call)(message);
        expected += level.opening + message + level.closing;
        lines.push_back(message);
    }
    EXPECT_EQ(Source(), expected);
    // The line break that ends each message in the markup becomes a separator in the plain text:
    // four messages give three newlines and none at the end.
    EXPECT_EQ(Text(), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3]);
}

struct EscapeCase
{
    std::string message;
    std::string markup;
};

// Runs the fixture once per message. The markup is what must stand inside the Info level's font
// element, while the plain text must give back the message unchanged.
class LogEscapeTest : public LogWidgetTest, public testing::WithParamInterface<EscapeCase>
{
};

TEST_P(LogEscapeTest, MarkupCharactersShowExactlyAsTheyAre)
{
    log->LogInfo(GetParam().message);
    EXPECT_EQ(Source(), "<html><body>\n<font face=\"Courier New\">" + GetParam().markup + "</font><br />\n");
    EXPECT_EQ(Text(), GetParam().message);
}

// The second message already holds entities: their ampersands must be escaped again, or the reader
// would see a bare ampersand instead of what was logged.
INSTANTIATE_TEST_SUITE_P(
    Messages, LogEscapeTest,
    testing::Values(EscapeCase{"Copying \"C:\\A&B\\<b>Mods</b>\"", "Copying &quot;C:\\A&amp;B\\&lt;b&gt;Mods&lt;/b&gt;&quot;"},
                    EscapeCase{"&amp; stays &amp;", "&amp;amp; stays &amp;amp;"},
                    EscapeCase{"a < b > c", "a &lt; b &gt; c"}));

TEST_F(LogWidgetTest, MessagesAreDecodedAsUtf8)
{
    // Holds characters of two, three and four UTF-8 bytes; the last one takes two units where
    // wchar_t has 16 bits.
    const std::string message = "Documents \"/home/zo\xC3\xAB/Die Sims 4\" \xE2\x9C\x93 \xF0\x9F\x98\x80";
    log->LogWarning(message);
    EXPECT_EQ(Text(), message);
}

TEST_F(LogWidgetTest, NoBreakSpacesStayInTheDocument)
{
    // The French documents folder is "Les Sims 4" with no-break spaces; the
    // renderer shows them as spaces, the document keeps them.
    log->LogInfo("\"Les\xC2\xA0Sims\xC2\xA0" "4\"");
    // Checked in the source, since the rendered text would not show the difference. The literal is
    // split before the 4 because a hex escape would otherwise take that digit in.
    EXPECT_NE(Source().find(">&quot;Les\xC2\xA0Sims\xC2\xA0" "4&quot;<"), std::string::npos) << Source();
}

TEST_F(LogWidgetTest, BytesThatAreNotUtf8AreShownRatherThanDropped)
{
    // 0xFF occurs nowhere in valid UTF-8, while the two bytes at the end are a proper character
    // that must still decode after it. The parts around the bad byte are 7 characters each, so the
    // text needs at least 15.
    log->LogInfo("C:\\bad \xFF byte \xC3\xA9");
    const wxString text = log->ToText();
    EXPECT_TRUE(text.StartsWith("C:\\bad ")) << Utf8(text);
    EXPECT_TRUE(text.EndsWith(L" byte \u00E9")) << Utf8(text);
    // Something stands where the byte was.
    EXPECT_GT(text.length(), wxString("C:\\bad ").length() + wxString(L" byte \u00E9").length());
}

TEST_F(LogWidgetTest, LineBreakInsideAMessageStaysOnOneLine)
{
    // A newline in the plain text only ever separates messages, so the one inside the first
    // message turns into a space.
    log->LogInfo("first\nsecond");
    log->LogInfo("third");
    EXPECT_EQ(Text(), "first second\nthird");
}

TEST_F(LogWidgetTest, WindowCatchesUpOnTheNextTurnOfTheEventLoop)
{
    // Reads the window itself, unlike Text(), which asks the panel and does not wait for
    // rendering.
    const auto rendered = [this] { return Utf8(log->m_htmlWindow->ToText()); };
    for (int i = 0; i < 100; ++i)
        log->LogInfo("line " + std::to_string(i));
    EXPECT_EQ(rendered(), "") << "rendered before the event loop ran";

    RunPendingEvents();
    EXPECT_EQ(rendered(), Text());
    // The comparison above would also hold for two empty texts; this shows that the last of the
    // 100 messages arrived.
    EXPECT_NE(rendered().find("line 99"), std::string::npos);
}

// A long log is shown a part per turn of the event loop, the rest on timers:
// an event loop shows it whole, as it was logged.
TEST_F(LogWidgetTest, ALongLogIsShownWholeByTheEventLoop)
{
    for (int i = 0; i < 3000; ++i)
        log->LogInfo("line " + std::to_string(i));
    wxGUIEventLoop loop;
    wxTimer check;
    int ticks = 0;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (log->ShowsEverything() || ++ticks > 5000)
            loop.Exit();
    });
    check.Start(2);
    loop.Run();
    EXPECT_TRUE(log->ShowsEverything());
    EXPECT_EQ(Utf8(log->m_htmlWindow->ToText()), Text());
}

TEST_F(LogWidgetTest, ShowingThePageRendersEveryMessage)
{
    log->LogError("failed");
    // The page's show event as the toolkit sends it; the real one comes later
    // than Show() returns under a busy Wine.
    wxShowEvent shown(frame->GetId(), true);
    // The event goes to the frame, not to the panel, and ProcessEvent returns only after the
    // handlers have run. The text is therefore checked without running the event loop.
    shown.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(shown);
    EXPECT_EQ(Utf8(log->m_htmlWindow->ToText()), "failed");
}

// The widths of the rendered words, in document order.
void CollectWordWidths(const wxHtmlCell* cell, std::vector<std::pair<std::string, int>>& words)
{
    // Walks the siblings in a loop and the children by recursion, which keeps document order. A
    // cell without children passes null down and ends that branch at once.
    for (; cell; cell = cell->GetNext())
    {
        if (const auto* const word = dynamic_cast<const wxHtmlWordCell*>(cell))
            words.emplace_back(Utf8(word->ConvertToText(nullptr)), word->GetWidth());
        CollectWordWidths(cell->GetFirstChild(), words);
    }
}

// The log is read as a column of paths and names: every level is shown in a
// fixed-width face, whatever faces the system has under which names.
TEST_F(LogWidgetTest, EveryLevelIsShownInAFixedWidthFace)
{
    // Ten letters each and no spaces, so that each message becomes a single word cell and the two
    // widths can be compared directly.
    const std::string narrow = "iiiiiiiiii";
    const std::string wide = "WWWWWWWWWW";
    for (const LevelCase& level : LevelCases)
    {
        (static_cast<InstallLogger&>(*log).*level.call)(narrow);
        (static_cast<InstallLogger&>(*log).*level.call)(wide);
    }
    RunPendingEvents();

    std::vector<std::pair<std::string, int>> words;
    CollectWordWidths(log->m_htmlWindow->GetInternalRepresentation(), words);
    // Two words for each of the four levels, eight in all. This has to stop the test on failure
    // because the loop below reads the words in pairs.
    ASSERT_EQ(words.size(), 2 * std::size(LevelCases));
    for (std::size_t i = 0; i < words.size(); i += 2)
    {
        // Words 6 and 7, for example, belong to level 3, Simulation.
        SCOPED_TRACE(LevelCases[i / 2].name);
        EXPECT_EQ(words[i].first, narrow);
        EXPECT_EQ(words[i + 1].first, wide);
        // Equal up to rounding: a slanted face that the system makes from the
        // upright one may come out a pixel wider for some letters (Wine's GDI).
        // A proportional face makes the wide word about three times as wide.
        const int difference = std::abs(words[i].second - words[i + 1].second);
        // Without this, two words of width 0 would pass the comparison below, which allows a
        // difference of one twentieth of the wider word: 4 pixels for a word of 80.
        EXPECT_GT(words[i].second, 0);
        EXPECT_LE(difference * 20, std::max(words[i].second, words[i + 1].second))
            << "\"" << narrow << "\" is " << words[i].second << " wide, \"" << wide << "\" " << words[i + 1].second;
    }
}

// The plain text that copy and save take is kept apart from the HTML window;
// it must read exactly as the window renders the same messages, whatever they
// hold and at whichever level, shown at once or added batch by batch as a
// run logs them.
TEST(LogPlainText, ReadsExactlyAsTheWindowRendersTheSameMessages)
{
    const std::vector<std::vector<std::string>> logs = {
        {"one", "two"},
        {"", "after an empty first message"},
        {"before an empty message", "", "after it"},
        {"before an empty last message", ""},
        {"   ", "\t\r\n", "between blank ones", " "},
        {"  leading and trailing  ", "runs \t\t of\r\n spaces", "ends in a line break\n"},
        {"Les\xC2\xA0Sims\xC2\xA0" "4", "\xC2\xA0", "a \xC2\xA0 b", "x\xC2\xA0\xC2\xA0"},
        {"&amp; <b>bold?</b> \"quoted\" 'single' &lt;"},
        {"Fran\xC3\xA7" "ais \xE6\x97\xA5 \xF0\x9F\x98\x80 \xE2\x80\x83wide space"},
        {"C:\\bad \xFF byte \xC3\xA9", "cut \xE2\x82 off", "overlong \xC0\xAF", "\x80 lone"},
        {"\xF4\x80\x80\x81 reserved \xFF"},
        {"vertical\vtab and form\ffeed"},
    };
    using Log = void (InstallLogger::*)(const std::string&);
    const Log levels[] = {&InstallLogger::LogInfo, &InstallLogger::LogWarning, &InstallLogger::LogError,
                          &InstallLogger::LogSimulation};
    for (const bool batchPerMessage : {false, true})
        for (const auto& messages : logs)
            for (std::size_t first = 0; first < std::size(levels); ++first)
            {
                auto* const frame = new wxFrame(nullptr, wxID_ANY, "log");
                auto* const log =
                    new TestableLogWidget(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "");
                // Every level in turn, starting at a different one each time.
                for (std::size_t i = 0; i < messages.size(); ++i)
                {
                    (static_cast<InstallLogger&>(*log).*levels[(first + i) % std::size(levels)])(messages[i]);
                    if (batchPerMessage)
                        RunPendingEvents();
                }
                RunPendingEvents();
                const std::string rendered = Utf8(log->m_htmlWindow->ToText());
                EXPECT_EQ(Utf8(log->ToText()), rendered) << (batchPerMessage ? "batch per message, " : "")
                                                         << "first level " << first << ", first message \""
                                                         << messages[0] << "\"";
                delete frame;
            }
}

TEST_F(LogWidgetTest, DeletingThroughTheLoggerInterfaceRemovesThePanel)
{
    log->LogInfo("bye");
    // A window takes itself off its parent's list when deleted, so the fixture's later delete of
    // the frame does not reach the panel again. From here on log dangles and must not be used.
    delete static_cast<InstallLogger*>(log);
    EXPECT_TRUE(frame->GetChildren().empty());
}

TEST_F(LogWidgetTest, CopyPutsThePlainTextOnTheClipboard)
{
    // Copying an empty log must still put a text on the clipboard, because CopiedText() expects
    // GetData() to succeed.
    EXPECT_EQ(CopiedText(), "");
    log->LogInfo("one");
    log->LogSimulation("Simulate: std::filesystem::remove");
    const std::string copied = CopiedText();
    EXPECT_EQ(copied, "one\nSimulate: std::filesystem::remove");
    EXPECT_EQ(copied.find("</body></html>"), std::string::npos);
}

TEST_F(LogWidgetTest, SaveWritesThePlainTextAsUtf8)
{
    const std::string message = "Fran\xC3\xA7" "ais \"C:\\Die Sims 4\\\xE6\x97\xA5\" <ok> & done \xE2\x82\xAC";
    log->LogInfo(message);
    log->LogWarning("last line");
    const auto file = temp / "Log.txt";
    SaveTo(file);
    // The file holds the characters as logged, with no entities for the quotes, brackets and
    // ampersand, and no newline after the last message.
    EXPECT_EQ(ReadFile(file), message + "\nlast line");
}

TEST_F(LogWidgetTest, SavingAnEmptyLogWritesAnEmptyFile)
{
    const auto file = temp / "empty.txt";
    SaveTo(file);
    // ReadFile() is only useful once the file is known to exist: saving an empty log must create
    // it, not skip it.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFile(file), "");
}

TEST_F(LogWidgetTest, SaveDialogCancelledWritesNothing)
{
    log->LogInfo("text");
    // Calls wxTEST_DIALOG directly because SaveTo() has no parameter for the dialog's answer.
    wxTEST_DIALOG(Click(log->m_saveButton), ExpectFileDialog("", wxID_CANCEL));
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(LogWidgetTest, ExistingFileIsReplacedOnlyAfterYes)
{
    const auto file = temp / "Log.txt";
    WriteFile(file, "old content");
    log->LogInfo("new content");

    ShownMessage question;
    // No comes first, so the old content is still there for the second attempt, which answers Yes.
    SaveTo(file, ExpectMessage("File Exists", wxID_NO, &question));
    EXPECT_EQ(ReadFile(file), "old content");
    EXPECT_EQ(Utf8(question.message), "File exists. Overwrite?");
    // The mask leaves only the button flags, so an icon flag does not matter but an added Cancel
    // button would fail.
    EXPECT_EQ(question.style & (wxYES_NO | wxOK | wxCANCEL), wxYES_NO);

    SaveTo(file, ExpectMessage("File Exists", wxID_YES));
    EXPECT_EQ(ReadFile(file), "new content");
}

TEST_F(LogWidgetTest, UnwritablePlaceShowsOneNoticeAndCreatesNothing)
{
    // A folder cannot be opened as a file, whatever rights the tests run with.
    log->LogInfo("text");
    const auto folder = temp / "Log.txt";
    std::filesystem::create_directory(folder);
    ShownMessage notice;
    // The path exists, yet only the failure notice may appear: an overwrite question before it
    // would not match this expectation.
    SaveTo(folder, ExpectMessage("Unable to Save Log", wxID_OK, &notice));
    EXPECT_EQ(Utf8(notice.message), "The contexts of your log could not be saved to the specified location.");
    EXPECT_EQ(notice.style & (wxYES_NO | wxOK | wxCANCEL), wxOK);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(LogWidgetTest, SaveAndCopySeeMessagesLoggedJustBefore)
{
    log->LogInfo("early");
    RunPendingEvents();
    // Logged after the window has caught up and with no turn of the event loop before Copy and
    // Save, so both fail if they take their text from the window.
    log->LogError("late");
    EXPECT_EQ(CopiedText(), "early\nlate");
    const auto file = temp / "Log.txt";
    SaveTo(file);
    EXPECT_EQ(ReadFile(file), "early\nlate");
}
} // namespace

int main(int argc, char** argv)
{
    // Windows and the clipboard need an application object, so the tests are started with a wxApp.
    return RunGuiTests(argc, argv, new wxApp);
}
