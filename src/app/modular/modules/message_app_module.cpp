#include "app/modular/modules/message_app_module.h"

namespace quillory::app {
namespace {

AppText fixedText(QString text) {
    return [text = std::move(text)] { return text; };
}

}  // namespace

// The message entries carry fixed Chinese texts, not localisation keys.
AppSettingsContribution messageSettings() {
    return AppSettingsContribution{
        QStringLiteral("message"),
        fixedText(QStringLiteral("消息")),
        {{QStringLiteral("message-center"), fixedText(QStringLiteral("消息中心")),
          fixedText(QStringLiteral("查看系统通知与私信")), appearance::AppIconRole::notificationsFilled,
          QStringLiteral("message-center")}},
        AppSettingsGroup::Modules,
        300};
}

MessageAppModule::MessageAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("message"), QStringLiteral("消息中心"), QStringLiteral("/messages"),
                      QStringLiteral("消息通知与私信中心。")},
          4,
          {{QStringLiteral("message-center"), QStringLiteral("/messages")},
           {QStringLiteral("message-private-conversation"), QStringLiteral("/messages/private/:peerId")}}) {}

std::vector<AppSettingsContribution> MessageAppModule::buildSettingsContributions(AppServiceRegistry&) {
    return {messageSettings()};
}

}  // namespace quillory::app
