#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class StatsAppModule final : public DeclaredAppModule {
public:
    StatsAppModule();
};

}  // namespace quillory::app
