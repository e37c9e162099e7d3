#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class InviteAppModule final : public DeclaredAppModule {
public:
    InviteAppModule();
};

}  // namespace quillory::app
