#include "features/user/presentation/user_account_security_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/legacy_ambrel_credentials_dialog.h"
#include "features/user/presentation/legacy_method_sheet.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_page_support.h"
#include "features/user/presentation/user_security_bindings.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shell/app_toast_service.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {
namespace {

const QString kSecurityLogTag = QStringLiteral("[UserAccountSecurityPage] ");

QString securityText(const char* key) { return l10n::textOf(QLatin1String(key)); }

QString securityValueOrDash(const std::optional<QString>& value) {
    return value && !text::isBlank(*value) ? *value : QStringLiteral("-");
}

// The message of a state error, else the error's text.
QString securityErrorText(const std::exception_ptr& error) { return describeException(error).text; }

QWidget* securityEntryCard(const UserSecurityEntry& entry, std::function<void()> onTap, QWidget* parent) {
    auto* card = new UserPageCard(QStringLiteral("user-security-entry-card-") + entry.id, parent);
    card->column()->setContentsMargins(4, 4, 4, 4);
    auto* surface = new cards::HoverCardTapSurface(16, card);
    surface->setObjectName(QStringLiteral("user-security-entry-") + entry.id);
    surface->setCursor(Qt::PointingHandCursor);
    surface->setOnTap(std::move(onTap));
    card->column()->addWidget(surface);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    const QColor ink = cards::cardTheme().scheme().onSurfaceVariant;
    auto* icon = new QLabel(surface);
    icon->setPixmap(appearance::AppIcon::icon(userPageIconNamed(entry.icon), ink, 24).pixmap(24, 24));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(userAuthLabel(entry.title, "titleMedium", surface));
    texts->addWidget(userAuthLabel(entry.description, "bodySmall", surface));
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(surface);
    chevron->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, ink, 18).pixmap(18, 18));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

UserAccountSecurityPage::UserAccountSecurityPage(UserAccountSecurityPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    const UserAuthPageFrame frame =
        buildUserAuthPageFrame(*this, QStringLiteral("user-security"), securityText("userSecurityTitle"),
                               [this] { services_.navigation.popOrGoNamed(QStringLiteral("home")); });
    // One form shows at a time; each keeps its own height.
    forms_ = new QWidget(frame.body);
    auto* formColumn = new QVBoxLayout(forms_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    frame.column->addWidget(forms_);

    restoring_ = new QWidget(forms_);
    restoring_->setObjectName(QStringLiteral("user-security-restoring"));
    auto* restoringColumn = new QVBoxLayout(restoring_);
    QLabel* restoringHint = userAuthLabel(securityText("userSessionRestoringHint"), "bodyMedium", restoring_);
    restoringHint->setAlignment(Qt::AlignCenter);
    restoringColumn->addWidget(restoringHint, 0, Qt::AlignCenter);
    formColumn->addWidget(restoring_);

    signedOut_ = new QWidget(forms_);
    signedOut_->setObjectName(QStringLiteral("user-security-signed-out"));
    auto* signedOutColumn = new QVBoxLayout(signedOut_);
    signedOutColumn->setSpacing(16);
    QLabel* description = userAuthLabel(securityText("userSecurityDescription"), "bodyMedium", signedOut_);
    description->setAlignment(Qt::AlignCenter);
    signedOutColumn->addWidget(description);
    auto* goToLogin = userAuthButton(securityText("userGoToLogin"),
                                     QStringLiteral("user-security-go-to-login"), signedOut_);
    signedOutColumn->addWidget(goToLogin, 0, Qt::AlignCenter);
    connect(goToLogin, &QPushButton::clicked, this, [this] {
        services_.navigation.push(QStringLiteral("login"),
                                  userAuthFromQuery(QStringLiteral("/user/security")));
    });
    formColumn->addWidget(signedOut_);

    signedIn_ = buildSignedInList();
    formColumn->addWidget(signedIn_);

    UserSessionNotifier* session = services_.session;
    wasBootstrapping_ = session == nullptr || session->state().status == UserSessionStatus::bootstrapping;
    if (session != nullptr) {
        connect(session, &UserSessionNotifier::changed, this, [this] { onSessionChanged(); });
        if (!wasBootstrapping_) spawnLogged(loadBindings(), kSecurityLogTag + QStringLiteral("bindings: "));
    }
    refresh();
}

QWidget* UserAccountSecurityPage::buildSignedInList() {
    auto* list = new QWidget(forms_);
    list->setObjectName(QStringLiteral("user-security-list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* info = new UserPageCard(QStringLiteral("user-security-info-card"), list);
    info->column()->addWidget(userAuthLabel(securityText("userSecurityCurrentAccount"), "titleMedium", info));
    infoBody_ = userAuthLabel(QString(), "bodyMedium", info);
    infoBody_->setObjectName(QStringLiteral("user-security-info-body"));
    info->column()->addWidget(infoBody_);
    infoCard_ = info;
    column->addWidget(info);

    emailCard_ = new UserBindingCard(
        QStringLiteral("email"), securityText("userSecurityBindEmailTitle"),
        securityText("userSecurityBindEmailDescription"),
        {.bind = [this] { spawnLogged(bindEmail(), kSecurityLogTag + QStringLiteral("bind e-mail: ")); },
         .resend =
             [this](QString value) {
                 spawnLogged(resendVerification(std::move(value)),
                             kSecurityLogTag + QStringLiteral("resend: "));
             },
         .unbind =
             [this] {
                 spawnLogged(unbind(QStringLiteral("email")), kSecurityLogTag + QStringLiteral("unbind: "));
             }},
        list);
    column->addWidget(emailCard_);
    phoneCard_ = new UserBindingCard(
        QStringLiteral("phone"), securityText("userSecurityBindPhoneTitle"),
        securityText("userSecurityBindPhoneDescription"),
        {.bind = [this] { spawnLogged(bindPhone(), kSecurityLogTag + QStringLiteral("bind phone: ")); },
         .resend = {},
         .unbind =
             [this] {
                 spawnLogged(unbind(QStringLiteral("phone")), kSecurityLogTag + QStringLiteral("unbind: "));
             }},
        list);
    column->addWidget(phoneCard_);

    for (const UserSecurityEntry& entry : services_.entries) {
        const QString route = entry.routeName;
        column->addWidget(securityEntryCard(
            entry, [this, route] { services_.navigation.push(route); }, list));
    }

    legacyLink_ = userAuthButton(securityText("migrationLegacyAccountBind"),
                                 QStringLiteral("user-security-legacy-link"), list);
    legacyLink_->setProperty("appButton", QStringLiteral("outlined"));
    legacyLink_->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::link, cards::cardTheme().scheme().primary, 20));
    column->addWidget(legacyLink_);
    connect(legacyLink_, &QPushButton::clicked, this,
            [this] { spawnLogged(linkLegacy(), kSecurityLogTag + QStringLiteral("legacy link: ")); });

    deleteButton_ = userAuthButton(securityText("userSecurityDeleteTitle"),
                                   QStringLiteral("user-security-delete"), list);
    deleteButton_->setProperty("appButton", QStringLiteral("danger"));
    deleteButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::deleteForever,
                                                     cards::cardTheme().scheme().onError, 20));
    column->addWidget(deleteButton_);
    connect(deleteButton_, &QPushButton::clicked, this,
            [this] { spawnLogged(deleteAccount(), kSecurityLogTag + QStringLiteral("delete: ")); });

    error_ = userAuthErrorLabel(QStringLiteral("user-security-error"), list);
    column->addWidget(error_);
    return list;
}

