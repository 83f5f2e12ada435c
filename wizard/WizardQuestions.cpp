#include "WizardQuestions.h"

#include <wx/intl.h>

namespace
{
const wizard::Message Direct3D11Missing{
    wxTRANSLATE("D3D11 Unsupported"),
    wxTRANSLATE("Your system does not support Direct3D 11.\n\nThis version of KLEM requires the Sims 4 to be run in "
                "DirectX 11 mode, which your system does not support. There is a DirectX 9 version of KLEM, but it "
                "has been depreciated and is no longer being updated. Find it on Quorrel or Tinker "
                "Hollow.\n\nContinue with installation anyway?")};
const wizard::Message GameRunning{
    wxTRANSLATE("Game Running"),
    wxTRANSLATE("The Sims 4 is running. Close the game, then click Retry.")};
const wizard::Message WineRunning{
    wxTRANSLATE("Wine Running"),
    wxTRANSLATE("Wine is still running in the game's prefix. Close the game and Steam (or run wineserver -k), then "
                "click Retry.")};
} // namespace

void WizardQuestions::CheckFailed(const std::exception& failure)
{
    wizard::ShowEngineFailure(failure);
}

bool WizardQuestions::InstallWithoutDirect3D11()
{
    return wizard::Ask(m_parent, Direct3D11Missing);
}

// The game's notice carries the information icon, the documents' the plain OK box.
void WizardQuestions::DirectoryNotFound(ModDirectory directory)
{
    if (directory == ModDirectory::Game)
        wizard::Notify(m_messages.gameNotFound, wxICON_INFORMATION);
    else
        wizard::Notify(m_messages.documentsNotFound, wxOK | wxCENTRE);
}

bool WizardQuestions::UseDoubtfulDirectory(ModDirectory directory, const std::filesystem::path&)
{
    return wizard::Ask(m_parent, directory == ModDirectory::Game ? m_messages.gameInvalid
                                                                  : m_messages.documentsInvalid);
}

bool WizardQuestions::RetryWhileGameRuns()
{
    return wizard::AskRetry(m_parent, GameRunning);
}

bool WizardQuestions::RetryWhileWineRuns()
{
    return wizard::AskRetry(m_parent, WineRunning);
}
