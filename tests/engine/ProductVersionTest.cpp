// The product a DLL's version resource names, read by the system's own form
// of the platform (the PE reader on Linux, the version functions on Windows)
// from DLLs that mingw-w64's windres gave a version resource.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PeBuilder.h"
#include "TempDir.h"
#include "VersionedDlls.h"
#include "platform/Platform.h"

using namespace engine;

namespace fs = std::filesystem;

namespace
{
struct Expected
{
    const char* dll;
    std::optional<platform::ProductVersion> product;
};

TEST(ProductVersionTest, TheFirstListedTranslationWithAProductNameGivesProductAndVersion)
{
    if (!VersionedDll("other-overlay"))
        GTEST_SKIP() << "the versioned test DLLs are built with mingw-w64, which this build did not find";
    const std::vector<Expected> cases = {
        {"other-overlay", platform::ProductVersion{"Other Overlay", "5.9.2"}}, // ProductVersion before FileVersion
        {"klem-earlier", platform::ProductVersion{"Klem", "1.2"}},
        {"frame-limiter", platform::ProductVersion{"Frame Limiter", "2.0.1"}}, // FileVersion alone; key in capitals
        {"unlisted-table", std::nullopt},
    };
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.dll);
        const auto product = platform::FileSystem().ReadProductVersion(*VersionedDll(expected.dll));
        ASSERT_EQ(product.has_value(), expected.product.has_value());
        if (product)
        {
            EXPECT_EQ(product->productName, expected.product->productName);
            EXPECT_EQ(product->version, expected.product->version);
        }
    }
}

TEST(ProductVersionTest, FilesWithoutAVersionResourceNameNoProduct)
{
    const TempDir temp;
    const PeBuilder plain({"D3D11CreateDevice"});
    WriteFile(temp / "plain.dll", std::string(plain.bytes.begin(), plain.bytes.end()));
    WriteFile(temp / "text.dll", "not a DLL at all");
    fs::create_directory(temp / "folder.dll");
    for (const char* const name : {"plain.dll", "text.dll", "folder.dll", "missing.dll"})
        EXPECT_FALSE(platform::FileSystem().ReadProductVersion(temp / name)) << name;
}
} // namespace

#ifndef _WIN32
namespace
{
// Wine's own DLLs, whose resources Wine's tools wrote, name Wine as their product.
TEST(ProductVersionTest, WinesOwnDllsNameWine)
{
    const fs::path folder = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
    if (!fs::exists(folder / "d3d11.dll"))
        GTEST_SKIP() << "Wine's 64-bit DLLs are not installed in " << folder;
    for (const char* const name : {"d3d11.dll", "version.dll"})
    {
        const auto product = platform::FileSystem().ReadProductVersion(folder / name);
        ASSERT_TRUE(product) << name;
        EXPECT_EQ(product->productName, "Wine") << name;
        EXPECT_FALSE(product->version.empty()) << name;
    }
}
} // namespace
#endif
