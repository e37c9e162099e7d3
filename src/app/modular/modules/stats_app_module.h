#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class StatsAppModule final : public DeclaredAppModule {
public:
    StatsAppModule();

    // Registers no services of its own.
    bool servicesPending() const override { return false; }
};

}  // namespace quillory::app
