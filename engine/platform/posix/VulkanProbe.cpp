#include "platform/posix/VulkanProbe.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <type_traits>

// Only the loader's entry points are used, reached through dlopen: the
// program must start on machines without Vulkan.
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan.h>

namespace engine::platform::posix
{
namespace
{
// The header restates these values without including Vulkan's own; the cast in DescribeDevices and
// the version comparison hold only while both sides agree.
static_assert(VulkanVersion(1, 1) == VK_API_VERSION_1_1);
static_assert(static_cast<std::uint32_t>(VulkanDeviceType::Other) == VK_PHYSICAL_DEVICE_TYPE_OTHER);
static_assert(static_cast<std::uint32_t>(VulkanDeviceType::IntegratedGpu) == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU);
static_assert(static_cast<std::uint32_t>(VulkanDeviceType::DiscreteGpu) == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU);
static_assert(static_cast<std::uint32_t>(VulkanDeviceType::VirtualGpu) == VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU);
static_assert(static_cast<std::uint32_t>(VulkanDeviceType::Cpu) == VK_PHYSICAL_DEVICE_TYPE_CPU);

struct LibraryCloser
{
    void operator()(void* library) const { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

class InstanceDestroyer
{
public:
    // The destroy function is known only at run time, so the deleter carries it. The null default
    // goes with an empty Instance, for which unique_ptr never calls its deleter.
    explicit InstanceDestroyer(PFN_vkDestroyInstance destroy = nullptr) : m_destroy(destroy) {}
    void operator()(VkInstance instance) const { m_destroy(instance, nullptr); }

private:
    PFN_vkDestroyInstance m_destroy;
};
using Instance = std::unique_ptr<std::remove_pointer_t<VkInstance>, InstanceDestroyer>;

template <typename Function>
Function InstanceFunction(PFN_vkGetInstanceProcAddr getProcAddr, VkInstance instance, const char* name)
{
    return reinterpret_cast<Function>(getProcAddr(instance, name));
}

// An instance asking for Vulkan 1.1, the least that Direct3D 11 on Vulkan needs.
Instance CreateInstance(PFN_vkGetInstanceProcAddr getProcAddr)
{
    // Looked up with a null instance, since none exists yet; the instance's own functions are
    // looked up through it afterwards.
    const auto create = InstanceFunction<PFN_vkCreateInstance>(getProcAddr, nullptr, "vkCreateInstance");
    if (!create)
        return Instance();
    VkApplicationInfo application{};
    application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    application.pApplicationName = "KLEM Installer";
    application.apiVersion = VK_API_VERSION_1_1;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &application;

    VkInstance instance = VK_NULL_HANDLE;
    if (create(&info, nullptr, &instance) != VK_SUCCESS || instance == VK_NULL_HANDLE)
        return Instance();
    const auto destroy = InstanceFunction<PFN_vkDestroyInstance>(getProcAddr, instance, "vkDestroyInstance");
    if (!destroy)
        return Instance(); // cannot happen with a working loader; leaking beats crashing
    return Instance(instance, InstanceDestroyer(destroy));
}

std::optional<std::vector<VulkanDevice>> DescribeDevices(PFN_vkGetInstanceProcAddr getProcAddr, VkInstance instance)
{
    const auto enumerate =
        InstanceFunction<PFN_vkEnumeratePhysicalDevices>(getProcAddr, instance, "vkEnumeratePhysicalDevices");
    const auto properties =
        InstanceFunction<PFN_vkGetPhysicalDeviceProperties>(getProcAddr, instance, "vkGetPhysicalDeviceProperties");
    std::uint32_t count = 0;
    // With a null array the call only writes the number of devices to count.
    if (!enumerate || !properties || enumerate(instance, &count, nullptr) != VK_SUCCESS)
        return std::nullopt;
    std::vector<VkPhysicalDevice> handles(count);
    // Here count goes in as the capacity and comes back as the number written. VK_INCOMPLETE means
    // more devices exist than fitted, and those that did are still usable.
    const VkResult listed = enumerate(instance, &count, handles.data());
    if (listed != VK_SUCCESS && listed != VK_INCOMPLETE)
        return std::nullopt;
    // If 3 were counted but 2 written, the third handle would be null and must not reach the
    // properties call.
    handles.resize(count);

    std::vector<VulkanDevice> devices;
    for (const auto handle : handles)
    {
        VkPhysicalDeviceProperties description{};
        properties(handle, &description);
        devices.push_back({description.apiVersion, static_cast<VulkanDeviceType>(description.deviceType)});
    }
    return devices;
}

} // namespace

bool HasDirect3D11CapableDevice(const std::vector<VulkanDevice>& devices)
{
    return std::any_of(devices.begin(), devices.end(), [](const VulkanDevice& device) {
        // A non-zero variant (the top three bits) is not core Vulkan at all.
        const bool coreVulkan = (device.apiVersion >> 29) == 0;
        // The packed words compare in version order: 1.1.0 is 4194304 + 4096 = 4198400, while
        // 1.0.300 is 4194604 and falls short. Variant 1 alone adds 536870912 and would pass this
        // comparison, hence the separate test.
        return coreVulkan && device.apiVersion >= VulkanVersion(1, 1) && device.type != VulkanDeviceType::Cpu;
    });
}

bool IsHonourableRequest(const D3D11DeviceRequest& request)
{
    const auto& levels = request.featureLevels;
    // An empty list of levels fails, as does one naming only other levels.
    return request.driverType == D3DDriverTypeHardware &&
           std::find(levels.begin(), levels.end(), D3DFeatureLevel11_0) != levels.end();
}

std::optional<std::vector<VulkanDevice>> ListVulkanDevices(const char* loaderName)
{
    const Library library(dlopen(loaderName, RTLD_NOW | RTLD_LOCAL));
    if (!library)
        return std::nullopt;
    const auto getProcAddr =
        reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(library.get(), "vkGetInstanceProcAddr"));
    if (!getProcAddr)
        return std::nullopt;
    // Declared after library so that it is destroyed first: vkDestroyInstance is code reached
    // through the loader, which must still be open then.
    const Instance instance = CreateInstance(getProcAddr);
    if (!instance)
        return std::nullopt;
    return DescribeDevices(getProcAddr, instance.get());
}

std::int32_t AnswerD3D11CreateDevice(const D3D11DeviceRequest& request, const char* loaderName)
{
    if (!IsHonourableRequest(request))
        return D3DInvalidArgument;
    const auto devices = ListVulkanDevices(loaderName);
    // Testing devices first keeps an absent list from being dereferenced.
    return devices && HasDirect3D11CapableDevice(*devices) ? D3DOk : D3DUnsupported;
}

} // namespace engine::platform::posix
