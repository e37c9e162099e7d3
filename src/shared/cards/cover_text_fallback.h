#pragma once
// The text cover of a work without a picture: the first title characters
// written top to bottom over the theme's primary container colour.

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace quillory::cards {

// The first five user-perceived characters of the trimmed title, one a line.
QStringList coverTitleLines(QStringView title);

class CoverTextFallback : public QWidget {
    Q_OBJECT

public:
    CoverTextFallback(const QString& title, const QString& authorName, QWidget* parent = nullptr);

    const QStringList& titleLines() const { return titleLines_; }
    const QString& authorLine() const { return authorLine_; }
    // Where the author's line is written, and the box the title is fitted
    // into, above it.
    QRect authorArea() const;
    QRect titleArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCover(QPainter& painter, const QColor& ground, const QColor& ink) const;
    QFont authorFont() const;

    QStringList titleLines_;
    QString authorLine_;
    QPixmap rendered_;
    QString renderedKey_;
};

}  // namespace quillory::cards
