#include "app/modular/modules/message_app_module.h"

namespace quillory::app {

MessageAppModule::MessageAppModule()
    : DeclaredAppModule(
          AppManifest{QStringLiteral("message"), QStringLiteral("Messages"), QStringLiteral("/messages"),
                      QStringLiteral("Private messages and the message centre.")},
          4,
          {
         {QStringLiteral("message-center"), QStringLiteral("/messages")},
         {QStringLiteral("message-private-conversation"), QStringLiteral("/messages/private/:peerId")}
          }) {}

}  // namespace quillory::app
