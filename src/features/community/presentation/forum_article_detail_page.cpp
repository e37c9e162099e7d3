/*
 * Shows one article with its comment thread and carries out what the viewer does to it. Every load
 * passes through loadArticle, which fetches the article and then the community's policy, and lets
 * only the newest load write to the page. The article, policy, viewer and busy flags are the
 * shared state; refreshActions and refreshHeader redraw from them and have to run after they
 * change. The first successful load builds the comment panel, and later ones only refresh its
 * header. Each coroutine keeps a QPointer to the page and checks it after an await before touching
 * members again.
 */
#include "features/community/presentation/forum_article_detail_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/comments/presentation/comment_copy.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/community/presentation/forum_article_post_header.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

// Counted in UTF-16 units and without the ellipsis, so the longest subtitle sent is 121 units.
constexpr int kSubtitleLength = 120;


}  // namespace

// The id is percent-encoded so that it stays one path segment: "a/b" gives
// "/community-forum-article/a%2Fb". The encoded bytes are plain ASCII, so fromLatin1 loses
// nothing.
QString forumArticleRoute(const QString& articleId, const QString& communityId, const QString& forumId) {
    QString path =
        QStringLiteral("/community-forum-article/") + QString::fromLatin1(QUrl::toPercentEncoding(articleId));
    QUrlQuery query;
    if (!communityId.isEmpty()) query.addQueryItem(QStringLiteral("communityId"), communityId);
    if (!forumId.isEmpty()) query.addQueryItem(QStringLiteral("forumId"), forumId);
    // The question mark is written only with something behind it; with both ids empty the route
    // ends at the article id.
    if (!query.isEmpty()) path += u'?' + query.toString(QUrl::FullyEncoded);
    return path;
}

QList<std::pair<QString, QString>> forumArticleShareQuery(const ForumArticleItem& article,
                                                          const QString& communityId,
                                                          const QString& forumIdParameter) {
    QList<std::pair<QString, QString>> query;
    query.append({QStringLiteral("title"), article.title});
    // The article's own forum id wins, and the one the page was opened with only fills a gap: "f2"
    // on the article and "f9" as parameter gives "f2".
    const QString forumId = !article.forumId.isEmpty() ? article.forumId : text::trimmed(forumIdParameter);
    query.append({QStringLiteral("path"), forumArticleRoute(article.id, communityId, forumId)});
    // Static, so the pattern is compiled once and not at every share.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Line breaks and runs of blanks become one space before the length is measured, so "a\n\n  b"
    // counts as the three units of "a b".
    QString subtitle = text::trimmed(article.content).replace(spaces, QStringLiteral(" "));
    // Text of exactly 120 units passes unchanged; 130 units become the first 120 and an ellipsis.
    if (subtitle.size() > kSubtitleLength) subtitle = subtitle.left(kSubtitleLength) + QChar(0x2026);
    if (!subtitle.isEmpty()) query.append({QStringLiteral("subtitle"), subtitle});
    if (!communityId.isEmpty()) query.append({QStringLiteral("communityId"), communityId});
    const QString name = article.communityName ? text::trimmed(*article.communityName) : QString();
    if (!name.isEmpty()) query.append({QStringLiteral("communityName"), name});
    return query;
}

