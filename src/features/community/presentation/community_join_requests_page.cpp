/*
 * Lists the pending requests to join one community and lets the viewer approve or reject each.
 * load() fetches the list, buildCards() turns it into cards and showState() picks which page of
 * the stack is visible. Each decision marks its request busy, calls the repository, then awaits a
 * fresh load(), so the list comes from the repository and is not edited locally. The busy_ set
 * outlives the cards, which are rebuilt by loads, and changed_ is handed to the caller on leaving.
 */
#include "features/community/presentation/community_join_requests_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_repository.h"
#include "features/community/presentation/community_note_dialog.h"
#include "l10n/app_localizations.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// The reject dialog: a three-line field and the two answers; the text exactly as typed.
QCoro::Task<std::optional<QString>> askJoinRejectNote(QWidget* anchor) {
    // An ordinary function that passes on the task of askCommunityNote(); it has no coroutine
    // frame of its own, and texts is needed only until that call returns.
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return askCommunityNote(anchor, {.key = QStringLiteral("community-join-reject"),
                                     .title = texts.communityJoinRequestRejectDialogTitle(),
                                     .confirmText = texts.communityJoinRequestRejectAction()});
}

}  // namespace

CommunityJoinRequestsPage::CommunityJoinRequestsPage(CommunityJoinRequestsServices services, QString communityId,
                                                     QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-join-requests-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Filled in once here, so runReject() can call askNote without testing it.
    if (!services_.askNote) services_.askNote = askJoinRejectNote;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new CommunityAppBar(texts.communityJoinRequestsPageTitle(), services_.page.navigator);
    bar->setBackAction([this] { leave(); });
    column->addWidget(bar);
    stack_ = new QStackedWidget;
    busyView_ = new QWidget;
    (new QVBoxLayout(busyView_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busyView_);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("community-join-requests-error"));
    stack_->addWidget(errorPanel_);
    emptyPanel_ = new CommunityStatePanel(QStringLiteral("community-join-requests-empty"));
    stack_->addWidget(emptyPanel_);
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("community-join-requests-list"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setProperty("appRole", QStringLiteral("page"));
    cards_ = new QVBoxLayout(content);
    cards_->setContentsMargins(16, 16, 16, 16);
    cards_->setSpacing(12);
    // The stretch keeps the cards at the top and must remain the last item: buildCards() counts on
    // it when it clears the layout and when it inserts.
    cards_->addStretch(1);
    list_->setWidget(content);
    auto* pull = new controls::PullToRefreshWatcher(list_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CommunityJoinRequestsPage::reload);
    stack_->addWidget(list_);
    column->addWidget(stack_, 1);
    showState();
    reload();
}

// Read back from the visible page of the stack, so it can't disagree with the screen. The busy
// view is what remains when the other three don't match.
QString CommunityJoinRequestsPage::shownState() const {
    if (stack_->currentWidget() == errorPanel_) return QStringLiteral("error");
    if (stack_->currentWidget() == emptyPanel_) return QStringLiteral("empty");
    if (stack_->currentWidget() == list_) return QStringLiteral("list");
    return QStringLiteral("loading");
}

void CommunityJoinRequestsPage::reload() { spawnReported(load(), QStringLiteral("community-join-requests-load")); }

// changed_ is true once a request has been approved or rejected successfully, which tells the
// caller whether its own data may be out of date.
void CommunityJoinRequestsPage::leave() {
    if (services_.leave) services_.leave(changed_);
}

// Both keys leave the same way as the bar's back action, so changed_ is reported there too; other
// keys go to the base class.
void CommunityJoinRequestsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Used for the first load, pull to refresh, retry and after each decision, so several can be under
// way at once. A failure is stored in error_ and doesn't reach the awaiting caller; requests_ then
// keeps its former content.
QCoro::Task<void> CommunityJoinRequestsPage::load() {
    QPointer<CommunityJoinRequestsPage> self(this);
    // Overlapping loads: the last to finish sets the list, and loading ends with the last.
    ++loads_;
    loading_ = true;
    error_.reset();
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<QList<CommunityJoinRequest>> reading = repository->listJoinRequests(communityId_);
        const QList<CommunityJoinRequest> requests = co_await reading;
        // Returning here skips the loads_ bookkeeping, which is fine only because the counter went
        // with the page.
        if (!self) co_return;
        requests_ = requests;
    } catch (...) {
        if (!self) co_return;
        error_ = social::SocialErrorPresenter::line(std::current_exception());
    }
    // With two loads under way loads_ is 2. The first to finish lowers it to 1, so the spinner
    // stays and no cards are built; the second brings it to 0, and the cards are built from what
    // requests_ holds then.
    if (--loads_ == 0) loading_ = false;
    if (!loading_) buildCards();
    showState();
    Q_EMIT settled();
}

