/*
 * Connects the moderation repository to the queue's list through the base page's hooks. A press
 * travels from the view's decided signal to decide(), then to sendDecision and the repository,
 * while showDeciding marks the entry in the model. Reads and decisions are coroutines that return
 * an Outcome, a closure holding the change to the interface, so the waiting and the showing stay
 * apart.
 */
#include "features/community/presentation/moderation_queue_page.h"

#include "features/community/data/moderation_repository.h"
#include "features/community/presentation/moderation_queue_model.h"
#include "features/community/presentation/moderation_queue_view.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::community {

// The base is initialised before the members, so it copies the snack callback before services is
// moved from. The body must therefore use services_, not the parameter.
ModerationQueuePage::ModerationQueuePage(ModerationQueueServices services, QString communityId,
                                         QWidget* parent)
    : DecisionQueuePage({.name = QStringLiteral("moderation-queue"),
                         .failedState = QStringLiteral("error"),
                         .barWhileLoading = true,
                         .rereadAfterDecision = true,
                         .snack = services.page.snack},
                        parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    model_ = new ModerationQueueModel(this);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("moderation-queue-error"));
    auto* emptyView = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyView);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    QLabel* empty = communityTextLabel(texts.communityModerationQueueEmpty(), "bodyMedium",
                                       QStringLiteral("moderation-queue-empty"));
    empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(empty, 0, Qt::AlignCenter);
    view_ = new ModerationQueueView;
    view_->setObjectName(QStringLiteral("moderation-queue-list"));
    view_->setModel(model_);
    connect(view_, &ModerationQueueView::decided, this, &ModerationQueuePage::decide);
    setParts({.bar = new CommunityAppBar(texts.communityConsoleModerationQueue(), services_.page.navigator),
              .failedView = errorPanel_,
              .emptyView = emptyView,
              .list = view_,
              .cards = model_});
    // Comes last because a read fills model_ and a failed one shows errorPanel_, which have to
    // exist by then.
    reload();
}

ModerationQueuePage::~ModerationQueuePage() = default;

// What is needed after the wait is copied into locals first, so the coroutine doesn't go through
// this once it resumes. A failed read throws at co_await and no Outcome is made, so the model
// keeps its entries.
QCoro::Task<ModerationQueuePage::Outcome> ModerationQueuePage::readQueue() {
    const std::shared_ptr<ModerationRepository> repository = services_.repository;
    ModerationQueueModel* model = model_;
    QCoro::Task<social::SocialPagedResponse<ModerationItem>> reading = repository->listItems(communityId_);
    social::SocialPagedResponse<ModerationItem> page = co_await reading;
    // Holds a bare pointer to the model, a child of this page, so it may run only while the page
    // exists. It is mutable so that the entries can be moved out, which makes it good for one run.
    Outcome show = [model, items = std::move(page.items)]() mutable { model->setItems(std::move(items)); };
    co_return show;
}

void ModerationQueuePage::showReadFailure(const std::exception_ptr& failure) {
    errorPanel_->show(QString(), social::SocialErrorPresenter::line(failure),
                      l10n::AppLocalizations::of().communityRetryAction(), [this] { reload(); });
}

// The strings are taken by value so that they live in the coroutine's frame across the wait. The
// returned closure only confirms; the list itself changes through the reread that
// rereadAfterDecision asks for.
QCoro::Task<ModerationQueuePage::Outcome> ModerationQueuePage::sendDecision(QString itemId, QString action) {
    const std::shared_ptr<ModerationRepository> repository = services_.repository;
    const std::function<void(const QString&)> snack = services_.page.snack;
    // The repository takes the action first and the id second, the reverse of this method. Both
    // are QString, so a swap would compile unnoticed.
    QCoro::Task<void> sending = repository->performAction(action, itemId);
    co_await sending;
    Outcome confirm = [snack] {
        // The callback is optional, and calling an empty std::function would throw.
        if (snack) snack(l10n::AppLocalizations::of().communityModerationActionDone());
    };
    co_return confirm;
}

QString ModerationQueuePage::decisionFailureText(const std::exception_ptr& failure) const {
    return social::SocialErrorPresenter::line(failure);
}

// The model announces BusyRole for the entry, and the delegate then paints its buttons faded.
void ModerationQueuePage::showDeciding(const QString& itemId, bool deciding) {
    model_->setBusy(itemId, deciding);
}

}  // namespace quillory::community

#include "moc_moderation_queue_page.cpp"