// Builds the bar and the two fixed pages of the stack, then starts the first load. A QCoro task
// begins running when it is called, so loadArticle reaches its first await inside this
// constructor; the stack, the retry panel, both buttons and viewer_ must be ready before that
// call. The comment panel needs an article and is left to showArticle.
ForumArticleDetailPage::ForumArticleDetailPage(ForumArticleDetailServices services, QString articleId,
                                               QString communityId, QString forumId, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      articleId_(std::move(articleId)),
      communityId_(std::move(communityId)),
      forumId_(std::move(forumId)) {
    setObjectName(QStringLiteral("forum-article-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new CommunityAppBar(texts.communityForumDetailTitle(), services_.navigator, this);
    bar->setBackAction([this] {
        if (services_.back) services_.back();
    });
    // The cast is unchecked: it holds only while CommunityAppBar lays itself out with a
    // QHBoxLayout. Another layout there would make both addWidget calls below undefined.
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    shareButton_ = new QToolButton;
    shareButton_->setObjectName(QStringLiteral("forum-article-share"));
    shareButton_->setAutoRaise(true);
    shareButton_->setToolTip(l10n::textOf(QStringLiteral("communityShareAction")));
    shareButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::share));
    connect(shareButton_, &QToolButton::clicked, this, &ForumArticleDetailPage::share);
    barRow->addWidget(shareButton_);
    menuButton_ = new QToolButton;
    menuButton_->setObjectName(QStringLiteral("forum-article-menu"));
    menuButton_->setAutoRaise(true);
    menuButton_->setToolTip(texts.communityForumDetailTitle());
    menuButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::more));
    connect(menuButton_, &QToolButton::clicked, this, &ForumArticleDetailPage::openMenu);
    barRow->addWidget(menuButton_);
    column->addWidget(bar);

    // The busy page has to be added first, because loadArticle selects it by index 0. The other
    // pages are selected by pointer, so their order is free.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("forum-article-loading"));
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    retry_ = new CommunityStatePanel(QStringLiteral("forum-article-retry"));
    stack_->addWidget(retry_);
    column->addWidget(stack_, 1);
    // There is no article yet, so menuValues is empty and both buttons start hidden.
    refreshActions();
    // Recorded before the signal is connected, so followSession compares with the viewer this
    // first load is made for.
    viewer_ = viewer();
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                &ForumArticleDetailPage::followSession);
    }
    spawnReported(loadArticle(), QStringLiteral("forum-article-load"));
}

ForumArticleDetailPage::~ForumArticleDetailPage() = default;

// Both halves matter: a change of account while signed in alters only the id. Without a session
// the flag stays false, though the id callback may still give a value.
std::pair<bool, std::optional<QString>> ForumArticleDetailPage::viewer() const {
    const bool signedIn = services_.session && services_.session->isAuthenticated();
    return {signedIn, services_.userId ? services_.userId() : std::nullopt};
}

// Compares the viewer now with the last one seen and does nothing when they are equal. Otherwise
// the new one is stored before any work starts, so a repeated signal for the same viewer does not
// load twice.
void ForumArticleDetailPage::followSession() {
    // The session also changes while it is busy; only another viewer counts.
    const std::pair<bool, std::optional<QString>> now = viewer();
    if (now == viewer_) return;
    viewer_ = now;
    // Rights, likes and the composer are the new viewer's.
    refreshActions();
    // The panel is kept and only told to reload, since showArticle does not build a second one.
    // Before the first article there is no panel.
    if (panel_ != nullptr) panel_->reload();
    spawnReported(loadArticle(), QStringLiteral("forum-article-load"));
}

// After a successful load the resolved id answers even when it is empty; until then the trimmed
// constructor argument does.
QString ForumArticleDetailPage::effectiveCommunityId() const {
    if (resolvedCommunityId_) return *resolvedCommunityId_;
    return text::trimmed(communityId_);
}

// Prefers the id in the embedded user record and falls back to the article's userId when that
// record is absent or its id is blank. Empty means there is no author to open or follow.
QString ForumArticleDetailPage::authorId() const {
    if (!article_) return {};
    const QString fromUser = article_->user ? text::trimmed(article_->user->id) : QString();
    return !fromUser.isEmpty() ? fromUser : text::trimmed(article_->userId);
}

// Either permission is enough. With no policy, because the community is unknown or its request
// failed, nobody counts as manager.
bool ForumArticleDetailPage::isForumManager() const {
    return policy_ && (policy_->permissions.canManageForum || policy_->permissions.canModerate);
}

// An owner gets edit and delete; a manager gets edit, pin, hide and delete, owner or not; others
// get an empty list. The list drives three things: whether the bar buttons show, which rows the
// menu has, and which values runMenuAction accepts.
QStringList ForumArticleDetailPage::menuValues() const {
    if (!article_) return {};
    const std::optional<QString> user = services_.userId ? services_.userId() : std::nullopt;
    const bool manager = isForumManager();
    const bool owner = article_->isOwnedBy(user);
    QStringList values;
    if (owner || manager) values.append(QStringLiteral("edit"));
    if (manager) values.append({QStringLiteral("pin"), QStringLiteral("hide")});
    if (owner || manager) values.append(QStringLiteral("delete"));
    return values;
}

// An article in hand outranks everything else, so a reload in progress or one that failed still
// reports "article".
QString ForumArticleDetailPage::shownState() const {
    if (article_) return QStringLiteral("article");
    return loading_ ? QStringLiteral("loading") : QStringLiteral("error");
}

