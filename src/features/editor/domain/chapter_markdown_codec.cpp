/*
 * Writes an editor document as Markdown and reads it back, in one of two profiles. The novel
 * profile writes text without escaping and is read through the novel plain-text conversion; the
 * other escapes by CommonMark rules and tests styled text by decoding it again. Encoding walks the
 * tree: writeBlocks joins siblings, writeBlock picks the form by node type, and nested blocks go
 * through a new writer whose result is indented or quoted. One report is passed by reference
 * through all levels and counts the texts that lost their styles.
 */
#include "features/editor/domain/chapter_markdown_codec.h"

#include "features/editor/domain/code_line_breaks.h"
#include "features/editor/domain/document_markdown_decoder.h"
#include "features/editor/domain/markdown_inline_writer.h"
#include "features/editor/domain/novel_document_conversion.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"

#include <map>

namespace quillory::editor {

namespace {

using Escaping = MarkdownInlineWriter::Escaping;
using Context = MarkdownInlineWriter::Context;

// Puts the prefix before each line, or before each non-empty line with skipEmpty: "a\n\nb" with a
// tab then gives "\ta\n\n\tb". A text ending in a break has an empty last line, which is prefixed
// too when skipEmpty is false.
QString prefixLines(const QString& text, const QString& prefix, bool skipEmpty) {
    QString out;
    qsizetype start = 0;
    // The "<=" lets an empty last line through, so an empty quote still yields its "> ".
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last) {
            end = text.size();
        }
        const QStringView line = QStringView(text).sliced(start, end - start);
        if (!(skipEmpty && line.isEmpty())) {
            out += prefix;
        }
        out += line;
        if (last) {
            break;
        }
        out += u'\n';
        start = end + 1;
    }
    return out;
}

bool hasStyles(const TextDelta& delta) {
    for (const TextRun& run : delta.runs()) {
        if (!run.attributes.isEmpty()) {
            return true;
        }
    }
    return false;
}

// Styled runs against other markers can pair differently under the
// CommonMark rules. Each written form is read back; the first that gives the
// same text and styles is kept, and a text no form keeps is written without
// its styles, so its text is never lost; the report counts those blocks.
QString inlineMarkdown(const TextDelta& source, Escaping escaping, Context context, MarkdownEncodeReport& report) {
    // The read-back is compared with this delta, not with source, because this is the text that
    // gets written.
    const TextDelta delta = escaping == Escaping::none ? source : withoutCodeLineBreaks(source);
    // Text without escaping or without styles skips the read-back, so novel blocks never add to
    // the report.
    if (escaping == Escaping::none || !hasStyles(delta)) {
        return MarkdownInlineWriter(escaping, context).write(delta);
    }
    const auto readsBack = [&](const QString& markdown, UnpairedUnderscores underscores) {
        const Document back = decodeDocumentMarkdown(markdown, underscores);
        // The count is checked before child(0) is taken. Text that would read back as several
        // blocks fails here, as does text with a shifted style.
        return back.blockCount() == 1 && back.root().child(0).delta() == delta;
    };
    // Other readers of the stored file expect "_" for italic, so it must pair
    // by the CommonMark rules alone; they leave "_" unpaired inside words,
    // where "*" still pairs. Separated markers do not depend on the
    // characters around them.
    const QString underscored = MarkdownInlineWriter(escaping, context, {u'_', false}).write(delta);
    if (readsBack(underscored, UnpairedUnderscores::keep)) {
        return underscored;
    }
    // The order is a preference: plain "*" markers are tried before the separated ones.
    for (const MarkdownInlineWriter::Form& form : {MarkdownInlineWriter::Form{u'*', false}, MarkdownInlineWriter::Form{u'*', true}}) {
        const QString written = MarkdownInlineWriter(escaping, context, form).write(delta);
        if (readsBack(written, UnpairedUnderscores::pair)) {
            return written;
        }
    }
    // Counted for each text written, so a table adds one for each cell part that loses its styles.
    ++report.blocksWithoutStyles;
    return MarkdownInlineWriter(escaping, context).write(TextDelta(delta.plainText()));
}

// Writes one list of sibling blocks. The report is held by reference, so it must outlive the
// writer, and the const methods can still count in it.
class MarkdownBlockWriter {
public:
    MarkdownBlockWriter(EditorProfile profile, MarkdownEncodeReport& report)
        : profile_(profile),
          escaping_(profile == EditorProfile::novel ? Escaping::none : Escaping::commonMark),
          report_(report) {}

