/*
 * Converts between a line-based text notation and a document with a selection, in both directions.
 * parseSample() reads two spaces of indentation as one level and collects selection markers in one
 * Marks object passed through the recursive calls, while renderSample() walks the tree and puts
 * the markers back. Offsets count QChars both ways, so an emoji such as U+1F44D takes two.
 */
#include "editor_notation.h"

#include "platform/editor/node_types.h"

#include <QStringList>

namespace quillory::editor::test {
namespace {

// Shared by the whole sample, because the two ends of a range may stand in different blocks. A
// later marker of the same kind overwrites an earlier one.
struct Marks {
    std::optional<Position> start;
    std::optional<Position> end;
};

// Index of the brace closing the object that opens at `from`.
qsizetype closingBrace(const QString& text, qsizetype from) {
    // For {"a":{"b":1}} the depth goes 1, 2, 1, 0, so the inner brace does not end the search.
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('{')) {
            ++depth;
        } else if (text[i] == QLatin1Char('}') && --depth == 0) {
            return i;
        }
    }
    // qFatal() ends the process, so no return value is needed here.
    qFatal("unbalanced attributes in %s", qPrintable(text));
}

Attributes parseAttributes(const QString& text) {
    const std::optional<json::Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) {
        qFatal("bad attributes %s", qPrintable(text));
    }
    return Attributes::fromJson(*parsed);
}

// Takes the markers out of one run and notes where they stood. The offset continues across the
// runs of a block: in <ab>{"bold":true}c|d the caret is at 3, not 1.
void addText(std::vector<TextRun>& runs, const QString& text, const Attributes& attributes, const Path& path,
             int& offset, Marks& marks) {
    QString plain;
    for (QChar c : text) {
        if (c == QLatin1Char('|')) {
            // A caret is a selection whose two ends are equal, so it sets both.
            marks.start = marks.end = Position{path, offset};
        } else if (c == QLatin1Char('[')) {
            marks.start = Position{path, offset};
        } else if (c == QLatin1Char(']')) {
            marks.end = Position{path, offset};
        } else {
            plain += c;
            ++offset;
        }
    }
    runs.push_back(TextRun{plain, attributes});
}

TextDelta parseText(const QString& text, const Path& path, Marks& marks) {
    std::vector<TextRun> runs;
    int offset = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Only < opens a styled run. A > outside one is ordinary text, which the quote shortcut
        // sample relies on.
        if (text[i] == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i);
            const qsizetype end = closingBrace(text, close + 1);
            addText(runs, text.mid(i + 1, close - i - 1), parseAttributes(text.mid(close + 1, end - close)), path,
                    offset, marks);
            i = end + 1;
        } else {
            qsizetype next = text.indexOf(QLatin1Char('<'), i);
            if (next < 0) {
                next = text.size();
            }
            addText(runs, text.mid(i, next - i), {}, path, offset, marks);
            i = next;
        }
    }
    return TextDelta::fromRuns(std::move(runs));
}

struct Line {
    int depth;
    QString body;
};

// Consumes its own line and all deeper lines after it, leaving index at the next line that is not
// a descendant. The path is passed in because markers are recorded before the node exists.
Node parseBlock(const std::vector<Line>& lines, std::size_t& index, const Path& path, Marks& marks) {
    const Line& line = lines[index++];
    QString body = line.body;
    qsizetype typeEnd = 0;
    while (typeEnd < body.size() && body[typeEnd] != QLatin1Char('{') && body[typeEnd] != QLatin1Char(':')) {
        ++typeEnd;
    }
    const QString type = body.left(typeEnd);
    Attributes attributes;
    qsizetype rest = typeEnd;
    if (rest < body.size() && body[rest] == QLatin1Char('{')) {
        const qsizetype end = closingBrace(body, rest);
        attributes = parseAttributes(body.mid(rest, end - rest + 1));
        rest = end + 1;
    }
    // Stays unset when there is no colon, which is how an image or divider differs from a block
    // with empty text.
    std::optional<TextDelta> delta;
    if (rest < body.size() && body[rest] == QLatin1Char(':')) {
        QString text = body.mid(rest + 1);
        if (text.startsWith(QLatin1Char(' '))) {
            // Only one space belongs to the notation; further ones are part of the text.
            text.remove(0, 1);
        }
        delta = parseText(text, path, marks);
    } else if (body.mid(rest).trimmed() == QLatin1String("|")) {
        marks.start = marks.end = Position{path, 0};
    }
    std::vector<Node> children;
    while (index < lines.size() && lines[index].depth > line.depth) {
        children.push_back(parseBlock(lines, index, paths::child(path, static_cast<int>(children.size())), marks));
    }
    return Node::create(type, attributes, delta, children);
}

