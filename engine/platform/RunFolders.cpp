// The folders a run works in; the same on every system, over each system's
// own folder handle.
#include "platform/RunFolders.h"
#include "platform/ChosenFolderPaths.h"
#include "platform/OpenFoldersOfThread.h"

#include <utility>

namespace engine
{

namespace fs = std::filesystem;

namespace platform
{
namespace
{
// The folders a run keeps open below its chosen folders (and the chosen
// folders themselves). The bound keeps the handles few however deep the
// folders go.
constexpr std::size_t MostOpenFolders = 64;
} // namespace

RunFolders::RunFolders() : RunFolders(std::vector<fs::path>{}) {}

RunFolders::RunFolders(std::vector<fs::path> chosen, InUseRetry retry)
    : m_retry(std::move(retry)), m_open(std::make_unique<chosen::OpenFoldersOfRun>(MostOpenFolders))
{
    for (const auto& folder : chosen)
        m_chosen.push_back(std::make_shared<const fs::path>(chosen::NormalPath(folder)));
}

RunFolders::~RunFolders() = default;
RunFolders::RunFolders(RunFolders&&) noexcept = default;
RunFolders& RunFolders::operator=(RunFolders&&) noexcept = default;

RunFolders RunFolders::ForThread(std::size_t mostOpen) const
{
    RunFolders copy;
    copy.m_chosen = m_chosen; // the paths are shared, never changed
    copy.m_retry = m_retry;
    copy.m_open->Limit(mostOpen);
    return copy;
}

const RunFolders& RunFolders::None()
{
    static const RunFolders none;
    return none;
}

namespace chosen
{
void ForgetOpenFolders(const RunFolders& run, const fs::path& path)
{
    // Nothing is opened without chosen folders: the value of no run, which
    // threads share, is never changed.
    if (!run.Chosen().empty())
        run.OpenFolders().ForgetFolderAndBelow(path);
}
} // namespace chosen
} // namespace platform

} // namespace engine
