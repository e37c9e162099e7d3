#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CallForWorksAppModule final : public DeclaredAppModule {
public:
    CallForWorksAppModule();
};

}  // namespace quillory::app
