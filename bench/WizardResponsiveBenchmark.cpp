// The install wizard's run of a 5,000-file payload on a virtual display, as
// the player sees it: how long the GUI thread goes at most without handling
// an event (a timer that ticks every 5 ms measures it), from Next until the
// whole log is shown, and how long from Next to the first log line on the
// page. The aims: at most 100 ms and at
// most 200 ms; the status is 1 when one is missed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/evtloop.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>

#include "GeneratedPayload.h"
#include "InstallWizard.h"
#include "LogWidget.h"
#include "ToolkitSession.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double MaxGapAim = 0.100;
constexpr double FirstLineAim = 0.200;

// The wizard with the fields the player fills opened to the benchmark.
class BenchWizard : public InstallWizard
{
public:
    using InstallWizard::InstallWizard;
    using InstallWizard::m_logPage;
    using UI_InstallWizard::m_documentsDirText;
    using UI_InstallWizard::m_installDirText;
    using UI_InstallWizard::m_logWidget;
};

// The log page's HTML window, as the player sees it.
wxHtmlWindow* ShownLog(const LogWidget& log)
{
    for (wxWindow* child : log.GetChildren())
        if (auto* const html = dynamic_cast<wxHtmlWindow*>(child))
            return html;
    return nullptr;
}

struct Figures
{
    double longestGap = 0; // between two events handled by the GUI thread
    double firstLine = -1; // from Next to the first line shown
    double whole = 0;      // from Next to the end of the run, its whole log shown
    bool completed = false;
};

// Ticks every few milliseconds while the run goes on, keeping the longest
// time between two ticks, noting when the first line is shown and leaving
// the event loop once the run is over.
class Probe : public wxTimer
{
public:
    Probe(BenchWizard& wizard, Clock::time_point next, Figures& figures)
        : m_wizard(wizard), m_next(next), m_last(next), m_figures(figures)
    {
    }

    void Notify() override
    {
        const auto now = Clock::now();
        m_figures.longestGap = std::max(m_figures.longestGap, Seconds(m_last, now));
        m_last = now;
        wxHtmlWindow* const html = ShownLog(*m_wizard.m_logWidget);
        if (m_figures.firstLine < 0 && html && !html->ToText().empty())
            m_figures.firstLine = Seconds(m_next, now);
        // Over once the run has ended and its whole log is shown.
        if (m_wizard.FindWindow(wxID_FORWARD)->IsEnabled() && m_wizard.m_logWidget->ShowsEverything())
        {
            m_figures.whole = Seconds(m_next, now);
            m_figures.completed = m_wizard.m_logWidget->ToText().Find("Installation complete.") != wxNOT_FOUND;
            wxEventLoopBase::GetActive()->Exit();
        }
    }

private:
    static double Seconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    BenchWizard& m_wizard;
    const Clock::time_point m_next;
    Clock::time_point m_last;
    Figures& m_figures;
};

Figures RunOnce(const fs::path& root)
{
    const Target target = MakeTarget(root);
    const auto native = platform::CreateNativePlatform();
    BenchWizard wizard(*native, 0);
    wizard.m_installDirText->SetValue(target.game.u8string());
    wizard.m_documentsDirText->SetValue(target.documents.u8string());
    wizard.Show();
    wxTheApp->Yield(); // mapped, as a wizard already on screen is

    Figures figures;
    const auto next = Clock::now();
    Probe probe(wizard, next, figures);
    probe.Start(5);
    wizard.ShowPage(wizard.m_logPage); // as Next from the directories page does, its questions answered
    wxGUIEventLoop loop;
    loop.Run();
    probe.Stop();
    wizard.Hide();
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    const TempDir temp;
    UseOwnWinePrefix(temp / "prefix");
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
        return 2;
    const fs::path payload = temp / "payload";
    WritePayload(payload);
    fs::current_path(payload);

    Figures worst;
    for (int run = 0; run < 3; ++run)
    {
        const Figures figures = RunOnce(temp / ("run" + std::to_string(run)));
        if (!figures.completed)
        {
            std::fprintf(stderr, "The installation did not complete\n");
            return 2;
        }
        worst.longestGap = std::max(worst.longestGap, figures.longestGap);
        worst.firstLine = std::max(worst.firstLine, figures.firstLine);
        worst.whole = std::max(worst.whole, figures.whole);
    }
    fs::current_path(temp.path());

    const bool gapMet = worst.longestGap <= MaxGapAim;
    const bool firstMet = worst.firstLine >= 0 && worst.firstLine <= FirstLineAim;
    std::printf("payload of %d files, worst of 3 runs; the whole run took %.3f s\n", GeneratedPayloadFiles, worst.whole);
    std::printf("longest time without an event handled: %.0f ms (aim: at most %.0f ms): %s\n",
                worst.longestGap * 1000, MaxGapAim * 1000, gapMet ? "within the aim" : "ABOVE the aim");
    std::printf("from Next to the first log line shown:  %.0f ms (aim: at most %.0f ms): %s\n",
                worst.firstLine * 1000, FirstLineAim * 1000, firstMet ? "within the aim" : "ABOVE the aim");
    return gapMet && firstMet ? 0 : 1;
}
