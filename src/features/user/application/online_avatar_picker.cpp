/*
 * Picks a random avatar picture by awaiting two loaders in turn, first the categories and then the
 * items of the one whose English title matches. The loaders are plain functions, so the choosing
 * knows nothing of the account server; the class at the end binds them to the repository. Loaders,
 * title and gender are passed by value because a coroutine may resume long after its caller's
 * arguments are gone.
 */
#include "features/user/application/online_avatar_picker.h"

#include "features/user/application/user_auth_repository.h"

#include <QRandomGenerator>

namespace quillory::user {

namespace {

// The repository is taken by value, so the coroutine keeps it alive until the page has arrived.
// One page is asked for with the default range, and its total is dropped.
QCoro::Task<QList<OnlineAvatarItem>> onlineAvatarItemsOf(std::shared_ptr<UserAuthRepository> repository,
                                                         qint64 categoryId) {
    QCoro::Task<OnlineAvatarPage> loading = repository->listAvatarsByCategory(categoryId);
    OnlineAvatarPage page = co_await loading;
    co_return page.items;
}

}  // namespace

QCoro::Task<std::optional<QString>> pickAvatarUrlForCategoryPaged(QString titleEn, AvatarCategoryLoader categories,
                                                                  AvatarItemLoader items, QRandomGenerator& random) {
    QCoro::Task<QList<OnlineAvatarCategory>> loadingCategories = categories();
    const QList<OnlineAvatarCategory> found = co_await loadingCategories;
    const std::optional<qint64> categoryId = avatarCategoryIdForTitleEn(found, titleEn);
    if (!categoryId) {
        co_return std::nullopt;
    }
    // The items are requested with the id found above, so the two requests run one after the
    // other, not side by side.
    QCoro::Task<QList<OnlineAvatarItem>> loadingItems = items(*categoryId);
    const QList<OnlineAvatarItem> listed = co_await loadingItems;
    co_return pickUsableAvatarUrl(listed, random);
}

QCoro::Task<std::optional<QString>> pickDefaultAvatarUrlPaged(AvatarCategoryLoader categories, AvatarItemLoader items,
                                                              QRandomGenerator& random) {
    QCoro::Task<std::optional<QString>> picking =
        pickAvatarUrlForCategoryPaged(QStringLiteral("Cartoon"), std::move(categories), std::move(items), random);
    std::optional<QString> url = co_await picking;
    co_return url;
}

QCoro::Task<std::optional<QString>> pickCharacterAvatarUrlPaged(std::optional<QString> gender,
                                                                AvatarCategoryLoader categories,
                                                                AvatarItemLoader items, QRandomGenerator& random) {
    // A missing gender is passed on as it is; characterAvatarCategoryTitleEn chooses the title for
    // that case too.
    QCoro::Task<std::optional<QString>> picking = pickAvatarUrlForCategoryPaged(
        characterAvatarCategoryTitleEn(gender), std::move(categories), std::move(items), random);
    std::optional<QString> url = co_await picking;
    co_return url;
}

CatalogueDefaultAvatarPicker::CatalogueDefaultAvatarPicker(std::shared_ptr<UserAuthRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<std::optional<QString>> CatalogueDefaultAvatarPicker::pickDefaultAvatarUrl() {
    // The loaders capture this copy instead of the picker, which may then be destroyed while the
    // requests are still running.
    std::shared_ptr<UserAuthRepository> repository = repository_;
    AvatarCategoryLoader categories = [repository] { return repository->listAvatarCategories(); };
    // The lambda hands over to a coroutine function instead of being one itself: captures live in
    // the lambda object and not in the coroutine's frame, so they could be gone after the first
    // suspension.
    AvatarItemLoader items = [repository](qint64 categoryId) { return onlineAvatarItemsOf(repository, categoryId); };
    // The global generator lives as long as the process, which meets the demand that it outlive
    // the task.
    QCoro::Task<std::optional<QString>> picking =
        pickDefaultAvatarUrlPaged(std::move(categories), std::move(items), *QRandomGenerator::global());
    std::optional<QString> url = co_await picking;
    co_return url;
}

}  // namespace quillory::user
