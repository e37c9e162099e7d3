#pragma once

#include "app/modular/declared_app_module.h"

namespace quillory::app {

class OnboardingAppModule final : public DeclaredAppModule {
public:
    OnboardingAppModule();
};

}  // namespace quillory::app
