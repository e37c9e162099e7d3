#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class DesktopAppModule final : public DeclaredAppModule {
public:
    DesktopAppModule();
};

}  // namespace quillory::app