    QString writeBlocks(const ChildList& blocks) {
        QString out;
        bool wroteAny = false;
        int previousNumber = 0;
        for (int i = 0; i < blocks.size(); ++i) {
            const Node& node = blocks.at(i);
            const bool hasNext = i + 1 < blocks.size();
            // A stored number wins, otherwise counting goes on: items with 3, none and none are
            // written 3, 4 and 5. Any other block resets the count, so a later item without a
            // number starts at 1. The count is local to the call, so nested lists have their own.
            if (node.type() == names::numberedList) {
                previousNumber = node.attributes().value(names::number).is_number_integer()
                                     ? node.attributes().value(names::number).get<int>()
                                     : previousNumber + 1;
            } else {
                previousNumber = 0;
            }
            std::optional<QString> block = writeBlock(node, hasNext, previousNumber);
            // A block that writes nothing adds no separator either.
            if (!block) {
                continue;
            }
            // Paragraphs already end in a break, so this second one makes the blank line: "a" and
            // "b" give "a\n\nb\n".
            if (wroteAny) {
                out += u'\n';
            }
            wroteAny = true;
            out += *block;
        }
        return out;
    }

private:
    QString inlineText(const Node& node, Context context = Context::block) const {
        return inlineMarkdown(node.delta(), escaping_, context, report_);
    }

    // Children of a block, each non-empty line indented by one tab.
    QString childrenMarkdown(const Node& node) const {
        if (node.childCount() == 0) {
            return {};
        }
        MarkdownBlockWriter inner(profile_, report_);
        const QString text = inner.writeBlocks(node.children());
        // The document profile sets children off with a blank line: "a" with the child "b" gives
        // "a\n\n\tb\n", in the novel profile "a\n\tb\n". Deeper levels gain one tab per level, as
        // each level indents the finished text of the one below.
        QString out = profile_ == EditorProfile::document ? QStringLiteral("\n") : QString();
        out += prefixLines(text, QStringLiteral("\t"), true);
        return out;
    }

