#pragma once
// One window of a book's temporary region navigation: what the region tells,
// its turns, the threads it leaves open and the chapters where a plot line
// closes, stored under the fingerprint of its input so that a resumed run
// reuses it.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillory::ai {

struct BookRegionNavigation {
    int startChapter = 0;
    int endChapter = 0;
    QString summary;
    QStringList openThreads;
    QStringList turns;
    QList<int> boundaryChapters;  // ascending, each from startChapter to below endChapter
    QString sourceFingerprint;
    double cost = 0;  // billed units; 0 when restored

    // The seven keys in this order; the cost is not written.
    json::Json toJson() const;
    // Lenient: missing members read empty, non-integer boundaries are left
    // out; the cost is 0.
    static BookRegionNavigation fromJson(const json::Json& object);

    friend bool operator==(const BookRegionNavigation&, const BookRegionNavigation&) = default;
};

}  // namespace quillory::ai
