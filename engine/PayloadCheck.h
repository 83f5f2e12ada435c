#pragma once

#include <filesystem>

// Checks, before anything is copied, that the payload below directory holds
// every entry the install tables copy (optional ones may be absent) and that
// nothing in it is a link, a device, a socket or a pipe: copying such an entry
// would copy whatever it leads to. Raises InstallError naming the entry.
void CheckPayload(const std::filesystem::path& directory);
