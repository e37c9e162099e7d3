#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class LibraryAppModule final : public DeclaredAppModule {
public:
    LibraryAppModule();
};

}  // namespace quillory::app