// The order of the tests is the rule: loading hides everything else, and an error hides a list
// that was loaded earlier. Callers change loading_, error_ or requests_ first and then call this.
void CommunityJoinRequestsPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (loading_) {
        stack_->setCurrentWidget(busyView_);
    } else if (error_) {
        errorPanel_->show(QString(), *error_, texts.communityRetryAction(), [this] { reload(); });
        stack_->setCurrentWidget(errorPanel_);
    } else if (requests_.isEmpty()) {
        emptyPanel_->show(QString(), texts.communityJoinRequestsEmpty());
        stack_->setCurrentWidget(emptyPanel_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

void CommunityJoinRequestsPage::buildCards() {
    // takeAt() gives up ownership of the item, and the item doesn't own its widget, so both are
    // deleted. Three cards and the stretch count 4; three rounds leave 1, the stretch.
    while (cards_->count() > 1) {
        QLayoutItem* item = cards_->takeAt(0);
        delete item->widget();
        delete item;
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    int index = 0;
    for (const CommunityJoinRequest& request : requests_) {
        auto* card = new QFrame;
        // markBusy() finds the card by this name, so the prefix has to be the same in both places.
        card->setObjectName(QStringLiteral("community-join-request-") + request.id);
        card->setProperty("appRole", QStringLiteral("card"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(8);
        // A missing and an empty display name both fall back to the applicant's user id, so the
        // card has a heading and the avatar gets the same text.
        const QString name = request.displayName && !request.displayName->isEmpty() ? *request.displayName
                                                                                     : request.applicantUserId;
        auto* head = new QHBoxLayout;
        head->setSpacing(10);
        cards::UserAvatar* avatar =
            cards::createUserCircleAvatar(name, request.avatar.value_or(QString()), 18, std::nullopt, nullptr);
        avatar->setObjectName(QStringLiteral("community-join-request-avatar"));
        head->addWidget(avatar);
        QLabel* nameLabel = communityTextLabel(name, "titleMedium", QStringLiteral("community-join-request-name"));
        QFont bold = nameLabel->font();
        bold.setBold(true);
        nameLabel->setFont(bold);
        head->addWidget(nameLabel, 1);
        column->addLayout(head);
        if (request.reason && !request.reason->isEmpty()) {
            column->addWidget(communityTextLabel(texts.communityJoinRequestReasonLabel(*request.reason), "bodyMedium",
                                                 QStringLiteral("community-join-request-reason")));
        }
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* rejectButton = new QPushButton(texts.communityJoinRequestRejectAction());
        rejectButton->setObjectName(QStringLiteral("community-join-request-reject"));
        rejectButton->setFlat(true);
        auto* approveButton = new QPushButton(texts.communityJoinRequestApproveAction());
        approveButton->setObjectName(QStringLiteral("community-join-request-approve"));
        approveButton->setProperty("appRole", QStringLiteral("filled"));
        // The reload after a decision builds new cards while that request is still in busy_. If it
        // is listed again, its buttons start disabled until markBusy() releases them.
        const bool busy = busy_.contains(request.id);
        rejectButton->setEnabled(!busy);
        approveButton->setEnabled(!busy);
        // The click handlers need their own copy: request refers into requests_, which the next
        // load replaces.
        const QString id = request.id;
        connect(rejectButton, &QPushButton::clicked, this, [this, id] { reject(id); });
        connect(approveButton, &QPushButton::clicked, this, [this, id] { approve(id); });
        actions->addWidget(rejectButton);
        actions->addWidget(approveButton);
        column->addLayout(actions);
        // Inserting at 0, 1, 2 and so on keeps the order of requests_ and leaves the stretch last.
        cards_->insertWidget(index++, card);
    }
}

// Updates the set first and then the card, if there is one. After a reload the request may no
// longer be listed; then only the set changes.
void CommunityJoinRequestsPage::markBusy(const QString& requestId, bool busy) {
    if (busy) {
        busy_.insert(requestId);
    } else {
        busy_.remove(requestId);
    }
    if (QWidget* card = findChild<QWidget*>(QStringLiteral("community-join-request-") + requestId)) {
        for (QPushButton* button : card->findChildren<QPushButton*>()) button->setEnabled(!busy);
    }
}

// Turns away a second decision on a request that is already being handled; runApprove() sets the
// mark before its first co_await.
void CommunityJoinRequestsPage::approve(const QString& requestId) {
    if (busy_.contains(requestId)) return;
    spawnReported(runApprove(requestId), QStringLiteral("community-join-request-approve"));
}

void CommunityJoinRequestsPage::reject(const QString& requestId) {
    if (busy_.contains(requestId)) return;
    spawnReported(runReject(requestId), QStringLiteral("community-join-request-reject"));
}

// requestId is taken by value because the coroutine goes on after the button's handler, and its
// card, may be gone.
QCoro::Task<void> CommunityJoinRequestsPage::runApprove(QString requestId) {
    QPointer<CommunityJoinRequestsPage> self(this);
    markBusy(requestId, true);
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<void> deciding = repository->approveJoinRequest(communityId_, requestId);
        co_await deciding;
        if (!self) co_return;
        if (services_.page.snack) services_.page.snack(l10n::AppLocalizations::of().communityJoinRequestApproved());
        // Set before the reload, so leaving while the list is still loading already reports the
        // change. A failed approval jumps to the handler and leaves it as it was.
        changed_ = true;
        QCoro::Task<void> loading = load();
        co_await loading;
    } catch (...) {
        // load() keeps its own failures for the error panel, so a failed reload isn't shown here
        // as a failed approval.
        if (self && services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    if (!self) co_return;
    markBusy(requestId, false);
    // After a success settled is emitted twice, by load() and here; after a failure only here.
    Q_EMIT settled();
}

QCoro::Task<void> CommunityJoinRequestsPage::runReject(QString requestId) {
    QPointer<CommunityJoinRequestsPage> self(this);
    QCoro::Task<std::optional<QString>> asking = services_.askNote(this);
    const std::optional<QString> note = co_await asking;
    // None means the dialog was cancelled. The request is marked busy only after this point, so
    // cancelling leaves nothing to undo. An empty note is still an answer and the rejection goes
    // ahead.
    if (!note || !self) co_return;
    markBusy(requestId, true);
    const QString trimmed = text::trimmed(*note);
    std::optional<QString> sent;
    // If trimming leaves nothing, sent stays none, so the repository gets no note instead of an
    // empty one.
    if (!trimmed.isEmpty()) sent = trimmed;
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<void> deciding = repository->rejectJoinRequest(communityId_, requestId, sent);
        co_await deciding;
        if (!self) co_return;
        if (services_.page.snack) services_.page.snack(l10n::AppLocalizations::of().communityJoinRequestRejected());
        changed_ = true;
        QCoro::Task<void> loading = load();
        co_await loading;
    } catch (...) {
        if (self && services_.page.snack) services_.page.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    // The page can vanish during the request or the reload, so it is tested again before the mark
    // is lifted.
    if (!self) co_return;
    markBusy(requestId, false);
    Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_join_requests_page.cpp"
