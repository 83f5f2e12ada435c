/*
 * Turns the questions of the engine's pre-run steps into message windows and hands the answers
 * back as bool. Texts about directories come from the wizard's own DirectoryMessages, held by
 * reference, so that set must outlive this object; the other texts are the constants below.
 * Questions open over m_parent, while plain notices have no parent.
 */
#include "WizardQuestions.h"

#include <wx/intl.h>

#include "base/PathText.h"

namespace
{
// Filled with the folder the installer was started in.
const wizard::Message PayloadMissing{
    wxTRANSLATE("KLEM Files Missing"),
    wxTRANSLATE("The mod's files (d3d11.dll, KLEM, KLEM Mod) are not in \"%s\". Unpack the whole archive, then "
                "start the installer from the folder that holds them.")};
const wizard::Message Direct3D11Missing{
    wxTRANSLATE("D3D11 Unsupported"),
    wxTRANSLATE("Your system does not support Direct3D 11.\n\nThis version of KLEM requires the Sims 4 to be run in "
                "DirectX 11 mode, which your system does not support. There is a DirectX 9 version of KLEM, but it "
                "has been depreciated and is no longer being updated. Find it on Quorrel or Tinker "
                "Hollow.\n\nContinue with installation anyway?")};
// Shown with Retry and Cancel, so the text has to name the Retry button; the same goes for the
// Wine message below.
const wizard::Message GameRunning{
    wxTRANSLATE("Game Running"),
    wxTRANSLATE("The Sims 4 is running. Close the game, then click Retry.")};
const wizard::Message WineRunning{
    wxTRANSLATE("Wine Running"),
    wxTRANSLATE("Wine is still running in the game's prefix. Close the game and Steam (or run wineserver -k), then "
                "click Retry.")};
// Filled with the two prefixes' paths.
const wizard::Message TwoWinePrefixes{
    wxTRANSLATE("Two Wine Prefixes"),
    wxTRANSLATE("The Sims 4 installation directory and documents directory are in two different Wine "
                "prefixes:\n\n%s\n%s\n\nThe game only reads the documents directory of the prefix it runs "
                "in.\n\nContinue anyway?")};
} // namespace

void WizardQuestions::PayloadMissing(const std::filesystem::path& payloadDirectory)
{
    // The leading :: is needed: inside this method the bare name means the method itself, not the
    // message. The path travels as UTF-8 so that non-ASCII folder names survive, and replaces %s
    // after translation.
    wizard::Notify(::PayloadMissing, wxOK | wxICON_ERROR, wxString::FromUTF8(engine::PathToUtf8(payloadDirectory)));
}

void WizardQuestions::CheckFailed(const std::exception& failure)
{
    wizard::ShowEngineFailure(failure);
}

// True only for Yes; closing the window counts as No.
bool WizardQuestions::InstallWithoutDirect3D11()
{
    return wizard::Ask(m_parent, Direct3D11Missing);
}

// The game's notice carries the information icon, the documents' the plain OK box.
void WizardQuestions::DirectoryNotFound(engine::ModDirectory directory)
{
    // wxOK | wxCENTRE holds no icon bit, so ShowNotice adds the information icon to the documents'
    // notice too.
    if (directory == engine::ModDirectory::Game)
        wizard::Notify(m_messages.gameNotFound, wxICON_INFORMATION);
    else
        wizard::Notify(m_messages.documentsNotFound, wxOK | wxCENTRE);
}

// The path is left unnamed because the question's text does not mention it. Any value other than
// Game gets the documents' question.
bool WizardQuestions::UseDoubtfulDirectory(engine::ModDirectory directory, const std::filesystem::path&)
{
    return wizard::Ask(m_parent, directory == engine::ModDirectory::Game ? m_messages.gameInvalid
                                                                  : m_messages.documentsInvalid);
}

// True for Retry, false for Cancel. Nothing is checked again here; that is up to the caller.
bool WizardQuestions::RetryWhileGameRuns()
{
    return wizard::AskRetry(m_parent, GameRunning);
}

bool WizardQuestions::RetryWhileWineRuns()
{
    return wizard::AskRetry(m_parent, WineRunning);
}

bool WizardQuestions::UseTwoWinePrefixes(const std::filesystem::path& gamePrefix,
                                         const std::filesystem::path& documentsPrefix)
{
    // The arguments fill the two %s in order, the game's prefix first, so a translation must keep
    // both placeholders. With /a and /b the text lists /a above /b.
    return wizard::Ask(m_parent, TwoWinePrefixes, wxString::FromUTF8(engine::PathToUtf8(gamePrefix)),
                       wxString::FromUTF8(engine::PathToUtf8(documentsPrefix)));
}
