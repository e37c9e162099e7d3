/*
 * Cleans chapter Markdown as plain text, line by line or block by block, without parsing it into a
 * document. Line breaks are unified to "\n" before any splitting. sanitizeEditorMarkdown is the
 * common base: import starts from its result, and the summary removal returns it whenever there is
 * nothing to strip.
 */
#include "features/editor/domain/chapter_markdown_cleanup.h"

#include "features/editor/domain/novel_paragraph_patterns.h"
#include "core/text.h"

#include <QRegularExpression>

namespace quillory::editor {

namespace {

QString unifyLineBreaks(QStringView text) {
    QString out = text.toString();
    // CRLF goes first; replacing the single "\r" first would turn each CRLF into two breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// Runs of white space collapsed to one space, trimmed.
QString collapsed(QStringView text) {
    QString out;
    bool pendingSpace = false;
    for (const QChar c : text::trimmedView(text)) {
        if (text::isWhitespace(c.unicode())) {
            // Held back until the next visible character, so a run of any length adds one space.
            pendingSpace = true;
            continue;
        }
        if (pendingSpace) {
            out += u' ';
            pendingSpace = false;
        }
        out += c;
    }
    return out;
}

QString summaryNormalised(QStringView text) {
    // CRLF counts as one line break, so a summary check never splits paragraphs.
    QString out = unifyLineBreaks(text);
    out.remove(u'\uFEFF');
    return text::trimmed(out);
}

}  // namespace

QString sanitizeEditorMarkdown(QStringView markdown, const QStringList& titleCandidates) {
    QStringList lines = unifyLineBreaks(markdown).split(u'\n');
    // Only a line that holds nothing else is dropped, in any letter case. This precedes the
    // heading check, so with the title "One" the text "placeholder\n# One\n\nText" becomes "Text".
    lines.removeIf([](const QString& line) { return text::trimmed(line).toLower() == u"placeholder"; });
    if (!lines.isEmpty()) {
        const std::optional<QString> heading = extractMarkdownHeadingText(text::trimmed(lines.front()));
        if (heading && titleCandidates.contains(*heading)) {
            lines.removeFirst();
            while (!lines.isEmpty() && text::isBlank(lines.front())) {
                lines.removeFirst();
            }
        }
    }
    return text::trimmed(lines.join(u'\n'));
}

std::optional<QString> extractMarkdownHeadingText(QStringView line) {
    // "^#{1,6}\s+(.*)$"
    qsizetype i = 0;
    while (i < line.size() && line[i] == u'#') {
        ++i;
    }
    // "#Title", "##" alone and seven marks are no headings.
    if (i < 1 || i > 6 || i == line.size() || !text::isWhitespace(line[i].unicode())) {
        return std::nullopt;
    }
    while (i < line.size() && text::isWhitespace(line[i].unicode())) {
        ++i;
    }
    // As "." in the pattern stops at a line end, a heading with more text on the next line gives
    // none.
    for (qsizetype k = i; k < line.size(); ++k) {
        if (isLineTerminator(line[k])) {
            return std::nullopt;
        }
    }
    return text::trimmed(line.sliced(i));
}

QString preprocessImportContent(QStringView input) {
    const QStringList lines = sanitizeEditorMarkdown(input).split(u'\n');
    QString out;
    bool wroteLine = false;
    for (QString line : lines) {
        line.replace(u'\t', QStringLiteral("  "));
        line = text::trimmedEnd(line);
        if (text::isBlank(line)) {
            continue;
        }
        // Together with the break after each line this leaves one blank line between lines: "a\nb"
        // becomes "a\n\nb".
        if (wroteLine) {
            out += u'\n';
        }
        out += line;
        out += u'\n';
        wroteLine = true;
    }
    return text::trimmed(out);
}

QStringList extractMarkdownImageSources(QStringView markdown) {
    QStringList sources;
    if (text::isBlank(markdown)) {
        return sources;
    }
    // The source runs up to the first ")" on the same line. Matches are kept in text order,
    // duplicates included.
    static const QRegularExpression pattern(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\r\\n]+)\\)"));
    QRegularExpressionMatchIterator it = pattern.globalMatch(markdown);
    while (it.hasNext()) {
        const QString source = text::trimmed(it.next().captured(1));
        if (!source.isEmpty()) {
            sources << source;
        }
    }
    return sources;
}

QString stripLeadingChapterSummaryFromMarkdown(QStringView summary, QStringView markdown) {
    // Both sides are collapsed before comparing, so different wrapping or spacing still matches.
    const QString wanted = collapsed(summaryNormalised(summary));
    if (wanted.isEmpty()) {
        return sanitizeEditorMarkdown(markdown);
    }
    const QString text = summaryNormalised(markdown);
    static const QRegularExpression blankLines(QStringLiteral("\\n[ \\t]*\\n+"));
    QStringList blocks = text.split(blankLines);
    for (QString& block : blocks) {
        block = text::trimmedEnd(block);
    }
    const QString first = blocks.isEmpty() ? QString() : blocks.front();
    const std::optional<QString> heading = extractMarkdownHeadingText(first);
    if (collapsed(first) != wanted && !(heading && collapsed(*heading) == wanted)) {
        return sanitizeEditorMarkdown(markdown);
    }
    // There is a block to remove here: the match above needs a first block with text, as wanted is
    // not empty.
    blocks.removeFirst();
    blocks.removeIf([](const QString& block) { return text::isBlank(block); });
    const QString rest = text::trimmed(blocks.join(QStringLiteral("\n\n")));
    // A chapter that consists of its summary alone is kept. With the summary "He left.", the text
    // "He left.\n\nNight fell." becomes "Night fell.", while "He left." stays.
    return rest.isEmpty() ? sanitizeEditorMarkdown(markdown) : rest;
}

}  // namespace quillory::editor
