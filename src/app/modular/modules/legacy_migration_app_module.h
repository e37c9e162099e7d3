#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class LegacyMigrationAppModule final : public DeclaredAppModule {
public:
    LegacyMigrationAppModule();
};

}  // namespace quillory::app
