/*
 * Switches between a sign-in gate and three message tabs, and ties the tabs to the shared unread
 * state. The constructor builds both bodies, with empty placeholders for the tabs; showBody picks
 * a body from the session, and showTab replaces a placeholder on first use. Unread changes flow
 * from the notifier to the dots. Marking all read raises one revision number, which is handed to
 * the tabs that exist, then announced by a signal.
 */
#include "features/message/presentation/message_center_page.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/presentation/message_center_tab_bar.h"
#include "features/message/presentation/message_list_tab.h"
#include "features/message/presentation/message_private_tab.h"
#include "features/message/presentation/message_state_panel.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::message {
namespace {

// The values are the positions of the two bodies in body_, so the gate has to be added before the
// tabs.
enum CentreBody { GateBody, TabsBody };

// Indexed by tab position. The labels, the counts in showUnread and the branches of showTab use
// the same order, so a change to one must be made in all.
constexpr MessageType kTabKinds[] = {MessageType::Trend, MessageType::Notification, MessageType::Private};

}  // namespace

MessageCenterPage::MessageCenterPage(MessageScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("message-center-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new controls::SharedPageAppBar(QStringLiteral("message"), texts.messageCenterTitle(),
                                               [navigator = services_.navigator] { return app::popActionOf(navigator); });
    doneAll_ = bar->addAction(QStringLiteral("message-mark-all-read"), int(appearance::AppIconRole::doneAll),
                              texts.messageMarkAllRead(),
                              [this] { spawnReported(markAllRead(), QStringLiteral("message-mark-all")); });
    column->addWidget(bar);

    body_ = new QStackedWidget;
    auto* gate = new MessageStatePanel(QStringLiteral("message-login-gate"));
    gate->show(l10n::textOf(QStringLiteral("messageLoginGateTitle")),
               l10n::textOf(QStringLiteral("messageLoginGateDescription")) + QStringLiteral("\n\n") +
                   texts.userContinueAsGuest(),
               texts.userGoToLogin(), [this] {
                   services_.open(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), QStringLiteral("/messages")}});
               });
    gate->button()->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::login, QPalette::ButtonText));
    gate->button()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty alignment lets the layout stretch the button across its cell instead of holding it
    // at its preferred width.
    gate->layout()->setAlignment(gate->button(), Qt::Alignment());
    body_->addWidget(messageCentredColumn(gate));

    auto* tabsArea = new QWidget;
    auto* tabsColumn = new QVBoxLayout(tabsArea);
    tabsColumn->setContentsMargins(0, 0, 0, 0);
    tabsColumn->setSpacing(0);
    tabs_ = new MessageCenterTabBar({texts.messageTrendTab(), texts.messageSystemTab(), texts.messagePrivateTab()});
    tabsColumn->addWidget(tabs_);
    views_ = new QStackedWidget;
    // Placeholders hold the three positions, so the tabs can be made in any order without shifting
    // one another.
    for (int i = 0; i < 3; ++i) views_->addWidget(new QWidget);
    tabsColumn->addWidget(views_, 1);
    body_->addWidget(tabsArea);
    column->addWidget(body_, 1);
    // QTabBar makes its first tab current while the tabs are being added, before this connection
    // exists. The first view is therefore made by showBody at the end of the constructor.
    connect(tabs_, &QTabBar::currentChanged, this, &MessageCenterPage::showTab);
    if (!services_.unread.isNull()) {
        connect(services_.unread, &MessageUnreadNotifier::changed, this, &MessageCenterPage::showUnread);
        // The signal reports later changes only, so the value that already stands is applied by
        // hand.
        showUnread(services_.unread->value());
    }
    showBody();
}

// Index 2 gives null as well, since the private tab has a type and a getter of its own.
MessageListTab* MessageCenterPage::listTab(int index) const {
    return index == 0 ? trend_ : index == 1 ? system_ : nullptr;
}

void MessageCenterPage::sessionChanged() { showBody(); }

void MessageCenterPage::showBody() {
    const bool signedIn = services_.isSignedIn();
    doneAll_->setVisible(signedIn);
    body_->setCurrentIndex(signedIn ? TabsBody : GateBody);
    if (signedIn) showTab(tabs_->currentIndex());
}

void MessageCenterPage::showTab(int index) {
    // QTabBar reports -1 when it has no current tab.
    if (index < 0 || index > 2) return;
    views_->setCurrentIndex(index);
    // A tab starts loading as soon as it is made, so none is made for a signed-out user; showBody
    // calls again after sign-in.
    if (!services_.isSignedIn()) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QWidget* made = nullptr;
    if (index == 0 && trend_ == nullptr) {
        // A tab made late receives the current revision, so it starts level with those that were
        // raised earlier.
        made = trend_ = new MessageListTab(MessageType::Trend, services_, revision_, texts.messageTrendEmpty());
    } else if (index == 1 && system_ == nullptr) {
        made = system_ = new MessageListTab(MessageType::Notification, services_, revision_, texts.messageSystemEmpty());
    } else if (index == 2 && private_ == nullptr) {
        made = private_ = new MessagePrivateTab(services_, revision_);
    }
    if (made == nullptr) return;
    QWidget* placeholder = views_->widget(index);
    // For index 1, inserting turns [a, old, c] into [a, made, old, c] and the current position
    // moves to 2 with the old widget. Removing that one makes c current, which is why the index is
    // set again at the end. Removal doesn't delete the placeholder, so that is done separately.
    views_->insertWidget(index, made);
    views_->removeWidget(placeholder);
    placeholder->deleteLater();
    views_->setCurrentIndex(index);
}

void MessageCenterPage::showUnread(const MessageUnreadState& state) {
    const qint64 counts[] = {state.trendCount, state.notificationCount, state.privateCount};
    // Only the sign matters: a count of 5 and a count of 1 show the same dot, and 0 hides it.
    for (int i = 0; i < 3; ++i) tabs_->setUnread(i, counts[i] > 0);
}

QCoro::Task<void> MessageCenterPage::markAllRead() {
    if (services_.trimmedUserId().isEmpty() || services_.unread.isNull()) co_return;
    QPointer<MessageCenterPage> self(this);
    // The kind is fixed before the wait, so switching tabs meanwhile doesn't change what is
    // marked. The clamp turns a current index of -1 into 0.
    const MessageType kind = kTabKinds[std::clamp(tabs_->currentIndex(), 0, 2)];
    QCoro::Task<bool> marking = services_.unread->markAllRead(kind);
    const bool marked = co_await marking;
    // The page may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (self.isNull()) co_return;
    if (!marked) {
        services_.tell(l10n::textOf(QStringLiteral("messageMarkAllReadFailed")));
        co_return;
    }
    // Reached only on success; a failure leaves the revision and the tabs as they were. Tabs not
    // made yet pick the number up in showTab.
    ++revision_;
    if (trend_ != nullptr) trend_->setRefreshRevision(revision_);
    if (system_ != nullptr) system_->setRefreshRevision(revision_);
    if (private_ != nullptr) private_->setRefreshRevision(revision_);
    Q_EMIT revisionRaised(revision_);
}

void MessageCenterPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Widgets are shown again whenever the user returns to them; the flag limits the refresh to
    // the first time. The timer has the page as its context, so it is dropped if the page goes
    // first.
    if (refreshedOnOpen_) return;
    refreshedOnOpen_ = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { spawnReported(services_.refreshUnread(), QStringLiteral("message-unread")); });
}

}  // namespace quillory::message

#include "moc_message_center_page.cpp"