    // Returns the finished text of one block, or none when it has nothing to write. number matters
    // only to numbered items; hasNext lets headings and images leave out their trailing breaks at
    // the end of a list.
    std::optional<QString> writeBlock(const Node& node, bool hasNext, int number) const {
        const QString& type = node.type();
        const bool novel = profile_ == EditorProfile::novel;
        // In the document profile scene and dialogue paragraphs pass this test by and, if they
        // have a delta, reach the fallback at the end, which writes them the same way.
        if (type == names::paragraph || (novel && (type == names::sceneParagraph || type == names::dialogueParagraph))) {
            return inlineText(node) + u'\n' + childrenMarkdown(node);
        }
        if (type == names::heading) {
            const json::Json& level = node.attributes().value(names::level);
            // A missing level counts as 1; 0 is raised to 1 and 9 lowered to 6.
            const int count = level.is_number_integer() ? std::clamp(level.get<int>(), 1, 6) : 1;
            return QString(count, u'#') + u' ' + inlineText(node, Context::heading) + (hasNext ? QStringLiteral("\n") : QString());
        }
        if (type == names::image) {
            QString url = node.attributes().text(names::url);
            // A space or an unbalanced parenthesis would end a bare link target, so "a (1).png" is
            // written as "![](<a (1).png>)".
            if (!novel && (url.contains(u' ') || url.contains(u'(') || url.contains(u')'))) {
                url = u'<' + url + u'>';
            }
            return QStringLiteral("![](") + url + u')' + (hasNext ? QStringLiteral("\n\n") : QString());
        }
        if (type == names::bulletedList) {
            return QStringLiteral("* ") + inlineText(node) + u'\n' + childrenMarkdown(node);
        }
        if (type == names::numberedList) {
            return QString::number(std::max(number, 0)) + QStringLiteral(". ") + inlineText(node) + u'\n' +
                   childrenMarkdown(node);
        }
        if (type == names::todoList) {
            return (node.attributes().isTrue(names::checked) ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ")) +
                   inlineText(node) + u'\n' + childrenMarkdown(node);
        }
        if (type == names::quote) {
            QString body = inlineText(node);
            if (node.childCount() > 0) {
                MarkdownBlockWriter inner(profile_, report_);
                body += QStringLiteral("\n\n") + inner.writeBlocks(node.children());
                // The quote prefix goes on empty lines too, so trailing breaks left here would
                // become extra "> " lines. "a" with the child "b" gives "> a\n> \n> b\n".
                while (body.endsWith(u'\n')) {
                    body.chop(1);
                }
            }
            return prefixLines(body, QStringLiteral("> "), false) + u'\n';
        }
        if (type == names::code) {
            const QString code = node.plainText();
            int longest = 0;
            int current = 0;
            for (const QChar c : code) {
                current = c == u'`' ? current + 1 : 0;
                longest = std::max(longest, current);
            }
            // The fence must be longer than any run of backticks in the code, or the code could
            // close it early: a longest run of 3 gives 4 marks, none gives the minimum of 3.
            const QString fence(std::max(3, longest + 1), u'`');
            return fence + node.attributes().text(names::language) + u'\n' + code + u'\n' + fence + u'\n';
        }
        if (type == names::divider) {
            return QStringLiteral("---\n");
        }
        if (type == names::table) {
            return writeTable(node);
        }
        // Text of a block no converter knows is kept as a paragraph rather than dropped.
        if (node.hasDelta()) {
            return inlineText(node) + u'\n' + childrenMarkdown(node);
        }
        return std::nullopt;
    }

    // Cells are collected by position first, so the order of the child nodes does not matter and
    // gaps are written as empty cells. A missing position reads as 0, and of two cells at one
    // position the later is kept.
    QString writeTable(const Node& table) const {
        std::map<std::pair<int, int>, QString> cells;
        int rows = 0;
        int cols = 0;
        const auto intOf = [](const Node& n, const QString& key) {
            const json::Json& v = n.attributes().value(key);
            return v.is_number_integer() ? v.get<int>() : 0;
        };
        table.children().forEach([&](const Node& cell) {
            const int row = intOf(cell, names::rowPosition);
            const int col = intOf(cell, names::colPosition);
            QString text;
            cell.children().forEach([&](const Node& part) {
                // A cell is one line in Markdown, so its parts are joined with "<br>". Empty parts
                // before the first text add none.
                if (!text.isEmpty()) {
                    text += QStringLiteral("<br>");
                }
                text += inlineMarkdown(part.delta(), escaping_, Context::tableCell, report_);
            });
            cells[{row, col}] = text;
            rows = std::max(rows, row + 1);
            cols = std::max(cols, col + 1);
        });
        // The stored size can only enlarge the grid: cells beyond it are still written, and a
        // larger size adds empty cells.
        rows = std::max(rows, intOf(table, names::rowsLen));
        cols = std::max(cols, intOf(table, names::colsLen));
        QString out;
        for (int r = 0; r < rows; ++r) {
            out += u'|';
            for (int c = 0; c < cols; ++c) {
                const auto it = cells.find({r, c});
                out += u' ' + (it == cells.end() ? QString() : it->second) + QStringLiteral(" |");
            }
            out += u'\n';
            // Pipe tables need a delimiter row right after the first row. Two rows of two cells
            // give "| a | b |\n|-|-|\n| c | d |\n"; a table without rows gives empty text.
            if (r == 0) {
                out += u'|';
                for (int c = 0; c < cols; ++c) {
                    out += QStringLiteral("-|");
                }
                out += u'\n';
            }
        }
        return out;
    }

    EditorProfile profile_;
    Escaping escaping_;
    MarkdownEncodeReport& report_;
};

}  // namespace

QString encodeEditorDocumentToMarkdown(const Document& document, EditorProfile profile) {
    // For callers that do not need to know whether styles were lost.
    MarkdownEncodeReport ignored;
    return encodeEditorDocumentToMarkdown(document, profile, ignored);
}

QString encodeEditorDocumentToMarkdown(const Document& document, EditorProfile profile, MarkdownEncodeReport& report) {
    MarkdownBlockWriter writer(profile, report);
    return writer.writeBlocks(document.root().children());
}

Document decodeEditorDocumentFromMarkdown(QStringView markdown, EditorProfile profile) {
    // Text must be read with the profile it was written in: novel text carries no escapes, so the
    // document decoder could take its plain characters for markup.
    if (profile == EditorProfile::novel) {
        return normalizeNovelEditorDocument(novelPlainTextToDocument(markdown));
    }
    return decodeDocumentMarkdown(markdown);
}

}  // namespace quillory::editor