// Fetches the article, then the policy of its community, and writes the members only after both
// have ended. Starting another load makes this one stale: a stale load returns without changing
// the page or emitting settled, and leaves that to the newer one.
QCoro::Task<void> ForumArticleDetailPage::loadArticle() {
    QPointer<ForumArticleDetailPage> self(this);
    // Suppose load 1 is waiting when a sign-in starts load 2. The member is then 2, so load 1
    // finds 1 != 2 when it resumes and leaves, whichever answer comes first.
    const int generation = ++loadGeneration_;
    loading_ = true;
    error_ = nullptr;
    // The busy page is for the first article only. A reload keeps the present one in view.
    if (!article_) stack_->setCurrentIndex(0);
    // These locals live in the coroutine frame. The policy request below runs after an await
    // without a check of self, so it must use them and not the members of a page that may be gone.
    const std::shared_ptr<ForumRepository> forum = services_.forum;
    const std::shared_ptr<CommunityRepository> communities = services_.communities;
    const QString articleId = articleId_;
    const QString parameter = text::trimmed(communityId_);
    // Without the community's services there is nothing to load: the missing-article panel.
    if (!forum || !services_.comments) {
        loading_ = false;
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // No retry action is passed here, since a retry would meet the same missing services.
        retry_->show(texts.communityRetryTitle(), texts.communityDetailMissing());
        stack_->setCurrentWidget(retry_);
        Q_EMIT settled();
        co_return;
    }
    try {
        QCoro::Task<ForumArticleItem> reading = forum->getArticle(articleId);
        const ForumArticleItem loaded = co_await reading;
        // The article's own community wins over the one in the route: " c7 " on the article and
        // "c3" as parameter resolves to "c7", and a blank one falls back to "c3".
        const QString fromArticle = loaded.communityId ? text::trimmed(*loaded.communityId) : QString();
        const QString communityId = fromArticle.isEmpty() ? parameter : fromArticle;
        std::optional<social::CommunityPolicySnapshot> policy;
        if (!communityId.isEmpty() && communities) {
            // The inner try keeps a failed policy request from failing the whole load. The article
            // still shows, without manager actions.
            try {
                QCoro::Task<social::CommunityPolicySnapshot> asking =
                    communities->getCommunityPolicySnapshot(communityId);
                policy = co_await asking;
            } catch (...) {
                // No policy: no management rights.
                policy.reset();
            }
        }
        // A load for a viewer since gone leaves the page to the newer one.
        if (!self || generation != loadGeneration_) co_return;
        // No await lies between these assignments and showArticle, so the article, community and
        // policy on screen belong to the same load.
        article_ = loaded;
        resolvedCommunityId_ = communityId;
        policy_ = policy;
        // An article without a like flag counts as not liked.
        likedByViewer_ = loaded.likedByViewer.value_or(false);
        showArticle();
    } catch (...) {
        if (!self || generation != loadGeneration_) co_return;
        // Kept as an exception_ptr, because the retry panel is filled after this handler has
        // ended.
        error_ = std::make_exception_ptr(forum->normalizeError(std::current_exception()));
    }
    if (!self || generation != loadGeneration_) co_return;
    loading_ = false;
    // The panel is shown only when there is no article at all. After a failed reload the old
    // article stays in view and error_ alone records the failure.
    if (!article_) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const auto retry = [this] { spawnReported(loadArticle(), QStringLiteral("forum-article-load")); };
        if (error_) {
            retry_->showFailure(error_, retry);
        } else {
            retry_->show(texts.communityRetryTitle(), texts.communityDetailMissing(), texts.communityRetryAction(), retry);
        }
        stack_->setCurrentWidget(retry_);
    }
    Q_EMIT settled();
}

// Needs article_ to be set, as it is dereferenced without a check. It has to run after
// resolvedCommunityId_ is stored, or the target and its route would carry the id from the
// constructor instead of the article's.
comments::CommentTarget ForumArticleDetailPage::commentTarget() const {
    const QString communityId = effectiveCommunityId();
    return comments::CommentTarget::forumArticle(
        article_->id, communityId, article_->userId,
        forumArticleRoute(article_->id, communityId, article_->forumId), article_->title);
}

