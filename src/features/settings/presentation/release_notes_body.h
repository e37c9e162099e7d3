#pragma once
// A release note's Markdown as the what's-new view shows it: read-only and
// not selectable, no raw HTML, nothing loaded (images are left out), links
// styled but inert. Without any list line every line break stays one.

#include <QFont>
#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class QTextDocument;

namespace quillory::settings {

class ReleaseNotesBody final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kLineHeightPercent = 145;
    static constexpr int kParagraphGap = 6;
    static constexpr int kListIndent = 18;

    // Estimated: until realize(), heights are estimated from the text without a
    // layout, for a long list that lays out only the notes near its view.
    enum class Sizing { Exact, Estimated };

    explicit ReleaseNotesBody(const QString& markdown, QWidget* parent = nullptr);
    ReleaseNotesBody(const QString& markdown, Sizing sizing, QWidget* parent = nullptr);
    ~ReleaseNotesBody() override;

    // Parsed on first use: an estimated note is parsed once it is realized.
    const QTextDocument& document() const;
    // The Markdown handed to the parser: HTML tags removed and, without a list
    // line, each line break inside a paragraph made a hard one.
    static QString preparedMarkdown(const QString& markdown);
    static bool hasListLine(const QString& markdown);

    bool isExact() const { return exact_; }
    // From now on the height is the laid-out one; asks for a new place when
    // that differs from the estimate.
    void realize();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the note out at that width unless it already is.
    void layOutAt(int width) const;
    QTextDocument& parsedDocument() const;
    void measureLines() const;
    int estimatedHeight(int width) const;

    // What the estimate needs of a Markdown line, measured once.
    struct LineMeasure {
        double textAdvance;
        double indent;
        double lineHeight;
        double gapBefore;
    };

    QString markdown_;
    // The font when built: a note parsed later looks as one parsed at once.
    QFont documentFont_;
    mutable std::unique_ptr<QTextDocument> document_;
    // Layouts ask for the same few widths over and over; each answer costs a
    // whole layout of the note.
    mutable QHash<int, int> heightByWidth_;
    mutable QList<LineMeasure> lineMeasures_;
    bool exact_ = true;
};

}  // namespace quillory::settings
