#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class WalletAppModule final : public DeclaredAppModule {
public:
    WalletAppModule();
};

}  // namespace quillory::app
