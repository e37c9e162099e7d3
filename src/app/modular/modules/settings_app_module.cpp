#include "app/modular/modules/settings_app_module.h"

namespace quillory::app {

SettingsAppModule::SettingsAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("/settings"),
                      QStringLiteral("Preferences, updates and data management.")},
          4,
          {
         {QStringLiteral("settings"), QStringLiteral("/settings")},
         {QStringLiteral("settings-group"), QStringLiteral("/settings/group/:groupId")},
         {QStringLiteral("ai-prompt"), QStringLiteral("/settings/ai-prompt")},
         {QStringLiteral("settings-about-help"), QStringLiteral("/settings/about/help")},
         {QStringLiteral("settings-about-share"), QStringLiteral("/settings/about/share")},
         {QStringLiteral("settings-about-feedback-reward"), QStringLiteral("/settings/about/feedback-reward")},
         {QStringLiteral("settings-about-creative-tools"), QStringLiteral("/settings/about/creative-tools")},
         {QStringLiteral("settings-about-feedback"), QStringLiteral("/settings/about/feedback")},
         {QStringLiteral("settings-about-contact"), QStringLiteral("/settings/about/contact")},
         {QStringLiteral("settings-about-terms"), QStringLiteral("/settings/about/terms")},
         {QStringLiteral("settings-about-changelog"), QStringLiteral("/settings/about/changelog")},
         {QStringLiteral("settings-about-us"), QStringLiteral("/settings/about/about-us")}
          }) {}

}  // namespace quillory::app
