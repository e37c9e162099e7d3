#pragma once
// A text cut with an ellipsis after a number of lines; one line never wraps.
// With an action it answers clicks itself, so the card around it does not.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QFontMetrics;

namespace quillory::cards {

// The text as at most maxLines lines of width, the last cut with an ellipsis;
// what an ElidedLabel draws and a painted card writes.
QStringList elidedLines(const QString& text, const QFont& font, int maxLines, int width);
// How many lines elidedLines gives, measured without shaping the lines it
// would give; metrics, when given, are font's.
int elidedLineCount(const QString& text, const QFont& font, int maxLines, int width,
                    const QFontMetrics* metrics = nullptr);

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text = {}, int maxLines = 1, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    void setColour(const QColor& colour);
    void setAlignment(Qt::Alignment alignment);
    void setOnTap(std::function<void()> onTap);
    // The lines as drawn at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    void changeEvent(QEvent* event) override;

private:
    QStringList linesFor(int width) const;
    void forgetMeasures();

    QString text_;
    // Layouts ask for the same measures many times; shaping the text once is enough.
    mutable std::optional<QSize> sizeHint_;
    mutable std::optional<std::pair<int, int>> heightForWidth_;
    // Each paint draws the lines of the current width: cut them once a width.
    mutable std::optional<std::pair<int, QStringList>> lines_;
    int maxLines_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void()> onTap_;
};

}  // namespace quillory::cards
