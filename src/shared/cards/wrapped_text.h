#pragma once
// Paragraphs of styled runs that wrap at the widget's width, for read-only
// text shown in long columns (analysis cards, context rows). A word-wrapped
// QLabel lays its text out again for each size question a layout asks, and
// again after every invalidation; this one shapes its text once per width
// and breaks its lines once per width, until its text or font changes.
//
//     auto* text = new WrappedText({{.runs = {{.text = title, .weight = 600}}},
//                                   {.runs = {{.text = note, .pixelSize = 11, .colour = muted}}, .indent = 12}});

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace quillory::cards {

struct WrappedTextRun {
    // A new line inside a run breaks the line, not the paragraph.
    QString text;
    // Unset members keep the widget's font and text colour.
    std::optional<int> pixelSize;
    std::optional<int> weight;
    std::optional<QColor> colour;
};

struct WrappedTextParagraph {
    std::vector<WrappedTextRun> runs;
    int indent = 0;
    // Above the paragraph; the first paragraph's is left out.
    int spaceBefore = 0;
};

class WrappedText : public QWidget {
    Q_OBJECT

public:
    explicit WrappedText(std::vector<WrappedTextParagraph> paragraphs, QWidget* parent = nullptr);
    ~WrappedText() override;

    // The runs of each paragraph joined, paragraphs one per line.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void shape() const;
    void layLines(int width) const;
    void forgetLayouts();

    std::vector<WrappedTextParagraph> paragraphs_;
    // A layout per paragraph, shaped once; its lines are broken again for a
    // new width without shaping the text again.
    mutable std::vector<std::unique_ptr<QTextLayout>> layouts_;
    mutable std::vector<QPointF> origins_;
    mutable int linesWidth_ = -1;
    mutable int height_ = 0;
    // The height at the width asked before: a layout asks at most two widths in a pass.
    mutable std::optional<std::pair<int, int>> otherHeight_;
};

}  // namespace quillory::cards
