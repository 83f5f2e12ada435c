#pragma once

#include <optional>
#include <string_view>

#include "platform/Platform.h"

namespace engine
{

// The product named in a version resource's data (a VS_VERSIONINFO block), as
// VerQueryValueW finds it: the translations listed under VarFileInfo's
// Translation are tried in order, each naming the StringFileInfo table whose key
// is its language and code page in hexadecimal (letters of either case); the
// first table holding ProductName gives the product, with its ProductVersion,
// else its FileVersion. Empty when no listed table has a ProductName. Every
// block is read within its parent's length, so nothing outside resource is read.
namespace platform::posix
{
std::optional<ProductVersion> ProductOfVersionResource(std::string_view resource);
}

} // namespace engine
