#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CoverAppModule final : public DeclaredAppModule {
public:
    CoverAppModule();
};

}  // namespace quillory::app
