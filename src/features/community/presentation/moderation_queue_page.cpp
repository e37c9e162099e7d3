#include "features/community/presentation/moderation_queue_page.h"

#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/moderation_repository.h"
#include "features/community/presentation/moderation_queue_model.h"
#include "features/community/presentation/moderation_queue_view.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {

ModerationQueuePage::ModerationQueuePage(ModerationQueueServices services, QString communityId,
                                         QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("moderation-queue-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    model_ = new ModerationQueueModel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(texts.communityConsoleModerationQueue(), services_.page.navigator));
    stack_ = new QStackedWidget;
    busyView_ = new QWidget;
    (new QVBoxLayout(busyView_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busyView_);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("moderation-queue-error"));
    stack_->addWidget(errorPanel_);
    emptyView_ = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyView_);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    QLabel* empty = communityTextLabel(texts.communityModerationQueueEmpty(), "bodyMedium",
                                       QStringLiteral("moderation-queue-empty"));
    empty->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(empty, 0, Qt::AlignCenter);
    stack_->addWidget(emptyView_);
    view_ = new ModerationQueueView;
    view_->setObjectName(QStringLiteral("moderation-queue-list"));
    view_->setModel(model_);
    connect(view_, &ModerationQueueView::actionPressed, this, &ModerationQueuePage::act);
    stack_->addWidget(view_);
    column->addWidget(stack_, 1);
    showState();
    reload();
}

ModerationQueuePage::~ModerationQueuePage() = default;

QString ModerationQueuePage::shownState() const {
    if (loading_) return QStringLiteral("loading");
    if (error_) return QStringLiteral("error");
    return model_->rowCount() == 0 ? QStringLiteral("empty") : QStringLiteral("list");
}

void ModerationQueuePage::reload() { spawnReported(load(), QStringLiteral("moderation-queue-load")); }

QCoro::Task<void> ModerationQueuePage::load() {
    QPointer<ModerationQueuePage> self(this);
    const int load = ++loads_;
    loading_ = true;
    error_.reset();
    showState();
    const std::shared_ptr<ModerationRepository> repository = services_.repository;
    std::optional<QString> failure;
    social::SocialPagedResponse<ModerationItem> page;
    try {
        QCoro::Task<social::SocialPagedResponse<ModerationItem>> reading =
            repository->listItems(communityId_);
        page = co_await reading;
    } catch (...) {
        failure = social::SocialErrorPresenter::line(std::current_exception());
    }
    // A later load owns the page.
    if (!self || load != loads_) co_return;
    if (failure) {
        error_ = failure;
    } else {
        model_->setItems(std::move(page.items));
    }
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void ModerationQueuePage::showState() {
    if (loading_) {
        stack_->setCurrentWidget(busyView_);
    } else if (error_) {
        errorPanel_->show(QString(), *error_, l10n::AppLocalizations::of().communityRetryAction(),
                          [this] { reload(); });
        stack_->setCurrentWidget(errorPanel_);
    } else {
        stack_->setCurrentWidget(model_->rowCount() == 0 ? emptyView_ : static_cast<QWidget*>(view_));
    }
}

void ModerationQueuePage::act(const QString& itemId, const QString& action) {
    if (model_->isBusy(itemId)) return;
    spawnReported(runAction(itemId, action), QStringLiteral("moderation-queue-action"));
}

QCoro::Task<void> ModerationQueuePage::runAction(QString itemId, QString action) {
    QPointer<ModerationQueuePage> self(this);
    model_->setBusy(itemId, true);
    const std::shared_ptr<ModerationRepository> repository = services_.repository;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> sending = repository->performAction(action, itemId);
        co_await sending;
    } catch (...) {
        failure = social::SocialErrorPresenter::line(std::current_exception());
    }
    if (!self) co_return;
    model_->setBusy(itemId, false);
    if (failure) {
        if (services_.page.snack) services_.page.snack(*failure);
        Q_EMIT settled();
        co_return;
    }
    if (services_.page.snack)
        services_.page.snack(l10n::AppLocalizations::of().communityModerationActionDone());
    reload();
}

}  // namespace quillory::community

#include "moc_moderation_queue_page.cpp"