void ForumArticleDetailPage::showArticle() {
    refreshActions();
    // From the second load on, the panel, its target and its callbacks stay as they are. article_
    // is never emptied once set, so the panel also remains the current page.
    if (panel_ != nullptr) {
        refreshHeader();
        return;
    }
    ForumArticlePostHeader::Actions actions;
    actions.like = [this] { spawnReported(toggleLike(), QStringLiteral("forum-article-like")); };
    actions.follow = [this] { spawnReported(toggleFollow(), QStringLiteral("forum-article-follow")); };
    actions.author = [this] { openAuthor(); };
    header_ = new ForumArticlePostHeader(*article_, std::move(actions), services_.pictures);
    comments::CommentPanelOptions options;
    options.repository = services_.comments;
    options.target = commentTarget();
    options.strings = comments::CommentCopy::remotePanelStrings();
    options.header = header_;
    options.embedded = true;
    options.composerHintOverride = l10n::textOf(QStringLiteral("communityForumReplyHint"));
    options.submitLabelOverride = l10n::textOf(QStringLiteral("communityForumSend"));
    // The callbacks below are handed to the panel and the thread services, so each checks this
    // pointer before it touches the page.
    QPointer<ForumArticleDetailPage> self(this);
    options.onSubmitted = [self] {
        if (!self || !self->article_) return;
        // Counts the new comment at once. The callback below sets an absolute number, so the two
        // do not add up: 4 becomes 5 here, and a later report of 5 changes nothing.
        self->article_->commentCount += 1;
        self->refreshHeader();
    };
    options.onTopLevelCountChanged = [self](int count) {
        if (!self || !self->article_) return;
        // Recorded before the comparison, so the shared counts receive the number even when this
        // page already shows it.
        if (self->services_.commentCounts) self->services_.commentCounts->record(self->article_->id, count);
        if (self->article_->commentCount == count) return;
        self->article_->commentCount = count;
        self->refreshHeader();
    };
    // A copy, so the replacements below leave services_.thread as it was given. The author
    // callback is always replaced, the snack only when none was supplied.
    comments::CommentPanelServices thread = services_.thread;
    thread.openAuthor = [self](const QString& authorId) {
        if (self && self->services_.push) {
            self->services_.push(QStringLiteral("community-author-profile"),
                                 {{QStringLiteral("authorId"), authorId}}, {});
        }
    };
    if (!thread.snack) thread.snack = services_.snack;
    panel_ = new comments::CommentPanel(std::move(options), std::move(thread));
    // The panel was created without a parent; adding it to the stack makes the stack its owner.
    stack_->addWidget(panel_);
    stack_->setCurrentWidget(panel_);
}

// Does nothing before the first article, or once the header has been deleted, which clears the
// QPointer.
void ForumArticleDetailPage::refreshHeader() {
    if (header_ && article_) header_->show(*article_, likedByViewer_, likeBusy_, followBusy_);
}

void ForumArticleDetailPage::refreshActions() {
    // A reader who may do nothing sees neither share nor menu.
    const bool any = !menuValues().isEmpty();
    shareButton_->setVisible(any);
    menuButton_->setVisible(any);
    // Only the menu is disabled while an action runs; sharing stays possible.
    menuButton_->setEnabled(!actionBusy_);
}

void ForumArticleDetailPage::openAuthor() {
    const QString author = authorId();
    if (author.isEmpty() || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), author}}, {});
}

void ForumArticleDetailPage::share() {
    if (!article_ || !services_.push) return;
    // The article's route travels as the "path" entry of the query, so the path parameters are
    // empty.
    services_.push(QStringLiteral("entity-share"), {},
                   forumArticleShareQuery(*article_, effectiveCommunityId(), forumId_));
}

void ForumArticleDetailPage::showFailure(std::exception_ptr failure) {
    if (services_.snack) services_.snack(social::SocialErrorPresenter::line(failure));
}

