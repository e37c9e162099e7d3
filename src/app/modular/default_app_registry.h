#pragma once

#include "app/modular/app_registry.h"

namespace quillory::app {

// The 18 feature modules in bootstrap order, home module "library". The order
// is a dependency order: a module may use services of the modules before it.
AppRegistry buildDefaultAppRegistry();

}  // namespace quillory::app
