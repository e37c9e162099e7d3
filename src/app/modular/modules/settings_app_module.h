#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class SettingsAppModule final : public DeclaredAppModule {
public:
    SettingsAppModule();
};

}  // namespace quillory::app