QCoro::Task<void> ForumArticleDetailPage::toggleLike() {
    if (!article_ || likeBusy_) co_return;
    QPointer<ForumArticleDetailPage> self(this);
    // The wish is fixed before the request, while likedByViewer_ keeps its old value until the
    // answer arrives. The header meanwhile shows the old state as busy, and a second tap is
    // stopped by likeBusy_.
    const bool wanted = !likedByViewer_;
    likeBusy_ = true;
    refreshHeader();
    const std::shared_ptr<ForumRepository> forum = services_.forum;
    try {
        QCoro::Task<ForumArticleItem> liking = forum->toggleLike(article_->id, wanted);
        const ForumArticleItem returned = co_await liking;
        if (!self) co_return;
        // Merged into the article as it is now, not as it was at the tap, so a comment count that
        // changed during the await is part of the input.
        if (article_) article_ = mergeForumLikeMutation(*article_, returned, wanted);
        // When the answer carries no flag, the request is taken as granted.
        likedByViewer_ = returned.likedByViewer.value_or(wanted);
    } catch (const social::SocialApiException& refused) {
        if (!self) co_return;
        // The service already has the like, so the page takes over that state and shows no
        // message.
        if (refused.code() == u"already_liked") {
            likedByViewer_ = true;
        } else if (services_.snack) {
            services_.snack(social::SocialErrorPresenter::present(refused).line());
        }
    } catch (...) {
        if (!self) co_return;
        if (services_.snack) services_.snack(social::SocialErrorPresenter::line(std::current_exception()));
    }
    // Success and both kinds of failure come through here. A return before this point with the
    // page still alive would leave the like button blocked.
    likeBusy_ = false;
    refreshHeader();
    Q_EMIT settled();
}

QCoro::Task<void> ForumArticleDetailPage::toggleFollow() {
    const QString author = authorId();
    // The embedded user record is required, not just an author id, so an article with only a
    // userId cannot be followed from here.
    if (!article_ || followBusy_ || !article_->user || author.isEmpty() || !services_.communities) co_return;
    QPointer<ForumArticleDetailPage> self(this);
    const bool wanted = !article_->authorIsFollowed;
    followBusy_ = true;
    refreshHeader();
    const std::shared_ptr<CommunityRepository> communities = services_.communities;
    // Held until after the try, so one check of self covers both outcomes before any member is
    // used.
    std::exception_ptr failure;
    try {
        if (wanted) {
            QCoro::Task<void> following = communities->followAuthor(author);
            co_await following;
        } else {
            QCoro::Task<void> leaving = communities->unfollowAuthor(author);
            co_await leaving;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        showFailure(failure);
    } else if (article_) {
        // Only the follow flag is replaced on the current article, which keeps likes and counts
        // that changed during the await.
        ForumArticleItem::Changes changes;
        changes.authorIsFollowed = wanted;
        article_ = article_->copyWith(changes);
    }
    followBusy_ = false;
    refreshHeader();
    Q_EMIT settled();
}

void ForumArticleDetailPage::openMenu() {
    if (!article_) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("forum-article-menu-popup"));
    // Each opening makes a new menu, and this attribute deletes it on closing instead of letting
    // them gather under the page.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    using appearance::AppIconRole;
    const bool hidden = article_->status == ForumArticleStatus::hidden;
    for (const QString& value : menuValues()) {
        QString label;
        AppIconRole role = AppIconRole::pencil;
        if (value == u"pin") {
            label = article_->isPinned ? texts.communityForumActionUnpin() : texts.communityForumActionPin();
            role = article_->isPinned ? AppIconRole::bookmarkFilled : AppIconRole::bookmark;
        } else if (value == u"hide") {
            label = hidden ? texts.communityForumActionRestore() : texts.communityForumActionHide();
            role = hidden ? AppIconRole::visibility : AppIconRole::hideImage;
        } else if (value == u"delete") {
            label = texts.communityForumActionDelete();
            role = AppIconRole::trash;
        } else {
            // "edit" is the value left over; its pencil is the preset role above.
            label = texts.communityForumActionEdit();
        }
        QAction* action = menu->addAction(appearance::AppIcon::icon(role), label);
        action->setObjectName(QStringLiteral("forum-article-menu-") + value);
        // The value is copied into the lambda, since the loop's reference is gone by the time an
        // entry is chosen.
        connect(action, &QAction::triggered, this, [this, value] {
            spawnReported(runMenuAction(value), QStringLiteral("forum-article-action"));
        });
    }
    menu->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height())));
}

