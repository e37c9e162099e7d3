/*
 * Connects the forum repository to a queue page whose general course lies in DecisionQueuePage.
 * The constructor stacks model, sorting proxy and view, hands the parts to the base and starts the
 * first load. Reading and deciding are coroutines that return an Outcome, a callable that changes
 * the model when run, so the waiting itself leaves the list as it was. Failures take separate
 * paths: a failed read empties the list, a failed decision only supplies a notice.
 */
#include "features/community/presentation/forum_moderation_page.h"

#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_moderation_model.h"
#include "features/community/presentation/forum_moderation_view.h"
#include "l10n/app_localizations.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// Equal stretches above and below keep the content in the middle at its own size. The layout makes
// the content a child of the holder, which is itself returned without a parent for the caller to
// place.
QWidget* forumCentred(QWidget* content) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return holder;
}

// Compares exactly, including letter case; any string other than the first two gives rejected.
ForumArticleStatus forumDecisionStatus(const QString& decision) {
    if (decision == u"approved") return ForumArticleStatus::approved;
    if (decision == u"hidden") return ForumArticleStatus::hidden;
    return ForumArticleStatus::rejected;
}

}  // namespace

// The base is initialized before the members, so the snack is taken from the parameter, which is
// still whole at that point; services_ is filled by the move only afterwards.
ForumModerationPage::ForumModerationPage(ForumModerationServices services, QString communityId,
                                         QWidget* parent)
    : DecisionQueuePage({.name = QStringLiteral("forum-moderation"),
                         .pullToRefresh = true,
                         .snack = services.page.snack},
                        parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    model_ = new ForumModerationModel(this);
    order_ = new ForumModerationOrder(this);
    // The view and the cards part below both receive this proxy, so row numbers there are sorted
    // positions and not positions in model_.
    order_->setSourceModel(model_);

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
    QWidget* empty = forumCentred(communityMuted(communityTextLabel(
        texts.communityForumModerationEmpty(), "bodyMedium", QStringLiteral("forum-moderation-empty"))));
    view_ = new ForumModerationView;
    view_->setObjectName(QStringLiteral("forum-moderation-list"));
    view_->setModel(order_);
    connect(view_, &ForumModerationView::decided, this, &ForumModerationPage::decide);
    setParts({.bar = new CommunityAppBar(texts.communityForumModerationPageTitle(), services_.page.navigator),
              .failedView = forumCentred(failedColumn),
              .emptyView = empty,
              .list = view_,
              .cards = order_});
    // Comes after setParts(), so the bar, the list and the failed and empty views are in place
    // before loading starts.
    reload();
}

ForumModerationPage::~ForumModerationPage() = default;

// Repository, id and model are copied into locals before the first co_await, so the code that
// resumes later reads no member of the page, and the shared pointer keeps the repository alive
// meanwhile. Articles gather in a local list; if a read throws, no Outcome is returned and the
// partial list is dropped.
QCoro::Task<ForumModerationPage::Outcome> ForumModerationPage::readQueue() {
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    const QString communityId = communityId_;
    ForumModerationModel* model = model_;
    QList<ForumArticleItem> articles;
    QCoro::Task<QList<ForumSummary>> listing = repository->listForums(communityId);
    const QList<ForumSummary> forums = co_await listing;
    // One forum after the other, in the server's order; any failing fails the whole read.
    for (const ForumSummary& forum : forums) {
        QCoro::Task<QList<ForumArticleItem>> reading = repository->listArticles(forum.id, false, true);
        articles.append(co_await reading);
    }
    // The lambda is mutable because a captured list is otherwise const and std::move would copy
    // it. Moving empties the capture, so this Outcome is meant to run once.
    Outcome show = [model, articles = std::move(articles)]() mutable { model->setArticles(std::move(articles)); };
    co_return show;
}

void ForumModerationPage::showReadFailure(const std::exception_ptr&) {
    // The articles the first forums brought go with the failure.
    model_->setArticles({});
}

// Both strings are taken by value, so the coroutine owns them while it is suspended. The model
// receives the article the server returned, not a locally edited one; if the call throws, the row
// keeps its status.
QCoro::Task<ForumModerationPage::Outcome> ForumModerationPage::sendDecision(QString articleId, QString decision) {
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    ForumModerationModel* model = model_;
    QCoro::Task<ForumArticleItem> sending = repository->updateStatus(articleId, forumDecisionStatus(decision));
    const ForumArticleItem updated = co_await sending;
    Outcome replace = [model, updated] { model->replace(updated); };
    co_return replace;
}

QString ForumModerationPage::decisionFailureText(const std::exception_ptr&) const {
    // The reason is not shown: one notice for every failure.
    return l10n::AppLocalizations::of().communityOperationFailed();
}

void ForumModerationPage::showDeciding(const QString& articleId, bool deciding) {
    // The mark is stored by id, so it stays with the article when the proxy moves its row; only
    // rows with that id are announced as changed.
    model_->setBusy(articleId, deciding);
}

}  // namespace quillory::community

#include "moc_forum_moderation_page.cpp"
