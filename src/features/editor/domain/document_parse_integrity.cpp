#include "features/editor/domain/document_parse_integrity.h"

#include "features/editor/domain/chapter_markdown_cleanup.h"
#include "features/editor/domain/chapter_markdown_codec.h"
#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "shared/core/text.h"

#include <QRegularExpression>

namespace quillory::editor {

namespace {

QRegularExpression compile(QString pattern, bool multiline = false) {
    pattern.replace(QStringLiteral("\\s"), QString::fromUtf16(text::kWhitespaceClass));
    pattern.replace(QStringLiteral("\\S"), QString::fromUtf16(text::kNonWhitespaceClass));
    pattern.replace(QStringLiteral("\\d"), QStringLiteral("[0-9]"));
    return QRegularExpression(pattern, multiline ? QRegularExpression::MultilineOption : QRegularExpression::NoPatternOption);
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

QString pair(int s, int r) { return QStringLiteral("%1/%2").arg(s).arg(r); }

// Whether the syntax a decoded text shows was written unescaped in the source.
bool unescapedInSource(const QString& syntax, bool atLineStart, QStringView source) {
    if (!atLineStart) {
        return source.contains(syntax);
    }
    for (QStringView line : source.split(u'\n')) {
        if (text::trimmedView(line).startsWith(text::trimmed(syntax))) {
            return true;
        }
    }
    return false;
}

}  // namespace

MarkdownStructureCounts MarkdownStructureCounts::measure(QStringView markdown) {
    static const QRegularExpression headings = compile(QStringLiteral("^\\s{0,3}#{1,6}\\s+\\S"), true);
    static const QRegularExpression quotes = compile(QStringLiteral("^\\s{0,3}>\\s+\\S"), true);
    static const QRegularExpression ordered = compile(QStringLiteral("^\\s{0,3}\\d+\\.\\s+\\S"), true);
    static const QRegularExpression unordered = compile(QStringLiteral("^\\s{0,3}[-*]\\s+\\S"), true);
    static const QRegularExpression links = compile(QStringLiteral("(?<!!)\\[[^\\]]+\\]\\(([^)\\r\\n]+)\\)"));
    static const QRegularExpression bold = compile(QStringLiteral("\\*\\*[^*\\r\\n]+\\*\\*"));
    MarkdownStructureCounts counts;
    counts.headings = count(headings, markdown);
    counts.images = static_cast<int>(extractMarkdownImageSources(markdown).size());
    counts.quotes = count(quotes, markdown);
    counts.ordered = count(ordered, markdown);
    counts.unordered = count(unordered, markdown);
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
    report.reencoded = MarkdownStructureCounts::measure(encodeEditorDocumentToMarkdown(document, EditorProfile::document));

    static const QRegularExpression rawStart =
        compile(QStringLiteral("^(#{1,6}\\s+|!\\[[^\\]]*\\]\\(|>\\s+|- .+|\\d+\\.\\s+)"));
    static const QRegularExpression rawInside =
        compile(QStringLiteral("\\*\\*[^*\\n]+\\*\\*|(?<!!)\\[[^\\]\\n]+\\]\\([^)\\n]+\\)|!\\[[^\\]\\n]*\\]\\([^)\\n]+\\)"));
    document.walk([&](const Node& node, const Path&) {
        if (node.type() == names::heading) {
            ++report.headingNodes;
        }
        const QString plain = text::trimmed(node.plainText());
        if (plain.isEmpty()) {
            return true;
        }
        bool raw = false;
        const QRegularExpressionMatch start = rawStart.match(plain);
        if (start.hasMatch() && unescapedInSource(start.captured(0), true, source)) {
            raw = true;
        }
        QRegularExpressionMatchIterator it = rawInside.globalMatch(plain);
        while (!raw && it.hasNext()) {
            raw = unescapedInSource(it.next().captured(0), false, source);
        }
        if (raw) {
            ++report.rawSyntaxParagraphs;
            if (report.samples.size() < 5) {
                report.samples << (plain.size() > 160 ? plain.left(160) + QStringLiteral("…") : plain);
            }
        }
        return true;
    });

    const MarkdownStructureCounts& s = report.source;
    const MarkdownStructureCounts& r = report.reencoded;
    const auto lost = [](int sourceCount, int reencodedCount) { return sourceCount >= 1 && reencodedCount < sourceCount; };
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

}  // namespace quillory::editor
