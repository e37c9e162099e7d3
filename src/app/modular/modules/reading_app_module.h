#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class ReadingAppModule final : public DeclaredAppModule {
public:
    ReadingAppModule();
};

}  // namespace quillory::app
