#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class MessageAppModule final : public DeclaredAppModule {
public:
    MessageAppModule();
};

}  // namespace quillory::app
