/*
 * Builds a page with a top bar, a card of text lines about the session and, under the card,
 * buttons that lead to other account pages. The constructor creates the labels once and keeps
 * pointers to them; refresh() then rewrites their texts from a copy of the session's state, once
 * at the end of construction and again on each changed signal. The page itself starts no session
 * operation: its buttons only push routes. sessionLines() reads the labels back, so it reports
 * what the last refresh() wrote.
 */
#include "features/user/presentation/user_backend_debug_page.h"

#include "core/text.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <functional>

namespace quillory::user {
namespace {

// These names are fixed English words, not localized texts. The switch has no default, so a
// compiler that warns about unhandled enumerators points here when a status is added.
QString userDebugStatusName(UserSessionStatus status) {
    switch (status) {
    case UserSessionStatus::bootstrapping: return QStringLiteral("bootstrapping");
    case UserSessionStatus::anonymous: return QStringLiteral("anonymous");
    case UserSessionStatus::authenticated: return QStringLiteral("authenticated");
    case UserSessionStatus::busy: return QStringLiteral("busy");
    case UserSessionStatus::failure: return QStringLiteral("failure");
    }
    // Reached only by a value outside the enumerators; the status line then ends after its colon
    // and space.
    return {};
}

// labelKey is a localization key, not the shown text. A key whose text is "Status", with the value
// "busy", gives "Status: busy".
QString userDebugLine(const char* labelKey, const QString& value) {
    return l10n::textOf(QLatin1String(labelKey)) + QStringLiteral(": ") + value;
}

QString userDebugFlag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// style ends up in the label's appText property. The text can be selected with the mouse, so a
// value can be copied out of the page.
QLabel* userDebugLabel(const char* style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("appText", QLatin1String(style));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

UserBackendDebugPage::UserBackendDebugPage(UserSessionNotifier* session, UserAuthNavigation navigation,
                                           std::optional<QString> from, QWidget* parent)
    : QWidget(parent), session_(session), navigation_(std::move(navigation)), from_(std::move(from)) {
    setObjectName(QStringLiteral("user-backend-debug-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Lets a stylesheet paint the page's background, which a QWidget subclass does not do by
    // itself.
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("appRole", QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 16, 0);
    auto* back = new controls::SharedAppBarBackButton(
        [this] { navigation_.popOrGoNamed(QStringLiteral("user-profile")); }, std::nullopt, 0, bar);
    back->setObjectName(QStringLiteral("user-debug-back"));
    barRow->addWidget(back, 0, Qt::AlignVCenter);
    auto* title = userDebugLabel("titleMedium", bar);
    title->setText(l10n::textOf(QStringLiteral("userAuthDebugTitle")));
    barRow->addWidget(title, 1, Qt::AlignVCenter);
    root->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the wrapping labels break their lines to fit it.
    scroll->setWidgetResizable(true);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Has no parent yet: setWidget() below hands it to the scroll area, once its layout has been
    // filled.
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("user-debug-session-card"));
    card->setProperty("appRole", QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    lines->setSpacing(6);
    auto* cardTitle = userDebugLabel("titleMedium", card);
    cardTitle->setText(l10n::textOf(QStringLiteral("userAuthDebugSessionTitle")));
    lines->addWidget(cardTitle);
    status_ = userDebugLabel("bodyMedium", card);
    authenticated_ = userDebugLabel("bodyMedium", card);
    anonymous_ = userDebugLabel("bodyMedium", card);
    displayName_ = userDebugLabel("bodyMedium", card);
    email_ = userDebugLabel("bodyMedium", card);
    // Not made by userDebugLabel: this line has no appText style and takes the scheme's error
    // colour through its palette.
    error_ = new QLabel(card);
    error_->setObjectName(QStringLiteral("user-debug-error"));
    error_->setWordWrap(true);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
    error_->setPalette(errorPalette);
    // This is the order on screen. sessionLines() walks the same list, so a new line has to be
    // added in both places.
    for (QLabel* line : {status_, authenticated_, anonymous_, displayName_, email_, error_}) lines->addWidget(line);
    column->addWidget(card);

    // Runs only inside this constructor, where the captured body and column are still valid. With
    // the page as context object, the click handlers end together with it.
    const auto addButton = [this, body, column](const char* labelKey, const QString& name, bool filled,
                                                std::function<void()> action) {
        auto* button = userAuthButton(l10n::textOf(QLatin1String(labelKey)), name, body);
        button->setMinimumHeight(44);
        if (!filled) button->setProperty("appButton", QStringLiteral("outlined"));
        connect(button, &QPushButton::clicked, this, std::move(action));
        column->addWidget(button);
    };
    // from_ travels on to sign-in and registration as a query; the password-reset and profile
    // routes are pushed without it.
    addButton("userLoginTitle", QStringLiteral("user-debug-login"), true,
              [this] { navigation_.push(QStringLiteral("user-login"), userAuthFromQuery(from_)); });
    addButton("userRegisterTitle", QStringLiteral("user-debug-register"), false,
              [this] { navigation_.push(QStringLiteral("user-register"), userAuthFromQuery(from_)); });
    addButton("userForgotPasswordTitle", QStringLiteral("user-debug-forgot-password"), false,
              [this] { navigation_.push(QStringLiteral("user-forgot-password")); });
    addButton("userProfileTitle", QStringLiteral("user-debug-profile"), false,
              [this] { navigation_.push(QStringLiteral("user-profile")); });
    column->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // The connection ends with the page, its context object. Without a session nothing triggers a
    // later refresh(), and the page keeps the state written below.
    if (session_ != nullptr) connect(session_, &UserSessionNotifier::changed, this, [this] { refresh(); });
    refresh();
}

QStringList UserBackendDebugPage::sessionLines() const {
    QStringList shown;
    // isHidden() tests the label's own flag. isVisible() would also be false while the page itself
    // is not on screen, and the list would then come back empty.
    for (const QLabel* line : {status_, authenticated_, anonymous_, displayName_, email_, error_}) {
        if (!line->isHidden()) shown.append(line->text());
    }
    return shown;
}

void UserBackendDebugPage::refresh() {
    // Held by value, so the identity reference below stays valid for the whole method. Without a
    // session, the notifier's static build() supplies the state.
    const UserSessionState state = session_ != nullptr ? session_->state() : UserSessionNotifier::build();
    const std::optional<UserIdentity>& identity = state.identity;
    // A missing value and an empty one look alike: both give "-".
    const auto valueOrDash = [](const std::optional<QString>& value) {
        return value && !value->isEmpty() ? *value : QStringLiteral("-");
    };
    status_->setText(userDebugLine("userAuthDebugStatusLabel", userDebugStatusName(state.status)));
    authenticated_->setText(userDebugLine("userAuthDebugAuthenticatedLabel", userDebugFlag(state.isAuthenticated())));
    // Needs an identity that is present and of the anonymous kind; with no identity at all the
    // line reads "false".
    anonymous_->setText(userDebugLine("userAuthDebugAnonymousLabel",
                                      userDebugFlag(identity && identity->kind == UserIdentityKind::anonymous)));
    displayName_->setText(userDebugLine("userAuthDebugDisplayNameLabel",
                                        valueOrDash(identity ? std::optional<QString>(identity->displayName)
                                                             : std::nullopt)));
    email_->setText(userDebugLine("userAuthDebugEmailLabel", valueOrDash(identity ? identity->email : std::nullopt)));
    // A blank message counts as none. Hiding the label is also what leaves it out of
    // sessionLines().
    const bool hasError = state.errorMessage && !text::isBlank(*state.errorMessage);
    error_->setVisible(hasError);
    error_->setText(hasError ? *state.errorMessage : QString());
}

}  // namespace quillory::user

#include "moc_user_backend_debug_page.cpp"
