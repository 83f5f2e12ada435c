#pragma once

#include "WizardMessages.h"
#include "procedures/PreRunSteps.h"

// What a wizard says about the directories it works on.
struct DirectoryMessages
{
    wizard::Message gameNotFound;       // detection found no game directory
    wizard::Message documentsNotFound;  // detection found no documents directory
    wizard::Message gameInvalid;        // a picked game directory does not look like one: take it anyway?
    wizard::Message documentsInvalid;   // the same for the documents directory
    wizard::Message directoriesMissing; // Next with a field left empty
    wizard::Message confirmRun;         // the last question before the run
};

// The steps' questions as a wizard asks them: in message windows over
// parent, in the wizard's own words.
class WizardQuestions : public engine::PreRunQuestions
{
public:
    WizardQuestions(wxWindow* parent, const DirectoryMessages& messages) : m_parent(parent), m_messages(messages) {}

    void PayloadMissing(const std::filesystem::path& payloadDirectory) override;
    void CheckFailed(const std::exception& failure) override;
    bool InstallWithoutDirect3D11() override;
    void DirectoryNotFound(engine::ModDirectory directory) override;
    bool UseDoubtfulDirectory(engine::ModDirectory directory, const std::filesystem::path& path) override;
    bool RetryWhileGameRuns() override;
    bool RetryWhileWineRuns() override;
    bool UseTwoWinePrefixes(const std::filesystem::path& gamePrefix,
                            const std::filesystem::path& documentsPrefix) override;

private:
    wxWindow* const m_parent;
    const DirectoryMessages& m_messages;
};
