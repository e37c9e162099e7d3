#include "features/editor/domain/chapter_reading_text.h"

#include "platform/editor/document.h"
#include "platform/editor/node_types.h"
#include "shared/core/text.h"

#include <QRegularExpression>

namespace quillory::editor {

namespace {

QRegularExpression compile(QString pattern) {
    // ECMAScript classes spelled out for the engine.
    pattern.replace(QStringLiteral("\\s"), QString::fromUtf16(text::kWhitespaceClass));
    pattern.replace(QStringLiteral("NAME"), QStringLiteral("[\\x{4e00}-\\x{9fff}A-Za-z0-9_]"));
    return QRegularExpression(pattern);
}

QString replaceWithGroup(QString text, const QRegularExpression& pattern, bool firstOnly = false) {
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(last, match.capturedStart() - last);
        out += match.captured(1);
        last = match.capturedEnd();
        if (firstOnly) {
            break;
        }
    }
    out += QStringView(text).sliced(last);
    return out;
}

QString markersToNames(QString text) {
    static const QRegularExpression spacedMention = compile(QStringLiteral("\\s+@(NAME+)\\s+"));
    static const QRegularExpression mention = compile(QStringLiteral("@(NAME+)"));
    static const QRegularExpression tag = compile(QStringLiteral("#(NAME+)"));
    text = replaceWithGroup(text, spacedMention);
    text = replaceWithGroup(text, mention);
    return replaceWithGroup(text, tag);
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
        static const QRegularExpression speaker = compile(QStringLiteral("^@(NAME+)(?=\\s|[(\\x{ff08}])"));
        static const QRegularExpression note = compile(QStringLiteral("\\s*[(\\x{ff08}][^)]*[)\\x{ff09}]\\s*"));
        text = replaceWithGroup(text, speaker, true);
        text.remove(note);
        return markersToNames(text);
    }
    static const QRegularExpression leadingMention = compile(QStringLiteral("^@(NAME+)\\s+"));
    text = replaceWithGroup(text, leadingMention, true);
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
