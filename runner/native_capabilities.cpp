/*
 * Builds the capability table by naming each entry in order with a null service, then filling in
 * deep links.
 */
#include "native_capabilities.h"

namespace quillory::host {

std::array<NativeCapability, kNativeCapabilityOrder.size()> nativeCapabilities(const HostServices& services) {
    std::array<NativeCapability, kNativeCapabilityOrder.size()> capabilities{};
    for (std::size_t i = 0; i < kNativeCapabilityOrder.size(); ++i) {
        capabilities[i] = {kNativeCapabilityOrder[i], nullptr};
    }
    // Index 0 is deep_links, which the header's static_assert holds in place.
    capabilities[0].service = services.deepLinks;
    return capabilities;
}

}  // namespace quillory::host
