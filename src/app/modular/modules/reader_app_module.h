#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class ReaderAppModule final : public DeclaredAppModule {
public:
    ReaderAppModule();
};

}  // namespace quillory::app
