#pragma once
// Text that an AI call streams in, with a blinking cursor after its last
// character; once finished, plain selectable text.
//
// Streamed changes come far faster than frames: a change only marks the view
// dirty, and the kept layout is brought up to date at most once per display
// frame. Appended text re-lays only the last line and what follows it; the
// lines above stay as they were laid. The blink repaints the cursor alone.

#include <QColor>
#include <QWidget>

#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTextLayout;
class QTimer;
class QVariantAnimation;

namespace quillory::ai {

struct AiStreamingTextStyle {
    // In pixels. Absent: the widget's font draws the text, and the cursor is
    // sized for 14.
    std::optional<double> fontSize;
    int weight = 400;
    // A multiple of the font size between baselines; 0 takes the font's own.
    double lineHeight = 0;
    // Invalid: the theme's on-surface colour.
    QColor colour;

    // The theme's body-medium style.
    static AiStreamingTextStyle bodyMedium();
};

class AiStreamingCursorText final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCursorWidth = 2;
    static constexpr double kCursorHeightFactor = 1.2;
    static constexpr double kFallbackFontSize = 14;
    static constexpr int kBlinkMilliseconds = 500;
    static constexpr int kFrameMilliseconds = 16;

    AiStreamingCursorText(QString text, AiStreamingTextStyle style, QWidget* parent = nullptr);
    ~AiStreamingCursorText() override;

    const QString& text() const { return text_; }
    // Marks the view dirty; the layout follows within a frame.
    void setText(const QString& text);

    // The text the kept layout holds; the last text once the pending layout ran.
    const QString& laidOutText() const { return laid_; }
    // Passes that brought the kept layout up to date.
    int layoutCount() const { return layoutCount_; }
    bool isLayoutPending() const;
    // Brings the layout up to date now, when it is dirty.
    void flushLayout();

    double cursorHeight() const;
    QRectF cursorRect() const;
    double cursorOpacity() const;
    QVariantAnimation* blinkAnimation() const { return blink_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One paragraph's layout, or the part of it from a line start; only its
    // first lines count once later text was laid from its last line.
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        int lineCount = 0;
        double top = 0;
        double height = 0;
    };

    QFont textFont() const;
    int layoutWidthFor(int width) const;
    void scheduleLayout();
    void relayout();
    // Lays text from start on, below top; gives the height it took.
    double layOut(QTextLayout& layout, int width, double top) const;
    double lineAdvance(double naturalHeight) const;
    // The height the whole text takes at width, laid aside. Kept per width
    // and, like the shown layout, extended from the last line when text is
    // appended: a scroll area asks at its width with and without its bar on
    // every growth, so a measure from the start would lay the whole text again.
    int measureHeight(int width) const;

    struct Measure {
        int width = -1;
        // Where the last line starts in the text, and the height above it.
        int openStart = 0;
        double frozen = 0;
        double total = 0;
        qsizetype measuredLength = -1;
    };
    static constexpr std::size_t kKeptMeasures = 2;

    QString text_;
    AiStreamingTextStyle style_;
    QString laid_;
    std::vector<Piece> pieces_;
    // Where the open piece starts in laid_; the pieces before it are frozen.
    int openStart_ = 0;
    int laidWidth_ = -1;
    double height_ = 0;
    int layoutCount_ = 0;
    QTimer* frame_;
    QElapsedTimer sinceLayout_;
    QVariantAnimation* blink_;
    // The widths measured last, the most recent first.
    mutable std::vector<Measure> measures_;
};

class AiStreamingText final : public QWidget {
    Q_OBJECT

public:
    AiStreamingText(const QString& text, bool streaming, AiStreamingTextStyle style, QWidget* parent = nullptr);
    // The finished, selectable form.
    static AiStreamingText* completed(const QString& text, AiStreamingTextStyle style, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool isStreaming() const { return cursor_ != nullptr; }
    // Off makes the text selectable; on shows it with the cursor again.
    void setStreaming(bool streaming);

    // Exactly one of the two is shown.
    AiStreamingCursorText* cursorText() const { return cursor_; }
    QLabel* selectableText() const { return selectable_; }

private:
    void build(bool streaming);

    QString text_;
    AiStreamingTextStyle style_;
    AiStreamingCursorText* cursor_ = nullptr;
    QLabel* selectable_ = nullptr;
};

}  // namespace quillory::ai
