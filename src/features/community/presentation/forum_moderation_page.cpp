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
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

QLabel* forumSectionHeader(const QString& text, const QString& objectName) {
    QLabel* header = communityTextLabel(text, "bodyMedium", objectName);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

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
    pending_ = new ForumModerationSection(true, this);
    pending_->setSourceModel(model_);
    handled_ = new ForumModerationSection(false, this);
    handled_->setSourceModel(model_);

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
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("forum-moderation-list"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sections = new QWidget;
    sections->setProperty("appRole", QStringLiteral("page"));
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(16, 8, 16, 24);
    sectionColumn->setSpacing(4);
    pendingHeader_ = forumSectionHeader(texts.communityForumModerationPendingSection(),
                                   QStringLiteral("forum-moderation-pending-header"));
    pendingView_ = new ForumModerationView;
    pendingView_->setObjectName(QStringLiteral("forum-moderation-pending"));
    pendingView_->setModel(pending_);
    handledHeader_ = forumSectionHeader(texts.communityForumModerationHandledSection(),
                                   QStringLiteral("forum-moderation-handled-header"));
    handledView_ = new ForumModerationView;
    handledView_->setObjectName(QStringLiteral("forum-moderation-handled"));
    handledView_->setModel(handled_);
    sectionColumn->addWidget(pendingHeader_);
    sectionColumn->addWidget(pendingView_);
    sectionColumn->addSpacing(16);
    sectionColumn->addWidget(handledHeader_);
    sectionColumn->addWidget(handledView_);
    sectionColumn->addStretch(1);
    list_->setWidget(sections);
    body_->addWidget(list_);
    column->addWidget(body_, 1);
    outer_->addWidget(content_);
    connect(pendingView_, &ForumModerationView::decided, this, &ForumModerationPage::decide);
    auto* pull = new controls::PullToRefreshWatcher(list_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &ForumModerationPage::reload);
    // A section follows its rows: one moving over changes both heights.
    for (ForumModerationSection* section : {pending_, handled_}) {
        connect(section, &QAbstractItemModel::rowsInserted, this, &ForumModerationPage::showState);
        connect(section, &QAbstractItemModel::rowsRemoved, this, &ForumModerationPage::showState);
        connect(section, &QAbstractItemModel::modelReset, this, &ForumModerationPage::showState);
    }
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
    const bool anyPending = pending_->rowCount() > 0;
    const bool anyHandled = handled_->rowCount() > 0;
    pendingHeader_->setVisible(anyPending);
    pendingView_->setVisible(anyPending);
    handledHeader_->setVisible(anyHandled);
    handledView_->setVisible(anyHandled);
    pendingView_->fitRows();
    handledView_->fitRows();
    body_->setCurrentWidget(list_);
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