bool UserAccountSecurityPage::isBusy() const {
    return userSessionBusy(services_.session);
}

void UserAccountSecurityPage::showMessage(const QString& text) const {
    if (services_.toast) services_.toast->showInfo(text);
}

void UserAccountSecurityPage::onSessionChanged() {
    const bool bootstrapping = services_.session->state().status == UserSessionStatus::bootstrapping;
    if (wasBootstrapping_ && !bootstrapping) {
        spawnLogged(loadBindings(), kSecurityLogTag + QStringLiteral("bindings: "));
    }
    wasBootstrapping_ = bootstrapping;
    refresh();
}

void UserAccountSecurityPage::showForm(QWidget* form) {
    for (QWidget* candidate : forms_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        candidate->setVisible(candidate == form);
    }
}

void UserAccountSecurityPage::refresh() {
    const UserSessionState state =
        services_.session != nullptr ? services_.session->state() : UserSessionState{};
    if (state.status == UserSessionStatus::bootstrapping) {
        showForm(restoring_);
        return;
    }
    if (!state.isAuthenticated()) {
        showForm(signedOut_);
        return;
    }
    showForm(signedIn_);
    const UserIdentity& identity = *state.identity;
    const bool hasEmail = identity.email && !text::isBlank(*identity.email);
    const bool hasPhone = identity.phone && !text::isBlank(*identity.phone);
    infoCard_->setVisible(hasEmail || hasPhone);
    infoBody_->setText(securityValueOrDash(identity.email) + u'\n' + securityValueOrDash(identity.phone));
    const bool busy = isBusy();
    emailCard_->show(userBindingSummary(bindings_, QStringLiteral("email")), busy);
    phoneCard_->show(userBindingSummary(bindings_, QStringLiteral("phone")), busy);
    legacyLink_->setEnabled(!busy);
    deleteButton_->setEnabled(!busy);
    showUserAuthError(error_, state.errorMessage);
}

QCoro::Task<void> UserAccountSecurityPage::loadBindings() {
    const int generation = ++bindingsGeneration_;
    QPointer<UserAccountSecurityPage> self(this);
    std::optional<UserAuthBindingsSnapshot> loaded;
    try {
        QCoro::Task<UserAuthBindingsSnapshot> loading = services_.session->loadBindings();
        loaded = co_await loading;
    } catch (...) {
        // Not reported: both cards show the unbound form until a later load succeeds.
    }
    if (!self || generation != bindingsGeneration_) co_return;
    bindings_ = std::move(loaded);
    refresh();
}

