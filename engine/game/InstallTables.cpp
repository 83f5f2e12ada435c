/*
 * Returns the given documents directory unchanged, creating and checking nothing.
 */
#include "game/InstallTables.h"

namespace engine
{

std::filesystem::path FolderStagingIn(const std::filesystem::path& documentsDirectory)
{
    return documentsDirectory;
}

} // namespace engine
