#pragma once
// The reader's routes, and the reading-state store that the reader and the
// chapter editor share: made over the workspace repository's database when
// nothing registered one before.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class ReaderAppModule final : public DeclaredAppModule {
public:
    ReaderAppModule();

    QCoro::Task<void> registerServices(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
