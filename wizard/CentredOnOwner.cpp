#include "CentredOnOwner.h"

#ifdef _WIN32
#include <algorithm>

#include <windows.h>

namespace
{
// The hook that watches this thread's message windows while one is shown.
// Windows runs a thread's hook on that thread alone, so each thread that shows
// a message window sets and keeps its own.
thread_local HHOOK thisThreadsHook = nullptr;

void Unhook()
{
    if (thisThreadsHook)
        ::UnhookWindowsHookEx(thisThreadsHook);
    thisThreadsHook = nullptr;
}

bool IsDialog(HWND window)
{
    wchar_t name[16] = {};
    return ::GetClassNameW(window, name, 16) > 0 && ::lstrcmpW(name, L"#32770") == 0;
}

// window centred on owner, moved as little as keeps it on owner's screen.
void CentreOn(HWND window, HWND owner)
{
    RECT box{};
    RECT around{};
    if (!::GetWindowRect(window, &box) || !::GetWindowRect(owner, &around))
        return;
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
    {
        const RECT& work = monitor.rcWork;
        x = (std::max)(work.left, (std::min)(x, work.right - width));
        y = (std::max)(work.top, (std::min)(y, work.bottom - height));
    }
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centred each time it takes a new size: a task dialog under Wine is shown
// small and then laid out around its text, after the system has placed it.
// A move (the user's) keeps its place.
LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_WINDOWPOSCHANGED)
    {
        const auto& place = *reinterpret_cast<const WINDOWPOS*>(sent.lParam);
        const HWND owner = ::GetWindow(sent.hwnd, GW_OWNER);
        if (!(place.flags & SWP_NOSIZE) && owner && IsDialog(sent.hwnd))
            CentreOn(sent.hwnd, owner);
    }
    return ::CallNextHookEx(thisThreadsHook, code, wParam, lParam);
}
} // namespace

CentredOnOwner::CentredOnOwner()
{
    Unhook();
    thisThreadsHook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &AfterMessage, nullptr, ::GetCurrentThreadId());
}

CentredOnOwner::~CentredOnOwner()
{
    Unhook();
}

#else
CentredOnOwner::CentredOnOwner() = default;
CentredOnOwner::~CentredOnOwner() = default;
#endif
