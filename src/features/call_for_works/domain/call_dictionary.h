#pragma once
// The options the server offers for the filter bar and the publish form.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::calls {

struct CallWordCountBucket {
    QString label;
    std::optional<qint64> minWordCount;
    std::optional<qint64> maxWordCount;

    static CallWordCountBucket fromJson(const json::Json& object);
};

struct CallDictionary {
    QStringList genres;
    QStringList compensationKinds;
    QStringList contractKinds;
    QList<CallWordCountBucket> wordCountBuckets;

    static CallDictionary fromJson(const json::Json& object);
    bool isEmpty() const;
};

}  // namespace quillory::calls
