#include "features/community/presentation/forum_moderation_page.h"

#include "core/uncaught_failure.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_moderation_model.h"
#include "features/community/presentation/forum_moderation_view.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

QWidget* forumCentred(QWidget* content) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return holder;
}

ForumArticleStatus forumDecisionStatus(const QString& decision) {
    if (decision == u"approved") return ForumArticleStatus::approved;
    if (decision == u"hidden") return ForumArticleStatus::hidden;
    return ForumArticleStatus::rejected;
}

}  // namespace

ForumModerationPage::ForumModerationPage(ForumModerationServices services, QString communityId,
                                         QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("forum-moderation-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    model_ = new ForumModerationModel(this);
    order_ = new ForumModerationOrder(this);
    order_->setSourceModel(model_);

    auto* outerColumn = new QVBoxLayout(this);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outer_ = new QStackedWidget;
    outerColumn->addWidget(outer_);
    // While loading only the indicator shows, without the title bar.
    busyView_ = new QWidget;
    (new QVBoxLayout(busyView_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    outer_->addWidget(busyView_);
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new CommunityAppBar(texts.communityForumModerationPageTitle(), services_.page.navigator));
    body_ = new QStackedWidget;
    auto* failedColumn = new QWidget;
    auto* failedLayout = new QVBoxLayout(failedColumn);
    failedLayout->addWidget(communityMuted(communityTextLabel(texts.communityRetryTitle(), "bodyMedium",
                                                              QStringLiteral("forum-moderation-failed"))),
                            0, Qt::AlignHCenter);
    auto* retry = new QPushButton(texts.communityRetryAction());
    retry->setObjectName(QStringLiteral("forum-moderation-retry"));
    retry->setFlat(true);
    connect(retry, &QPushButton::clicked, this, &ForumModerationPage::reload);
    failedLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failedView_ = forumCentred(failedColumn);
    body_->addWidget(failedView_);
    emptyView_ = forumCentred(communityMuted(communityTextLabel(
        texts.communityForumModerationEmpty(), "bodyMedium", QStringLiteral("forum-moderation-empty"))));
    body_->addWidget(emptyView_);
    view_ = new ForumModerationView;
    view_->setObjectName(QStringLiteral("forum-moderation-list"));
    view_->setModel(order_);
    body_->addWidget(view_);
    column->addWidget(body_, 1);
    outer_->addWidget(content_);
    connect(view_, &ForumModerationView::decided, this, &ForumModerationPage::decide);
    auto* pull = new controls::PullToRefreshWatcher(view_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &ForumModerationPage::reload);
    showState();
    reload();
}

ForumModerationPage::~ForumModerationPage() = default;

QString ForumModerationPage::shownState() const {
    if (loading_) return QStringLiteral("loading");
    if (model_->rowCount() == 0) return failed_ ? QStringLiteral("failed") : QStringLiteral("empty");
    return QStringLiteral("list");
}

void ForumModerationPage::reload() { spawnReported(load(), QStringLiteral("forum-moderation-load")); }

QCoro::Task<void> ForumModerationPage::load() {
    QPointer<ForumModerationPage> self(this);
    const int load = ++loads_;
    loading_ = true;
    failed_ = false;
    showState();
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    const QString communityId = communityId_;
    QList<ForumArticleItem> articles;
    bool failed = false;
    try {
        QCoro::Task<QList<ForumSummary>> listing = repository->listForums(communityId);
        const QList<ForumSummary> forums = co_await listing;
        // One forum after the other, in the server's order.
        for (const ForumSummary& forum : forums) {
            QCoro::Task<QList<ForumArticleItem>> reading = repository->listArticles(forum.id, false, true);
            articles.append(co_await reading);
        }
    } catch (...) {
        // Any forum failing empties the whole list.
        failed = true;
        articles.clear();
    }
    if (!self || load != loads_) co_return;
    model_->setArticles(std::move(articles));
    failed_ = failed;
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void ForumModerationPage::showState() {
    if (loading_) {
        outer_->setCurrentWidget(busyView_);
        return;
    }
    outer_->setCurrentWidget(content_);
    if (model_->rowCount() == 0) {
        body_->setCurrentWidget(failed_ ? failedView_ : emptyView_);
        return;
    }
    body_->setCurrentWidget(view_);
}

void ForumModerationPage::decide(const QString& articleId, const QString& decision) {
    if (model_->isBusy(articleId)) return;
    spawnReported(runDecision(articleId, decision), QStringLiteral("forum-moderation-decision"));
}

QCoro::Task<void> ForumModerationPage::runDecision(QString articleId, QString decision) {
    QPointer<ForumModerationPage> self(this);
    model_->setBusy(articleId, true);
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    std::optional<ForumArticleItem> updated;
    try {
        QCoro::Task<ForumArticleItem> sending = repository->updateStatus(articleId, forumDecisionStatus(decision));
        updated = co_await sending;
    } catch (...) {
        // The reason is not shown: the Part's one notice.
    }
    if (!self) co_return;
    model_->setBusy(articleId, false);
    if (updated) {
        model_->replace(*updated);
    } else if (services_.page.snack) {
        services_.page.snack(l10n::AppLocalizations::of().communityOperationFailed());
    }
    Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_forum_moderation_page.cpp"
