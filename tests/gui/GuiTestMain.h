#pragma once

#include <wx/app.h>

// Runs every GoogleTest test of the executable inside an initialised toolkit
// whose application object is app (taken over by the toolkit).
int RunGuiTests(int argc, char** argv, wxApp* app);
