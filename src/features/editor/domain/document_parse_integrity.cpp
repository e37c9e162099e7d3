/*
 * Compares two rough counts of Markdown structure, one of the source and one of the decoded
 * document encoded again, and fails when the second falls short in any kind. Both sides go through
 * the same patterns, so the counts need to agree with each other, not with a real parser. A walk
 * over the nodes adds another sign: text that still shows syntax the source holds unescaped. The
 * strict decoder runs this check right after decoding and turns a failure into an exception.
 */
#include "features/editor/domain/document_parse_integrity.h"

#include "features/editor/domain/chapter_markdown_cleanup.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/app_error.h"
#include "core/text.h"

#include <QDebug>

#include <QRegularExpression>

namespace quillory::editor {

namespace {

// Swaps the shorthand classes for explicit ones, so white space follows the core text rules and a
// digit is ASCII only. The swap is purely textual; the patterns in use keep these shorthands
// outside square brackets.
QRegularExpression compileParsePattern(QString pattern) {
    pattern.replace(QStringLiteral("\\s"), QString::fromUtf16(text::kWhitespaceClass));
    pattern.replace(QStringLiteral("\\S"), QString::fromUtf16(text::kNonWhitespaceClass));
    pattern.replace(QStringLiteral("\\d"), QStringLiteral("[0-9]"));
    return QRegularExpression(pattern);
}

// Per-line measures: each source line outside fenced code on its own.
int countLines(const QRegularExpression& pattern, const QStringList& lines) {
    int n = 0;
    for (const QString& line : lines) {
        if (pattern.match(line).hasMatch()) {
            ++n;
        }
    }
    return n;
}

int count(const QRegularExpression& pattern, QStringView text) {
    int n = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Source count first, then the re-encoded one: "3/2" means one was lost.
QString pair(int s, int r) { return QStringLiteral("%1/%2").arg(s).arg(r); }

// Source lines outside fenced code blocks, where literal syntax is expected.
QStringList linesOutsideFences(QStringView source) {
    QStringList lines;
    QString fence;
    for (QStringView line : source.split(u'\n')) {
        const QStringView trimmed = text::trimmedView(line);
        const bool fenceLine = trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~"));
        if (fence.isEmpty() && fenceLine) {
            // Keeps the first three characters of the opening line, so a "~~~" line inside a "```"
            // block does not close it. The fence lines are left out too, and an unclosed fence
            // hides everything after it.
            fence = trimmed.first(3).toString();
            continue;
        }
        if (!fence.isEmpty()) {
            if (fenceLine && trimmed.startsWith(fence)) {
                fence.clear();
            }
            continue;
        }
        lines << line.toString();
    }
    return lines;
}

// Whether the syntax a decoded text shows was written unescaped in the source.
bool unescapedInSource(const QString& syntax, bool atLineStart, QStringView source, const QStringList& lines) {
    // Within a line the syntax may stand anywhere in the source. An escaped "\*\*a\*\*" does not
    // contain "**a**", so it is not reported.
    if (!atLineStart) {
        return source.contains(syntax);
    }
    // The decoded first line, standing as a source line of its own behind
    // any quote markers.
    const QString first = text::trimmed(syntax.section(u'\n', 0, 0));
    for (const QString& line : lines) {
        QStringView rest = line;
        // Peels off quote markers and indentation, so "> - a" is compared as "- a". The whole rest
        // of the line has to match, which leaves out "\- a", where the dash was escaped.
        while (!rest.isEmpty() && (rest.front() == u'>' || rest.front() == u' ' || rest.front() == u'\t')) {
            rest = rest.sliced(1);
        }
        if (text::trimmedView(rest) == first) {
            return true;
        }
    }
    return false;
}

// The text of a block without its inline code, which shows syntax on purpose.
QString textOutsideCode(const Node& node) {
    QString out;
    for (const TextRun& run : node.delta().runs()) {
        // Blanks of the same length keep the neighbours apart. If the code in "*`x`*a**" were
        // simply dropped, the rest would join into "**a**" and look like raw bold.
        out += run.attributes.isTrue(names::inlineCode) ? QString(run.text.size(), u' ') : run.text;
    }
    return out;
}

}  // namespace

MarkdownStructureCounts MarkdownStructureCounts::measure(QStringView markdown) {
    static const QRegularExpression headings = compileParsePattern(QStringLiteral("^\\s{0,3}#{1,6}\\s+\\S"));
    static const QRegularExpression quotes = compileParsePattern(QStringLiteral("^\\s{0,3}>\\s+\\S"));
    static const QRegularExpression ordered = compileParsePattern(QStringLiteral("^\\s{0,3}\\d+\\.\\s+\\S"));
    static const QRegularExpression unordered = compileParsePattern(QStringLiteral("^\\s{0,3}[-*]\\s+\\S"));
    const QStringList lines = linesOutsideFences(markdown);
    // The look-behind keeps images, which are counted separately, out of the link count.
    static const QRegularExpression links = compileParsePattern(QStringLiteral("(?<!!)\\[[^\\]]+\\]\\(([^)\\r\\n]+)\\)"));
    // Allows no star or line break inside, so "***x***" counts once, through its inner pairs.
    static const QRegularExpression bold = compileParsePattern(QStringLiteral("\\*\\*[^*\\r\\n]+\\*\\*"));
    MarkdownStructureCounts counts;
    counts.headings = countLines(headings, lines);
    counts.images = static_cast<int>(extractMarkdownImageSources(markdown).size());
    counts.quotes = countLines(quotes, lines);
    counts.ordered = countLines(ordered, lines);
    counts.unordered = countLines(unordered, lines);
    // Unlike the line counts, links and bold are searched in the whole text, fenced code included;
    // this holds for both sides of the comparison.
    counts.links = count(links, markdown);
    counts.bold = count(bold, markdown);
    return counts;
}

DocumentParseIntegrityReport detectDocumentParseIntegrityFailure(const Document& document, QStringView source) {
    DocumentParseIntegrityReport report;
    if (text::isBlank(source)) {
        return report;
    }
    report.source = MarkdownStructureCounts::measure(source);
    // Encoded with the profile used for decoding, so a different dialect does not show up as lost
    // structure.
    report.reencoded = MarkdownStructureCounts::measure(encodeEditorDocumentToMarkdown(document, EditorProfile::document));

    static const QRegularExpression rawStart =
        compileParsePattern(QStringLiteral("^(#{1,6}\\s+|!\\[[^\\]]*\\]\\(|>\\s+|- .+|\\d+\\.\\s+)"));
    static const QRegularExpression rawInside =
        compileParsePattern(QStringLiteral("\\*\\*[^*\\n]+\\*\\*|(?<!!)\\[[^\\]\\n]+\\]\\([^)\\n]+\\)|!\\[[^\\]\\n]*\\]\\([^)\\n]+\\)"));
    const QStringList lines = linesOutsideFences(source);
    document.walk([&](const Node& node, const Path&) {
        if (node.type() == names::heading) {
            ++report.headingNodes;
        }
        // Code blocks hold literal syntax by design.
        const QString plain = node.type() == names::code ? QString() : text::trimmed(textOutsideCode(node));
        if (plain.isEmpty()) {
            return true;
        }
        bool raw = false;
        // Leading white space of a decoded text was written as references, so
        // syntax behind it was not at the start of a source line.
        const QRegularExpressionMatch start = rawStart.match(textOutsideCode(node));
        if (start.hasMatch() && unescapedInSource(text::trimmed(textOutsideCode(node)), true, source, lines)) {
            raw = true;
        }
        QRegularExpressionMatchIterator it = rawInside.globalMatch(plain);
        // One confirmed hit is enough, so a node counts once however much syntax it shows.
        while (!raw && it.hasNext()) {
            raw = unescapedInSource(it.next().captured(0), false, source, lines);
        }
        if (raw) {
            ++report.rawSyntaxParagraphs;
            // The count goes on after five samples; only the sample texts are limited, in number
            // and to 160 UTF-16 units plus an ellipsis.
            if (report.samples.size() < 5) {
                report.samples << (plain.size() > 160 ? plain.left(160) + QStringLiteral("…") : plain);
            }
        }
        return true;
    });

    const MarkdownStructureCounts& s = report.source;
    const MarkdownStructureCounts& r = report.reencoded;
    // Only a drop is a loss: from 2 in the source, 1 fails while 3 passes.
    const auto lost = [](int sourceCount, int reencodedCount) { return sourceCount >= 1 && reencodedCount < sourceCount; };
    // Headings must hold up twice, as nodes in the document and as lines in the re-encoded text.
    // Raw syntax fails the check only if the source measured some structure at all.
    report.failed = lost(s.images, r.images) ||
                    (s.headings >= 1 && (report.headingNodes < s.headings || r.headings < s.headings)) ||
                    (s.any() && report.rawSyntaxParagraphs > 0) || lost(s.quotes, r.quotes) ||
                    lost(s.ordered, r.ordered) || lost(s.unordered, r.unordered) || lost(s.links, r.links) ||
                    lost(s.bold, r.bold);
    if (report.failed) {
        report.diagnostics << QStringLiteral("[LibraryChapterEditor] document parse integrity mismatch headings=") +
                                  pair(s.headings, r.headings) + QStringLiteral(" images=") + pair(s.images, r.images) +
                                  QStringLiteral(" quotes=") + pair(s.quotes, r.quotes) + QStringLiteral(" ordered=") +
                                  pair(s.ordered, r.ordered) + QStringLiteral(" unordered=") + pair(s.unordered, r.unordered) +
                                  QStringLiteral(" links=") + pair(s.links, r.links) + QStringLiteral(" bold=") +
                                  pair(s.bold, r.bold) + QStringLiteral(" rawSyntaxParagraphs=") +
                                  QString::number(report.rawSyntaxParagraphs);
        for (qsizetype i = 0; i < report.samples.size(); ++i) {
            report.diagnostics << QStringLiteral("[LibraryChapterEditor] raw-syntax-leak sample %1/%2 \"%3\"")
                                      .arg(i + 1)
                                      .arg(report.samples.size())
                                      .arg(report.samples[i]);
        }
    }
    return report;
}

Document decodeDocumentMarkdownStrictly(QStringView markdown, const QString& chapterId) {
    Document document = decodeEditorDocumentFromMarkdown(markdown, EditorProfile::document);
    const DocumentParseIntegrityReport report = detectDocumentParseIntegrityFailure(document, markdown);
    // The details are logged before the throw because the exception carries only the chapter id.
    if (report.failed) {
        for (const QString& line : report.diagnostics) {
            qDebug().noquote() << line;
        }
        throw StateError(QStringLiteral("Document markdown parse integrity failed: ") + chapterId);
    }
    return document;
}

}  // namespace quillory::editor
