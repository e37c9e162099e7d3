#pragma once
// The board's list filter, sent as the list request's query parameters.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quillory::calls {

// Query parameters in the order sent; a null value is dropped by the social client.
using CallQueryParameters = QList<std::pair<QString, json::Json>>;

struct CallFilter {
    QStringList genres;
    std::optional<QString> source;
    std::optional<QString> compensationKind;
    std::optional<QString> contractKind;
    std::optional<qint64> minWordCount;
    std::optional<qint64> maxWordCount;

    // Each given field replaces the old one; to clear a range build a new filter.
    struct Changes {
        std::optional<QStringList> genres;
        std::optional<QString> source;
        std::optional<QString> compensationKind;
        std::optional<QString> contractKind;
        std::optional<qint64> minWordCount;
        std::optional<qint64> maxWordCount;
    };
    CallFilter copyWith(const Changes& changes) const;

    // "genres" (joined by ","), the kinds and the range when set, then "source" always.
    CallQueryParameters toQueryParameters() const;

    bool operator==(const CallFilter&) const = default;
};

}  // namespace quillory::calls
