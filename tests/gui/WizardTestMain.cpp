/*
 * Runs the wizard tests with a TestInstaller as the application object.
 */
#include "GuiTestMain.h"
#include "WizardTesting.h"

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv, new TestInstaller);
}
