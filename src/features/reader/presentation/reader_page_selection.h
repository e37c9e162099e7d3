#pragma once
// What a drag selected on a reader page, handed from the page to the screen.

#include <QPointF>
#include <QString>

namespace quillory::reader {

// A finished drag selection of a page, in chapter source offsets.
struct ReaderPageSelection {
    QString text;
    qint64 sourceStart = 0;
    qint64 sourceEnd = 0;
    // The paragraph of the selection's first line; whether it is the only one.
    qint64 paragraphIndex = 0;
    bool singleParagraph = true;
    // Over the middle of the selection's first line, at its top, in global coordinates.
    QPointF anchor;
};

}  // namespace quillory::reader
