/*
 * Returns the documents directory unchanged, so staging adds no folder of its own.
 */
#include "InstallTables.h"

std::filesystem::path FolderStagingIn(const std::filesystem::path& documentsDirectory)
{
    return documentsDirectory;
}
