#pragma once

#include <wx/app.h>

// Runs every GoogleTest test of the executable inside an initialised toolkit
// whose application object is app (taken over by the toolkit).
int RunGuiTests(int argc, char** argv, wxApp* app);

// While one lives, a modal window that no expectation of wx/testing.h answers
// is shown for real instead of failing the test, for a test that finds it on
// the screen and answers it there.
class ShownModalWindows
{
public:
    ShownModalWindows();
    ~ShownModalWindows();
    ShownModalWindows(const ShownModalWindows&) = delete;
    ShownModalWindows& operator=(const ShownModalWindows&) = delete;
};
