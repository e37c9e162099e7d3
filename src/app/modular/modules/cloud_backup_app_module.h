#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class CloudBackupAppModule final : public DeclaredAppModule {
public:
    CloudBackupAppModule();
};

}  // namespace quillory::app
