#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class NotificationsAppModule final : public DeclaredAppModule {
public:
    NotificationsAppModule();
};

}  // namespace quillory::app
