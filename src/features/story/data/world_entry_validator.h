#pragma once
// The check of a world entry's title and content that world-rule blocks pass
// before they are written: nothing when both are acceptable, else the
// message to fail with.

#include <QString>

#include <functional>
#include <optional>

namespace quillory::story {

using WorldEntryValidator = std::function<std::optional<QString>(const QString& title, const QString& content)>;

}  // namespace quillory::story
