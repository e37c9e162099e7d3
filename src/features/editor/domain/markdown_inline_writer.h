#pragma once
// Writes a block's styled text as inline Markdown. Markers nest from the
// outside in: link, underline, strike-through, bold/italic, inline code. In
// the novel profile text goes out verbatim; in the document profile the text
// is escaped so that a CommonMark reader gives back exactly the same text.

#include <QString>

namespace quillory::editor {

class TextDelta;

class MarkdownInlineWriter {
public:
    enum class Escaping { none, commonMark };
    // table cell: line breaks become "<br>" and the text stays on one line.
    enum class Context { block, heading, tableCell };

    // How style markers go out. A reader pairs "*" inside words where it
    // leaves "_"; separated puts an empty "<u></u>" outside each bold, italic
    // and strike-through marker, so the marker sits next to punctuation and
    // neither merges with a neighbouring marker nor depends on the text around.
    struct Form {
        QChar italic = u'_';
        bool separated = false;
    };

    MarkdownInlineWriter(Escaping escaping, Context context);
    MarkdownInlineWriter(Escaping escaping, Context context, Form form);

    QString write(const TextDelta& delta);

private:
    struct Runs;
    void writeLevel(const Runs& runs, int from, int to, int level);
    void writeLeaf(const QString& text, bool code);
    void writeText(const QString& text);
    void writeCode(const QString& text);
    void put(QChar c);
    void openMarker(const QString& marker);
    void closeMarker(const QString& marker);
    // Whether the current output line holds only digits so far.
    bool lineStartsWithDigits() const;

    Escaping escaping_;
    Context context_;
    Form form_;
    QString out_;
    bool atLineStart_ = true;
};

}  // namespace quillory::editor
