#pragma once
// The bootstrap step "shell-services": the services every screen may use,
// registered before any feature module.

#include "app/platform/platform_profile.h"

#include <QCoroTask>

#include <memory>

namespace quillory::app {

class AppServiceRegistry;

// Registers the platform profile and, on a desktop build, the work route cache.
QCoro::Task<void> registerShellServices(std::shared_ptr<AppServiceRegistry> registry, PlatformProfile profile);

}  // namespace quillory::app
