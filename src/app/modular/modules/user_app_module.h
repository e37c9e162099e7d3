#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class UserAppModule final : public DeclaredAppModule {
public:
    UserAppModule();
};

}  // namespace quillory::app