QCoro::Task<void> UserAccountSecurityPage::unbind(QString provider) {
    QPointer<UserAccountSecurityPage> self(this);
    QCoro::Task<bool> asking =
        confirmUserAction(this, {.name = QStringLiteral("user-security-unbind-confirm"),
                                 .title = securityText(provider == u"phone" ? "userSecurityBindPhoneTitle"
                                                                            : "userSecurityBindEmailTitle"),
                                 .body = securityText("userSecurityUnbindConfirmBody"),
                                 .confirmText = securityText("userSecurityUnbindAction")});
    const bool confirmed = co_await asking;
    if (!confirmed || !self || services_.session == nullptr) co_return;
    std::optional<UserAuthBindingsSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<UserAuthBindingsSnapshot>> unbinding =
            services_.session->unbindProvider(provider);
        snapshot = co_await unbinding;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        const QString text = securityErrorText(failure);
        const QString lowered = text.toLower();
        if (lowered.contains(u"cannot_unbind_last_method")) {
            showMessage(securityText("userSecurityUnbindLastMethod"));
        } else if (lowered.contains(u"bind_method_disabled")) {
            showMessage(securityText("userSecurityUnbindDisabled"));
        } else {
            showMessage(text);
        }
        co_return;
    }
    if (!snapshot) {
        showMessage(securityText("userSecurityUnbindDisabled"));
        co_return;
    }
    // The answer replaces whatever load is running.
    ++bindingsGeneration_;
    bindings_ = std::move(snapshot);
    refresh();
    showMessage(securityText("userSecurityUnbindSuccess"));
}

QCoro::Task<void> UserAccountSecurityPage::bindPhone() {
    QPointer<UserAccountSecurityPage> self(this);
    QCoro::Task<bool> showing = showUserBindPhoneDialog(this, services_.session);
    const bool bound = co_await showing;
    if (bound && self) spawnLogged(loadBindings(), kSecurityLogTag + QStringLiteral("bindings: "));
}

QCoro::Task<void> UserAccountSecurityPage::bindEmail() {
    QPointer<UserAccountSecurityPage> self(this);
    QCoro::Task<bool> showing = showUserBindEmailDialog(this, services_.session);
    const bool bound = co_await showing;
    if (bound && self) spawnLogged(loadBindings(), kSecurityLogTag + QStringLiteral("bindings: "));
}

QCoro::Task<void> UserAccountSecurityPage::resendVerification(QString email) {
    if (services_.session == nullptr) co_return;
    QPointer<UserAccountSecurityPage> self(this);
    try {
        QCoro::Task<void> sending = services_.session->resendVerifyEmail(std::move(email));
        co_await sending;
    } catch (...) {
        co_return;  // not reported: the notice is simply not shown
    }
    if (self) showMessage(securityText("userSecurityVerifyEmailSent"));
}

QCoro::Task<void> UserAccountSecurityPage::linkLegacy() {
    QPointer<UserAccountSecurityPage> self(this);
    QCoro::Task<std::optional<QString>> choosing = LegacyMethodSheet::show(this);
    const std::optional<QString> method = co_await choosing;
    if (!method || !self || services_.session == nullptr) co_return;
    UserSessionNotifier* session = services_.session;
    bool linked = false;
    if (*method == u"email") {
        QCoro::Task<bool> asking = showLegacyAmbrelCredentialsDialog(
            this, [session](QString email, QString password) -> QCoro::Task<bool> {
                try {
                    QCoro::Task<bool> linking =
                        session->linkLegacyAmbrel(std::move(email), std::move(password));
                    co_return co_await linking;
                } catch (...) {
                    co_return false;
                }
            });
        linked = co_await asking;
    } else if (*method == u"wechat" || *method == u"qq") {
        try {
            QCoro::Task<bool> linking = *method == u"wechat" ? session->linkLegacyAmbrelWithWechat()
                                                             : session->linkLegacyAmbrelWithQQ();
            linked = co_await linking;
        } catch (...) {
            linked = false;
        }
    }
    if (!self) co_return;
    if (linked) {
        services_.navigation.push(QStringLiteral("legacy-migration-center"));
        co_return;
    }
    const std::optional<QString> error = session->state().errorMessage;
    if (error && !text::isBlank(*error)) showMessage(*error);
}

QCoro::Task<void> UserAccountSecurityPage::deleteAccount() {
    QPointer<UserAccountSecurityPage> self(this);
    QCoro::Task<bool> asking =
        confirmUserAction(this, {.name = QStringLiteral("user-security-delete-confirm"),
                                 .title = securityText("userSecurityDeleteTitle"),
                                 .body = securityText("userSecurityDeleteConfirmBody"),
                                 .confirmText = securityText("userSecurityDeleteTitle")});
    const bool confirmed = co_await asking;
    if (!confirmed || !self || services_.session == nullptr) co_return;
    try {
        QCoro::Task<void> deleting = services_.session->deleteAccount();
        co_await deleting;
    } catch (...) {
        co_return;  // the session's error text shows in the error line
    }
    if (!self) co_return;
    if (services_.toast) services_.toast->showSuccess(securityText("userSecurityDeleteSuccess"));
    if (services_.navigation.canPop()) services_.navigation.pop();
}

}  // namespace quillory::user

#include "moc_user_account_security_page.cpp"
