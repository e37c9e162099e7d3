#include "features/ai/domain/mention_markers.h"

#include <QRegularExpression>
#include <QSet>

namespace quillory::ai {
namespace {

// Not in Unicode mode: \w stays ASCII.
const QRegularExpression& namePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(^|[^\\w@])@([\\x{4e00}-\\x{9fff}A-Za-z0-9_\\x{00b7}]{1,20})"));
    return pattern;
}

const QRegularExpression& tagPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(^|[^\\w#])#([\\x{4e00}-\\x{9fff}A-Za-z0-9_\\x{00b7}]{1,20})"));
    return pattern;
}

const QRegularExpression& doubleSpacePattern() {
    static const QRegularExpression pattern(QStringLiteral("[ \\t]{2,}"));
    return pattern;
}

// Every match replaced by its group 1 and group 2 (the sign dropped); the
// group 2 texts are added to `marked`, each once.
QString mentionStripMarks(const QString& text, const QRegularExpression& pattern, QStringList& marked) {
    QString result;
    result.reserve(text.size());
    QSet<QString> seen;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype sign = match.capturedEnd(1);
        result.append(QStringView(text).mid(copied, sign - copied));
        const QString mark = match.captured(2);
        result.append(mark);
        copied = match.capturedEnd(0);
        if (!seen.contains(mark)) {
            seen.insert(mark);
            marked.append(mark);
        }
    }
    result.append(QStringView(text).mid(copied));
    return result;
}

}  // namespace

const MentionMarkers& MentionMarkers::empty() {
    static const MentionMarkers none;
    return none;
}

MentionMarkers MentionMarkers::parse(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return empty();
    MentionMarkers markers;
    const QString withoutNames = mentionStripMarks(*text, namePattern(), markers.names);
    // Removing an "@" never changes the character before a "#", so the tags
    // of this text are those of the original.
    QString withoutTags = mentionStripMarks(withoutNames, tagPattern(), markers.tags);
    markers.cleanedText = withoutTags.replace(doubleSpacePattern(), QStringLiteral(" "));
    return markers;
}

}  // namespace quillory::ai
