#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"

// Answers D3D11CreateDevice the way Wine and Proton would: there Direct3D 11 runs
// on Vulkan, so a hardware device can be made when Vulkan offers a real GPU.
namespace engine::platform::posix
{

// HRESULTs of the device call.
inline constexpr std::int32_t D3DOk = 0;
inline constexpr std::int32_t D3DInvalidArgument = static_cast<std::int32_t>(0x80070057);  // E_INVALIDARG
inline constexpr std::int32_t D3DUnsupported = static_cast<std::int32_t>(0x887A0004);      // DXGI_ERROR_UNSUPPORTED


// Vulkan's physical device types (VkPhysicalDeviceType), by value.
enum class VulkanDeviceType : std::uint32_t
{
    Other = 0,
    IntegratedGpu = 1,
    DiscreteGpu = 2,
    VirtualGpu = 3,
    Cpu = 4,
};

// Vulkan's version word: variant, major, minor and patch packed as VK_MAKE_API_VERSION does.
constexpr std::uint32_t VulkanVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t patch = 0)
{
    return (major << 22) | (minor << 12) | patch;
}

struct VulkanDevice
{
    std::uint32_t apiVersion = 0;
    VulkanDeviceType type = VulkanDeviceType::Other;
};

// Whether any device can carry Direct3D 11: Vulkan 1.1 or later, and not a CPU.
bool HasDirect3D11CapableDevice(const std::vector<VulkanDevice>& devices);

// Whether request asks for what the device call can honour: a hardware driver
// and feature level 11_0 among the levels it accepts.
bool IsHonourableRequest(const D3D11DeviceRequest& request);

// The physical devices the Vulkan loader named loaderName reports; empty when
// the loader is missing or no instance can be made. Everything is released
// before returning.
std::optional<std::vector<VulkanDevice>> ListVulkanDevices(const char* loaderName = "libvulkan.so.1");

// The HRESULT of D3D11CreateDevice for request: E_INVALIDARG for a request it
// cannot honour, S_OK when the Vulkan loader offers a capable device,
// DXGI_ERROR_UNSUPPORTED otherwise.
std::int32_t AnswerD3D11CreateDevice(const D3D11DeviceRequest& request, const char* loaderName = "libvulkan.so.1");

} // namespace engine::platform::posix
