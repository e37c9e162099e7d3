#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CommunityAppModule final : public DeclaredAppModule {
public:
    CommunityAppModule();
};

}  // namespace quillory::app
