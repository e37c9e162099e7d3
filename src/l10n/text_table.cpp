/*
 * Turns a JSON object into a flat table of dotted keys and resolves the links between its texts.
 * flattenInto() first collects the raw texts; fromJson() then copies them and rewrites the copy,
 * while resolveLinks() reads from the raw set. Because of that the result does not depend on the
 * hash's order, and links are followed one level deep. Input that is not valid JSON, or not an
 * object, ends in a LocalizationLoadError.
 */
#include "l10n/text_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace quillory::l10n {
namespace {

// {"a": {"b": "x"}} gives the key "a.b". Numbers, arrays and other values are left out.
void flattenInto(const QJsonObject& object, const QString& prefix, const QJsonObject& top,
                 QHash<QString, QString>& texts) {
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString path = prefix + it.key();
        if (it.value().isString()) {
            texts.insert(path, it.value().toString());
        } else if (it.value().isObject()) {
            flattenInto(it.value().toObject(), path + QLatin1Char('.'), top, texts);
        }
    }
    // Nested calls carry a prefix and stop here. The second pass belongs to the outermost call,
    // after the nested texts are in: with "a": {"b": "x"} beside "a.b": "y" it sets "y", and with
    // "a.b": 5 it removes "a.b".
    if (!prefix.isEmpty()) {
        return;
    }
    // A top-level member with a dotted name wins over the same path through
    // nested objects; one that is not a text hides the path altogether.
    for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
        if (it.value().isString()) {
            texts.insert(it.key(), it.value().toString());
        } else if (it.key().contains(QLatin1Char('.'))) {
            texts.remove(it.key());
        }
    }
}

// "@:key", "@.modifier:key" or the key in parentheses to end it early.
const QRegularExpression& linkPattern() {
    // Group 1 is the modifier, 2 the key in parentheses, 3 a bare key. A bare key runs on over
    // dots, so a full stop right after a link needs the form "@:(app.name).".
    static const QRegularExpression pattern(
        QStringLiteral(R"(@(?:\.([a-z]+))?:(?:\(([A-Za-z0-9_\-|.]+)\)|([A-Za-z0-9_\-|.]+)))"));
    return pattern;
}

QString applyModifier(const QString& text, QStringView modifier) {
    if (modifier == u"upper") {
        return text.toUpper();
    }
    if (modifier == u"lower") {
        return text.toLower();
    }
    if (modifier == u"capitalize" && !text.isEmpty()) {
        return text.left(1).toUpper() + text.mid(1);
    }
    return text;
}

// Links point at the unresolved texts: a link inside a linked text stays.
QString resolveLinks(const QString& text, const QHash<QString, QString>& raw) {
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString linked = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
        const auto target = raw.constFind(linked);
        // A link to an unknown key shows the key's name, modified in the same way.
        const QString value =
            applyModifier(target == raw.constEnd() ? linked : target.value(), match.capturedView(1));
        // An empty result leaves the link as written, since copied does not move past it.
        if (value.isEmpty()) {
            continue;
        }
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        out += value;
        copied = match.capturedEnd();
    }
    if (copied == 0) {
        return text;
    }
    out += QStringView(text).mid(copied);
    return out;
}

}  // namespace

TextTable TextTable::fromJson(const QByteArray& json, const QString& sourceName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw LocalizationLoadError(QStringLiteral("%1 is not valid JSON: %2 at offset %3")
                                        .arg(sourceName, error.errorString())
                                        .arg(error.offset));
    }
    if (!document.isObject()) {
        throw LocalizationLoadError(QStringLiteral("%1 does not hold a JSON object").arg(sourceName));
    }
    const QJsonObject top = document.object();
    QHash<QString, QString> raw;
    raw.reserve(top.size());
    flattenInto(top, QString(), top, raw);

    TextTable table;
    table.texts_ = raw;
    for (auto it = table.texts_.begin(); it != table.texts_.end(); ++it) {
        if (it.value().contains(QLatin1Char('@'))) {
            it.value() = resolveLinks(it.value(), raw);
        }
    }
    return table;
}

}  // namespace quillory::l10n
