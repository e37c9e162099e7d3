/*
 * Resolves the invitation code as soon as the page is built and leaves for another location, or
 * shows a message with retry. resolveAndRoute() makes every decision; the constructor, the retry
 * button and sessionChanged() each start it afresh through startResolve(). If the session is still
 * being restored when the answer arrives, the run ends with waiting_ set and the listener starts
 * the next one. Each finished run passes through showError() or leave(), which emit settled().
 */
#include "features/invite/presentation/invite_entry_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

namespace quillory::invite {
namespace {

// Percent-encodes everything but letters, digits and "-._~", so an id such as "a/b" becomes
// "a%2Fb" and stays one path segment.
QString queryEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

InviteEntryPage::InviteEntryPage(InvitePageServices services, QString code, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), code_(std::move(code)) {
    setObjectName(QStringLiteral("invite-entry-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createInviteAppBar(QStringLiteral("invite-entry"),
                                         l10n::AppLocalizations::of().inviteShareTitle(), services_.navigator));
    body_ = new QStackedWidget;
    auto* resolving = new QWidget;
    resolving->setObjectName(QStringLiteral("invite-entry-resolving"));
    auto* resolvingLayout = new QVBoxLayout(resolving);
    resolvingLayout->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    // Index 0 of the stack; the failure page added below is index 1. showError() and the retry
    // button switch by these numbers, so the order of adding matters.
    body_->addWidget(resolving);

    const bool zh = inviteLanguageIsZh();
    auto* failed = new QWidget;
    failed->setObjectName(QStringLiteral("invite-entry-error"));
    auto* failedLayout = new QVBoxLayout(failed);
    failedLayout->setContentsMargins(24, 24, 24, 24);
    failedLayout->setSpacing(16);
    failedLayout->addStretch(1);
    message_ = inviteLabel(QString(), "bodyLarge", QStringLiteral("invite-entry-message"));
    message_->setAlignment(Qt::AlignCenter);
    failedLayout->addWidget(message_);
    auto* retry = new QPushButton(inviteText(zh, QStringLiteral("Retry"), QStringLiteral("重新验证")));
    retry->setObjectName(QStringLiteral("invite-entry-retry"));
    retry->setMinimumWidth(180);
    connect(retry, &QPushButton::clicked, this, [this] {
        error_ = Error::none;
        body_->setCurrentIndex(0);
        startResolve();
    });
    failedLayout->addWidget(retry, 0, Qt::AlignCenter);
    auto* home = new QPushButton(inviteText(zh, QStringLiteral("Go to home"), QStringLiteral("先逛逛首页")));
    home->setObjectName(QStringLiteral("invite-entry-home"));
    home->setFlat(true);
    connect(home, &QPushButton::clicked, this, [this] { leave(QStringLiteral("/home")); });
    failedLayout->addWidget(home, 0, Qt::AlignCenter);
    failedLayout->addStretch(1);
    body_->addWidget(failed);
    column->addWidget(body_, 1);

    if (services_.session) listener_ = services_.session->addListener([this] { sessionChanged(); });
    startResolve();
}

InviteEntryPage::~InviteEntryPage() {
    // The listener holds a bare this, so it must be gone before the page is; 0 means none was
    // registered.
    if (services_.session && listener_ != 0) services_.session->removeListener(listener_);
}

void InviteEntryPage::startResolve() {
    spawnLogged(resolveAndRoute(), QStringLiteral("[InviteEntryPage] resolve failed: "));
}

void InviteEntryPage::sessionChanged() {
    // Session changes matter only to a run that stopped to wait. waiting_ is cleared before the
    // restart because the new run may set it again.
    if (!waiting_ || services_.session->isRestoring()) return;
    waiting_ = false;
    startResolve();
}

// The wording is picked for the language at this moment, while the button texts keep the one from
// construction. Whatever is not network gets the invalid wording.
void InviteEntryPage::showError(Error error) {
    error_ = error;
    const bool zh = inviteLanguageIsZh();
    message_->setText(error == Error::network
                          ? inviteText(zh, QStringLiteral("Unable to verify this invitation. Check your connection and retry."),
                                       QStringLiteral("邀请码暂时无法验证，请检查网络后重试。"))
                          : inviteText(zh, QStringLiteral("This invitation is invalid or disabled."),
                                       QStringLiteral("邀请码无效或已停用。")));
    body_->setCurrentIndex(1);
    Q_EMIT settled();
}

void InviteEntryPage::leave(const QString& location) {
    if (services_.replace) services_.replace(location);
    Q_EMIT settled();
}

QCoro::Task<void> InviteEntryPage::resolveAndRoute() {
    // The page can be destroyed during a request, so self is tested after each wait before a
    // member is touched.
    QPointer<InviteEntryPage> self(this);
    // Upper case is used from here on for the request, the stored code and the links: "ab12"
    // becomes "AB12".
    const QString code = text::trimmed(code_).toUpper();
    std::optional<InviteResolveData> result;
    // An empty code sends no request; result stays unset and the run ends in the invalid message
    // below.
    if (!code.isEmpty()) {
        try {
            QCoro::Task<InviteResolveData> resolving = services_.repository->resolveInvite(code);
            result = co_await resolving;
        } catch (...) {
            // Whatever the request throws counts as a network failure, as the code itself has not
            // been judged.
            if (!self.isNull()) showError(Error::network);
            co_return;
        }
    }
    if (self.isNull()) co_return;
    // The answer is discarded here, and sessionChanged() resolves the code again. Routing now
    // could treat a signed-in user as signed out.
    if (services_.session->isRestoring()) {
        waiting_ = true;
        co_return;
    }
    if (!result || !result->valid) {
        showError(Error::invalid);
        co_return;
    }
    const QString communityId = text::trimmed(result->communityId.value_or(QString()));
    // A community result with a blank id does not match and goes on as a personal invitation.
    if (result->kind == u"community" && !communityId.isEmpty()) {
        if (!services_.session->isAuthenticated()) services_.pending->save(code);
        // For id "c1" and code "AB12" this gives "/community/c1?inviteCode=AB12&invite=AB12".
        leave(QStringLiteral("/community/") + queryEncoded(communityId) + QStringLiteral("?inviteCode=") +
              queryEncoded(code) + QStringLiteral("&invite=") + queryEncoded(code));
        co_return;
    }
    if (services_.session->isAuthenticated()) {
        if (const std::optional<QString> token = services_.session->usableToken()) {
            try {
                // Stored before the first request, so a failed fetch or bind, or the page closing
                // in between, leaves the code in the store.
                services_.pending->save(code);
                QCoro::Task<InviteMeData> fetching = services_.repository->fetchInviteMe(*token);
                const InviteMeData me = co_await fetching;
                if (self.isNull()) co_return;
                // An inviter already set is kept; no second bind is sent.
                if (!me.inviter) {
                    QCoro::Task<InviteMeData> binding =
                        services_.repository->setInviter(*token, code, QStringLiteral("deep_link"));
                    co_await binding;
                    if (self.isNull()) co_return;
                }
                // Reached after a successful bind and also when an inviter was there before: in
                // both cases this code has nothing left to do.
                services_.pending->clearIfMatches(code);
            } catch (const std::exception& error) {
                if (self.isNull()) co_return;
                // The code stays pending for the centre or the binder.
                qDebug().noquote() << "[InviteEntryPage] binding deferred: " << QString::fromUtf8(error.what());
            }
            if (self.isNull()) co_return;
        }
        // The invite centre opens whether the binding worked or was deferred.
        leave(QStringLiteral("/invite"));
        co_return;
    }
    // Signed out: the code is kept for later binding, and the user goes on to the home page.
    services_.pending->save(code);
    leave(QStringLiteral("/home"));
}

}  // namespace quillory::invite

#include "moc_invite_entry_page.cpp"
