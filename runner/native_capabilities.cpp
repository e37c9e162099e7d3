#include "native_capabilities.h"

namespace quillory::host {

std::array<NativeCapability, kNativeCapabilityOrder.size()> nativeCapabilities() {
    // The application library serves these through Qt in the same process; the
    // host has no service of its own for any of them yet.
    std::array<NativeCapability, kNativeCapabilityOrder.size()> capabilities{};
    for (std::size_t i = 0; i < kNativeCapabilityOrder.size(); ++i) {
        capabilities[i] = {kNativeCapabilityOrder[i], nullptr};
    }
    return capabilities;
}

}  // namespace quillory::host
