/*
 * Builds a function that carries one new article from the editor sheet to the forum repository.
 * The factory looks the services up once and hands them to a coroutine, which lists the forums of
 * the first seeded academy, opens the sheet with a draft for the first forum found and creates
 * what comes back. An error thrown by these steps ends as a toast text.
 */
#include "app/modular/modules/forum_article_composer.h"

#include "app/modular/app_service_registry.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_article_editor_sheet.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "l10n/app_localizations.h"
#include "shell/app_toast_service.h"

#include <QPointer>

namespace quillory::app {
namespace {

// The arguments are taken by value so the coroutine keeps the services across its suspensions. The
// QPointer does not keep the widget alive; it turns null when the widget is deleted.
QCoro::Task<void> composeArticle(QPointer<QWidget> anchor, std::shared_ptr<community::ForumRepository> forums,
                                 std::shared_ptr<const AppToastService> toasts) {
    const QString communityId = social::communityMockSeeds().constFirst().id;
    const auto tell = [toasts](const QString& text, bool failed) {
        if (!toasts) return;
        if (failed) {
            toasts->showError(text);
        } else {
            toasts->showInfo(text);
        }
    };
    try {
        QCoro::Task<QList<community::ForumSummary>> listing = forums->listForums(communityId);
        const QList<community::ForumSummary> found = co_await listing;
        // The widget may have gone while the forums were loading, so it is checked after the
        // await. An empty list ends the flow just as quietly, with no toast.
        if (!anchor || found.isEmpty()) co_return;
        const community::ForumArticleDraft draft{std::nullopt, found.constFirst().id, communityId, {}, {}, {}};
        QCoro::Task<std::optional<community::ForumArticleDraft>> editing =
            community::showForumArticleEditorSheet(anchor.data(), draft, false);
        const std::optional<community::ForumArticleDraft> edited = co_await editing;
        // No draft back means nothing to create: the flow stops without a request or a toast.
        if (!edited) co_return;
        QCoro::Task<community::ForumArticleItem> creating = forums->createArticle(*edited);
        co_await creating;
        tell(l10n::AppLocalizations::of().communityForumPublishSuccess(), false);
    } catch (...) {
        const social::SocialApiException failure = forums->normalizeError(std::current_exception());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const std::optional<QString>& code = failure.code();
        // A failure without a code falls to its own message, since an empty optional equals
        // neither string.
        tell(code == QStringLiteral("muted_member_cannot_post")         ? texts.communityMutedCannotPost()
             : code == QStringLiteral("community_membership_required") ? texts.communityMembershipRequired()
                                                                        : failure.message(),
             true);
    }
}

}  // namespace

ForumArticleComposer forumArticleComposer(AppServiceRegistry& registry) {
    const std::shared_ptr<social::SocialMockMode> mock = registry.find<social::SocialMockMode>();
    const std::shared_ptr<community::ForumRepository> forums = registry.find<community::ForumRepository>();
    if (!mock || !mock->enabled || !forums) return {};
    const std::shared_ptr<const AppToastService> toasts = registry.find<AppToastService>();
    return [forums, toasts](QWidget* anchor) { return composeArticle(anchor, forums, toasts); };
}

}  // namespace quillory::app
