#pragma once
// The message centre and private conversations, with their settings entry.

#include "app/modular/declared_app_module.h"

namespace quillory::app {

AppSettingsContribution messageSettings();

class MessageAppModule final : public DeclaredAppModule {
public:
    MessageAppModule();

    std::vector<AppSettingsContribution> buildSettingsContributions(AppServiceRegistry& registry) override;
};

}  // namespace quillory::app
