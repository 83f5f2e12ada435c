/*
 * Checks how a Direct3D 11 device request is answered from the Vulkan devices of a machine. The
 * two decisions, whether a request can be honoured and whether a device list is good enough, are
 * tested on hand-made values. The rest goes through loading a library by name: one that does not
 * exist, one that is not Vulkan, and the installed loader.
 */
#include <gtest/gtest.h>

#include "platform/posix/VulkanProbe.h"

using namespace engine;

using namespace platform::posix;
using platform::D3DDriverTypeHardware;
using platform::D3DFeatureLevel11_0;

namespace
{
constexpr const char* MissingLoader = "libvulkan-klem-test-missing.so.1";

TEST(VulkanProbe, NeedsAVulkan11DeviceThatIsNotACpu)
{
    using Type = VulkanDeviceType;
    const struct
    {
        std::vector<VulkanDevice> devices;
        bool capable;
    } cases[] = {
        {{}, false},
        {{{VulkanVersion(1, 3, 250), Type::DiscreteGpu}}, true},
        {{{VulkanVersion(1, 1), Type::IntegratedGpu}}, true},
        {{{VulkanVersion(1, 1), Type::VirtualGpu}}, true},
        {{{VulkanVersion(1, 1), Type::Other}}, true},
        {{{VulkanVersion(2, 0), Type::DiscreteGpu}}, true},
        {{{VulkanVersion(1, 0, 4095), Type::DiscreteGpu}}, false},
        {{{VulkanVersion(1, 3), Type::Cpu}}, false},
        // A variant other than 0 (Vulkan SC) is not the API Direct3D runs on.
        {{{(1u << 29) | VulkanVersion(1, 2), Type::DiscreteGpu}}, false},
        {{{VulkanVersion(1, 3), Type::Cpu}, {VulkanVersion(1, 0), Type::DiscreteGpu}}, false},
        {{{VulkanVersion(1, 3), Type::Cpu}, {VulkanVersion(1, 2), Type::IntegratedGpu}}, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HasDirect3D11CapableDevice(cases[i].devices), cases[i].capable) << "case " << i;
}

// 0xb000 has to be in the list itself: a list with just 0xb100 is refused, as is an empty one,
// while further levels beside it do no harm.
TEST(VulkanProbe, HonoursOnlyHardwareRequestsForFeatureLevel11)
{
    const struct
    {
        int driverType;
        std::vector<unsigned int> levels;
        bool honourable;
    } cases[] = {
        {D3DDriverTypeHardware, {0xb000}, true},
        {D3DDriverTypeHardware, {0xb100, 0xb000, 0xa100}, true},
        {D3DDriverTypeHardware, {0xb100}, false},
        {D3DDriverTypeHardware, {}, false},
        {0, {0xb000}, false}, // unknown
        {2, {0xb000}, false}, // reference
        {5, {0xb000}, false}, // WARP
    };
    for (const auto& c : cases)
    {
        const platform::D3D11DeviceRequest request{c.driverType, 0, c.levels, 7};
        EXPECT_EQ(IsHonourableRequest(request), c.honourable) << c.driverType << " " << c.levels.size();
        // The loader cannot be opened here, so D3DInvalidArgument shows that a bad request is
        // refused for itself, whatever the devices. A good request gets as far as the devices and
        // finds none.
        EXPECT_EQ(AnswerD3D11CreateDevice(request, MissingLoader), c.honourable ? D3DUnsupported : D3DInvalidArgument);
    }
}

TEST(VulkanProbe, MissingLoaderMeansUnsupported)
{
    EXPECT_FALSE(ListVulkanDevices(MissingLoader).has_value());
    const platform::D3D11DeviceRequest request{D3DDriverTypeHardware, 0, {D3DFeatureLevel11_0}, 7};
    EXPECT_EQ(AnswerD3D11CreateDevice(request, MissingLoader), D3DUnsupported);
}

TEST(VulkanProbe, LibraryWithoutVulkanEntryPointIsNoLoader)
{
    // The math library can be loaded but lacks the Vulkan entry point. The result is no list at
    // all, as for a loader that cannot be opened, not an empty list.
    EXPECT_FALSE(ListVulkanDevices("libm.so.6").has_value());
}

// Whatever this machine's graphics stack is, the probe runs it to the end and
// answers from the devices it reports; a machine without a GPU (at most a CPU
// rasteriser) answers DXGI_ERROR_UNSUPPORTED.
TEST(VulkanProbe, AnswersFromTheInstalledLoader)
{
    const auto devices = ListVulkanDevices();
    // No list and a list without a suitable device count the same.
    const bool capable = devices && HasDirect3D11CapableDevice(*devices);
    const platform::D3D11DeviceRequest request{D3DDriverTypeHardware, 0, {D3DFeatureLevel11_0}, 7};
    EXPECT_EQ(AnswerD3D11CreateDevice(request), capable ? D3DOk : D3DUnsupported);
}

} // namespace
