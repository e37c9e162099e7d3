#pragma once
// Chooses the avatar a freshly signed-in account without one is given.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::user {

class UserDefaultAvatarPicker {
public:
    virtual ~UserDefaultAvatarPicker() = default;
    // A usable avatar URL, or nothing when none can be offered.
    virtual QCoro::Task<std::optional<QString>> pickDefaultAvatarUrl() = 0;
};

}  // namespace quillory::user
