#pragma once
// Chooses a random usable picture of one avatar category, named by its
// English title: for a freshly signed-in account without avatar, and for
// story characters by gender. Loader failures are passed on; an empty or
// unmatched catalogue gives nothing.

#include "features/user/application/user_default_avatar_picker.h"
#include "features/user/domain/online_avatar.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QRandomGenerator;

namespace quillory::user {

class UserAuthRepository;

using AvatarCategoryLoader = std::function<QCoro::Task<QList<OnlineAvatarCategory>>()>;
using AvatarItemLoader = std::function<QCoro::Task<QList<OnlineAvatarItem>>(qint64 categoryId)>;

// No item request is made when no category matches. random must outlive the task.
QCoro::Task<std::optional<QString>> pickAvatarUrlForCategoryPaged(QString titleEn, AvatarCategoryLoader categories,
                                                                  AvatarItemLoader items, QRandomGenerator& random);
// The "Cartoon" category.
QCoro::Task<std::optional<QString>> pickDefaultAvatarUrlPaged(AvatarCategoryLoader categories, AvatarItemLoader items,
                                                              QRandomGenerator& random);
QCoro::Task<std::optional<QString>> pickCharacterAvatarUrlPaged(std::optional<QString> gender,
                                                                AvatarCategoryLoader categories,
                                                                AvatarItemLoader items, QRandomGenerator& random);

// The session's default avatar: a cartoon among the first 50 of the account
// server's catalogue, drawn with the process's random generator.
class CatalogueDefaultAvatarPicker final : public UserDefaultAvatarPicker {
public:
    explicit CatalogueDefaultAvatarPicker(std::shared_ptr<UserAuthRepository> repository);

    QCoro::Task<std::optional<QString>> pickDefaultAvatarUrl() override;

private:
    std::shared_ptr<UserAuthRepository> repository_;
};

}  // namespace quillory::user