QString renderText(const TextDelta& delta, const Path& path, const std::optional<Selection>& selection) {
    // Markers at an offset, in the order [ then | or ].
    auto marksAt = [&](int offset) {
        QString marks;
        if (!selection) {
            return marks;
        }
        const bool atStart = selection->start == Position{path, offset};
        const bool atEnd = selection->end == Position{path, offset};
        if (selection->isCollapsed()) {
            return atStart ? QStringLiteral("|") : marks;
        }
        if (atStart && atEnd) {
            return QStringLiteral("[]");
        }
        if (atStart) {
            marks += QLatin1Char('[');
        }
        if (atEnd) {
            marks += QLatin1Char(']');
        }
        return marks;
    };
    // Markers at the edges of a styled run stand outside it.
    QString out;
    int offset = 0;
    for (const TextRun& run : delta.runs()) {
        // Each offset is marked once: run starts here, inner offsets in the loop below, which
        // skips i = 0, and the end of the text after the last run.
        out += marksAt(offset);
        QString inner;
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            if (i > 0) {
                inner += marksAt(offset);
            }
            inner += run.text[i];
            ++offset;
        }
        if (run.attributes.isEmpty()) {
            out += inner;
        } else {
            out += QLatin1Char('<') + inner + QLatin1Char('>') + json::dumpCompactText(run.attributes.toJson());
        }
    }
    out += marksAt(offset);
    return out;
}

void renderNode(const Node& node, const Path& path, int depth, const std::optional<Selection>& selection,
                QStringList& lines) {
    QString line = QString(depth * 2, QLatin1Char(' ')) + node.type();
    if (!node.attributes().isEmpty()) {
        line += json::dumpCompactText(node.attributes().toJson());
    }
    if (node.hasDelta()) {
        line += QLatin1Char(':');
        const QString text = renderText(node.delta(), path, selection);
        // An empty block without a marker is written as "paragraph:", with no trailing space.
        if (!text.isEmpty()) {
            line += QLatin1Char(' ') + text;
        }
    } else if (selection && (selection->start.path == path || selection->end.path == path)) {
        // A block without text has no offsets to show, so either end of a range on it looks like a
        // caret.
        line += QStringLiteral(" |");
    }
    lines << line;
    for (int i = 0; i < node.childCount(); ++i) {
        renderNode(node.child(i), paths::child(path, i), depth + 1, selection, lines);
    }
}

}  // namespace

Sample parseSample(const QString& notation) {
    std::vector<Line> lines;
    for (const QString& raw : notation.split(QLatin1Char('\n'))) {
        if (raw.trimmed().isEmpty()) {
            continue;
        }
        qsizetype spaces = 0;
        while (spaces < raw.size() && raw[spaces] == QLatin1Char(' ')) {
            ++spaces;
        }
        lines.push_back(Line{static_cast<int>(spaces / 2), raw.mid(spaces)});
    }
    Marks marks;
    std::vector<Node> blocks;
    std::size_t index = 0;
    while (index < lines.size()) {
        blocks.push_back(parseBlock(lines, index, Path{static_cast<int>(blocks.size())}, marks));
    }
    Sample sample{Document::fromBlocks(blocks), std::nullopt};
    // A sample without markers, or with only one end of a range, yields no selection.
    if (marks.start && marks.end) {
        sample.selection = Selection{*marks.start, *marks.end};
    }
    return sample;
}

QString renderSample(const Document& document, const std::optional<Selection>& selection) {
    QStringList lines;
    // The root itself is not written; its children are the blocks at depth 0.
    for (int i = 0; i < document.root().childCount(); ++i) {
        renderNode(document.root().child(i), Path{i}, 0, selection, lines);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace quillory::editor::test
