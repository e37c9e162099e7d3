#pragma once
// The small pill that says whether a story record came from the AI or was
// added by hand, painted by the list delegates that show records.

#include <QString>

class QFont;
class QPainter;
class QPalette;
class QRect;
class QSize;

namespace quillory::story_bible {

class RecordOriginBadge {
public:
    explicit RecordOriginBadge(bool isAi) : isAi_(isAi) {}

    bool isAi() const { return isAi_; }
    QString text() const;
    QSize sizeFor(const QFont& font) const;
    // AI records in the primary colour, manual ones muted.
    void paint(QPainter* painter, const QRect& rect, const QFont& font, const QPalette& colours) const;

private:
    bool isAi_ = false;
};

}  // namespace quillory::story_bible
