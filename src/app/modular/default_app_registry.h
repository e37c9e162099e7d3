#pragma once

#include "app/modular/app_registry.h"

#include <memory>

namespace quillory::user {
class UserAuthFeatureConfig;
}

namespace quillory::app {

// The 18 feature modules in bootstrap order, home module "library". The order
// is a dependency order: a module may use services of the modules before it.
// Without an account configuration the build's own is made.
AppRegistry buildDefaultAppRegistry(std::shared_ptr<user::UserAuthFeatureConfig> accountConfig = nullptr);

}  // namespace quillory::app