QCoro::Task<void> ForumArticleDetailPage::runMenuAction(QString value) {
    // The rights are checked again, since the viewer or article may have changed while the menu
    // was open. This also drops unknown values, as menuValues never contains them.
    if (!article_ || actionBusy_ || !menuValues().contains(value)) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::shared_ptr<ForumRepository> forum = services_.forum;
    if (value == u"edit") {
        QCoro::Task<void> editing = editArticle();
        co_await editing;
    } else if (value == u"pin") {
        const bool pinned = article_->isPinned;
        // The request and its message both follow from the state before the call: a pinned article
        // sends false and announces the unpinning.
        QCoro::Task<void> running =
            runAction(forum->togglePin(article_->id, !pinned),
                      pinned ? texts.communityForumUnpinSuccess() : texts.communityForumPinSuccess());
        co_await running;
    } else if (value == u"hide") {
        // Anything not hidden can be hidden. Restoring sets approved, whatever the status was
        // before the hiding.
        const bool hiding = article_->status != ForumArticleStatus::hidden;
        QCoro::Task<void> running =
            runAction(forum->updateStatus(article_->id,
                                          hiding ? ForumArticleStatus::hidden : ForumArticleStatus::approved),
                      hiding ? texts.communityForumHideSuccess() : texts.communityForumRestoreSuccess());
        co_await running;
    } else if (value == u"delete") {
        QCoro::Task<void> deleting = deleteArticle();
        co_await deleting;
    }
}

QCoro::Task<void> ForumArticleDetailPage::editArticle() {
    if (!services_.editArticle) co_return;
    QPointer<ForumArticleDetailPage> self(this);
    QCoro::Task<std::optional<ForumArticleDraft>> editing =
        services_.editArticle(this, ForumArticleDraft::fromArticle(*article_, effectiveCommunityId()), true);
    const std::optional<ForumArticleDraft> edited = co_await editing;
    // No draft means the editor was left without saving, so nothing is sent.
    if (!self || !edited) co_return;
    QCoro::Task<void> running = runAction(services_.forum->updateArticle(*edited),
                                          l10n::AppLocalizations::of().communityForumSaveSuccess());
    co_await running;
}

// Shared by edit, pin and hide, whose requests all return the updated article. It raises the busy
// flag, takes over the result and lowers the flag again. A refusal from the service becomes a
// snack; any other exception is rethrown to the caller once the page is usable again.
QCoro::Task<void> ForumArticleDetailPage::runAction(QCoro::Task<ForumArticleItem> request, QString success) {
    QPointer<ForumArticleDetailPage> self(this);
    actionBusy_ = true;
    refreshActions();
    std::exception_ptr unhandled;
    try {
        const ForumArticleItem returned = co_await request;
        if (!self) co_return;
        // The whole article is replaced, while likedByViewer_ is separate and keeps its value.
        article_ = returned;
        refreshHeader();
        if (services_.snack) services_.snack(success);
    } catch (const social::SocialApiException& refused) {
        if (self && services_.snack) services_.snack(social::SocialErrorPresenter::present(refused).line());
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (!self) co_return;
    actionBusy_ = false;
    refreshActions();
    Q_EMIT settled();
    if (unhandled) std::rethrow_exception(unhandled);
}

// Follows the same steps as runAction but cannot use it, because a deletion returns no article. It
// asks first, and the busy flag goes up only after a yes.
QCoro::Task<void> ForumArticleDetailPage::deleteArticle() {
    QPointer<ForumArticleDetailPage> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("forum-article-delete");
    question.title = texts.communityForumDeleteConfirmTitle();
    question.body = texts.communityForumDeleteConfirmBody(article_->title);
    question.cancelText = texts.cancel();
    question.confirmText = texts.communityForumActionDelete();
    question.destructive = true;
    QCoro::Task<bool> asking = services_.confirm(this, question);
    const bool yes = co_await asking;
    // Checked anew, because the question may stay open for any length of time.
    if (!self || !yes || !article_) co_return;
    actionBusy_ = true;
    refreshActions();
    std::exception_ptr unhandled;
    bool gone = false;
    try {
        QCoro::Task<void> deleting = services_.forum->deleteArticle(article_->id);
        co_await deleting;
        // Reached only when the request did not throw, so a refused deletion leaves the viewer on
        // the page.
        gone = true;
    } catch (const social::SocialApiException& refused) {
        if (self && services_.snack) services_.snack(social::SocialErrorPresenter::present(refused).line());
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (!self) co_return;
    actionBusy_ = false;
    refreshActions();
    Q_EMIT settled();
    if (gone) {
        if (services_.snack) services_.snack(texts.communityForumDeleteSuccess());
        // Leaving comes last, after the flag is lowered and settled is emitted, since it may take
        // the page away.
        if (services_.back) services_.back();
    }
    if (unhandled) std::rethrow_exception(unhandled);
}

}  // namespace quillory::community

#include "moc_forum_article_detail_page.cpp"
