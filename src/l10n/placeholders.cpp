#include "l10n/placeholders.h"

#include <QStringList>

namespace quillory::l10n {

namespace {

const QString* valueOf(QStringView name, const TextArgs& args) {
    for (const TextArg& arg : args) {
        if (arg.name == name) {
            return &arg.value;
        }
    }
    return nullptr;
}

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

}  // namespace

QString fillPlaceholders(const QString& text, const TextArgs& args) {
    if (args.isEmpty() || !text.contains(QLatin1Char('{'))) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype size = text.size();
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            break;
        }
        qsizetype end = open + 1;
        while (end < size && text.at(end) != QLatin1Char('}') && text.at(end) != QLatin1Char('{')) {
            ++end;
        }
        if (end >= size || text.at(end) == QLatin1Char('{')) {
            // No closing brace before the next opening one: this brace is text.
            i = end;
            continue;
        }
        const QStringView name = QStringView(text).mid(open + 1, end - open - 1);
        if (const QString* value = name.isEmpty() ? nullptr : valueOf(name, args)) {
            out += QStringView(text).mid(copied, open - copied);
            out += *value;
            copied = end + 1;
        }
        i = end + 1;
    }
    if (copied == 0) {
        return text;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QStringList placeholderNames(const QString& text) {
    QStringList names;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text.at(i) != QLatin1Char('{')) {
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && isNameChar(text.at(end))) {
            ++end;
        }
        if (end > i + 1 && end < size && text.at(end) == QLatin1Char('}')) {
            const QString name = text.mid(i + 1, end - i - 1);
            if (!names.contains(name)) {
                names << name;
            }
            i = end;
        }
    }
    return names;
}

}  // namespace quillory::l10n
