#pragma once
// What the invitation pages share: their services, the app bar, labels and
// icons in the theme's colours, the language choice of their built-in texts,
// the server codes a binding failure is shown as, and the reward rule rows.

#include "features/invite/domain/invite_models.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon_role.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QLabel;
class QToolButton;
class QWidget;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::invite {

class InviteRepository;
class InviteSession;
class PendingPersonalInviteStore;

struct InvitePageServices {
    std::shared_ptr<InviteRepository> repository;
    std::shared_ptr<InviteSession> session;
    std::shared_ptr<PendingPersonalInviteStore> pending;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters,
                       const QList<std::pair<QString, QString>>& queryParameters)>
        push;
    // Puts the location in the page's place.
    std::function<void(const QString& location)> replace;
    // Going back; none hides the back arrow.
    std::function<app::AppNavigator*()> navigator;
    // One short notice at the bottom of the window.
    std::function<void(const QString& text)> snack;
};

// The application language's code is exactly "zh" / begins with "zh".
bool inviteLanguageIsZh();
bool inviteLanguageStartsWithZh();
inline QString inviteText(bool chinese, const QString& english, const QString& zh) { return chinese ? zh : english; }

// The failure's text: an AppError's message, else what().
QString inviteFailureText(const std::exception_ptr& error);
// A binding failure as shown under the code field.
QString mapInviterError(const QString& failureText);

// "register", "first_publish" and "first_payment" by their texts; any other key as it stands.
QString inviteRewardEventLabel(const QString& key);
// The policy's rule rows in its order, then the cap row when the register cap is above 0.
QWidget* createInviteRewardRuleRows(const InviteRewardPolicy& policy);

QColor inviteColour(QColor appearance::AppColorScheme::*role);
QLabel* inviteLabel(const QString& text, const char* style, const QString& objectName = {});
QLabel* inviteErrorLabel(const QString& text, const QString& objectName);
QLabel* inviteIcon(appearance::AppIconRole role, const QColor& colour, int side = 24);

// Back arrow (when the navigator can pop), the title and, with refresh, a
// refresh button placed into *refresh.
QWidget* createInviteAppBar(const QString& objectPrefix, const QString& title,
                            const std::function<app::AppNavigator*()>& navigator, QToolButton** refresh = nullptr);

}  // namespace quillory::invite
