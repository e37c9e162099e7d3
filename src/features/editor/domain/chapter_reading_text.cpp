#include "features/editor/domain/chapter_reading_text.h"

#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "core/text.h"

#include <QRegularExpression>

namespace quillory::editor {

namespace {

QRegularExpression compileReadingPattern(QString pattern) {
    // ECMAScript classes spelled out for the engine.
    pattern.replace(QStringLiteral("\\s"), QString::fromUtf16(text::kWhitespaceClass));
    pattern.replace(QStringLiteral("NAME"), QStringLiteral("[\\x{4e00}-\\x{9fff}A-Za-z0-9_]"));
    return QRegularExpression(pattern);
}

// Scripts written without blanks between words: Han, kana, their punctuation
// and full-width forms (characters beyond the basic plane are taken as Han).
bool isUnspacedScript(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

bool isWordOfSpacedScript(QChar c) { return c.isLetterOrNumber() && !isUnspacedScript(c); }

// Dropping the blanks around a mention joins Chinese text as it should, but
// would glue words of a language written with blanks ("said @Ann and" must
// read "said Ann and"). One blank stays where both sides are such words or
// the punctuation that such words put a blank after or before.
bool keepsBlankBetween(QChar before, QChar after) {
    static const QString closing = QStringLiteral(",;:.!?)]\u201D\u2019");
    static const QString opening = QStringLiteral("([\"\u201C\u2018");
    return (isWordOfSpacedScript(before) || closing.contains(before)) &&
           (isWordOfSpacedScript(after) || opening.contains(after));
}

bool consumedBlank(QStringView consumed) { return !consumed.isEmpty() && text::isWhitespace(consumed.front().unicode()); }

// Replaces each match by its first group (or nothing when the pattern has
// none), keeping a blank where the match ate one between two spaced words.
QString replaceKeepingWordGaps(QString text, const QRegularExpression& pattern, bool firstOnly = false) {
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(last, match.capturedStart() - last);
        const QString kept = pattern.captureCount() > 0 ? match.captured(1) : QString();
        const QStringView whole = match.capturedView(0);
        const qsizetype keptStart = kept.isEmpty() ? whole.size() : match.capturedStart(1) - match.capturedStart();
        const QStringView leading = whole.first(keptStart);
        const QStringView trailing = whole.sliced(std::min(whole.size(), keptStart + kept.size()));
        const QChar before = out.isEmpty() ? QChar() : out.back();
        const QChar after = match.capturedEnd() < text.size() ? text.at(match.capturedEnd()) : QChar();
        if (pattern.captureCount() == 0) {
            const bool separated = !whole.isEmpty() && (text::isWhitespace(whole.front().unicode()) ||
                                                        text::isWhitespace(whole.back().unicode()));
            if (separated && !before.isNull() && !after.isNull() && keepsBlankBetween(before, after)) {
                out += u' ';
            }
        } else {
            if (consumedBlank(leading) && !before.isNull() && keepsBlankBetween(before, kept.front())) {
                out += u' ';
            }
            out += kept;
            if (!trailing.isEmpty() && text::isWhitespace(trailing.back().unicode()) && !after.isNull() &&
                keepsBlankBetween(kept.back(), after)) {
                out += u' ';
            }
        }
        last = match.capturedEnd();
        if (firstOnly) {
            break;
        }
    }
    out += QStringView(text).sliced(last);
    return out;
}

QString markersToNames(QString text) {
    static const QRegularExpression spacedMention = compileReadingPattern(QStringLiteral("\\s+@(NAME+)\\s+"));
    static const QRegularExpression mention = compileReadingPattern(QStringLiteral("@(NAME+)"));
    static const QRegularExpression tag = compileReadingPattern(QStringLiteral("#(NAME+)"));
    text = replaceKeepingWordGaps(text, spacedMention);
    text = replaceKeepingWordGaps(text, mention);
    return replaceKeepingWordGaps(text, tag);
}

}  // namespace

QString readingLine(const Node& node) {
    QString text = node.plainText();
    if (node.type() == names::sceneParagraph) {
        static const QRegularExpression separators(QStringLiteral("[，, ]+"));
        static const QRegularExpression trailingCommas(QStringLiteral("[，,]+\\z"));
        text.remove(u'#');
        text.replace(separators, QStringLiteral("，"));
        text.remove(trailingCommas);
        return text;
    }
    if (node.type() == names::dialogueParagraph) {
        static const QRegularExpression speaker = compileReadingPattern(QStringLiteral("^@(NAME+)(?=\\s|[(\\x{ff08}])"));
        static const QRegularExpression note = compileReadingPattern(QStringLiteral("\\s*[(\\x{ff08}][^)]*[)\\x{ff09}]\\s*"));
        text = replaceKeepingWordGaps(text, speaker, true);
        text = replaceKeepingWordGaps(text, note);
        return markersToNames(text);
    }
    static const QRegularExpression leadingMention = compileReadingPattern(QStringLiteral("^@(NAME+)\\s+"));
    text = replaceKeepingWordGaps(text, leadingMention, true);
    return markersToNames(text);
}

QString collectPreviewText(const Document& document) {
    QStringList lines;
    const auto take = [&](const Node& node) {
        const QString line = readingLine(node);
        if (!text::isBlank(line)) {
            lines << line;
        }
    };
    take(document.root());
    document.walk([&](const Node& node, const Path&) {
        take(node);
        return true;
    });
    return lines.join(u'\n');
}

}  // namespace quillory::editor
