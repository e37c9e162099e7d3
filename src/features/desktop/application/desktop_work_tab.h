#pragma once
// One open work tab of the desktop top bar.

#include <QString>

#include <optional>

namespace quillory::desktop {

struct DesktopWorkTab {
    QString workId;
    QString title;     // placeholderTitle() until the work's title is loaded
    QString location;  // the last location seen inside the work

    static QString placeholderTitle() { return QStringLiteral("作品"); }

    struct Changes {
        std::optional<QString> title;
        std::optional<QString> location;
    };
    // The same work; an omitted change keeps the old value.
    DesktopWorkTab copyWith(const Changes& changes) const {
        return {workId, changes.title.value_or(title), changes.location.value_or(location)};
    }

    bool operator==(const DesktopWorkTab&) const = default;
};

}  // namespace quillory::desktop
