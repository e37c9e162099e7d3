#pragma once
// The pages of the message module's two routes, built over the registry's
// message services, the session and the shell.

class QWidget;

namespace quillory::app {

struct AppRouteBuildContext;

QWidget* buildMessageCenterRoute(const AppRouteBuildContext& context);
QWidget* buildPrivateConversationRoute(const AppRouteBuildContext& context);

}  // namespace quillory::app
