#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class GrowthAppModule final : public DeclaredAppModule {
public:
    GrowthAppModule();
};

}  // namespace quillory::app
