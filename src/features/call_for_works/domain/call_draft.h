#pragma once
// What the publish form sends to create or update a call.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::calls {

struct CallDraft {
    QString title;
    QString summary;
    std::optional<QString> content;
    QStringList genres;
    std::optional<qint64> minWordCount;
    std::optional<qint64> maxWordCount;
    std::optional<QString> compensationKind;
    std::optional<QString> contractKind;
    std::optional<QString> extraNote;
    std::optional<QDateTime> deadline;

    // "genres" always (possibly []); the optional fields only when set.
    json::Json toJson() const;
};

// "yyyy-MM-ddTHH:mm:ss.zzz"; a local value has no zone, any other is written in UTC with "Z".
QString callDateTimeText(const QDateTime& value);

}  // namespace quillory::calls
