/*
 * Fills text templates and lists the names they use. fillPlaceholders() walks from one opening
 * brace to the next and tries the plural form first: readPluralBlock() parses it, chosenForm()
 * picks a form by the argument's value and filledForm() sends its pieces back through
 * fillPlaceholders(). Anything else up to a closing brace is taken as a plain name. Parsed blocks
 * hold views into the text, so that text must outlive them.
 */
#include "l10n/placeholders.h"

#include <QStringList>

#include <optional>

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

bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t'); }

qsizetype skipSpaces(const QString& text, qsizetype i) {
    while (i < text.size() && isSpace(text.at(i))) {
        ++i;
    }
    return i;
}

// After "{name" at `i`: the position after ", plural," or -1.
qsizetype afterPluralKeyword(const QString& text, qsizetype i) {
    i = skipSpaces(text, i);
    if (i >= text.size() || text.at(i) != QLatin1Char(',')) {
        return -1;
    }
    i = skipSpaces(text, i + 1);
    static const QString keyword = QStringLiteral("plural");
    // Near the end of the text mid() gives a shorter view, which fails the comparison without a
    // bounds check.
    if (QStringView(text).mid(i, keyword.size()) != keyword) {
        return -1;
    }
    i = skipSpaces(text, i + keyword.size());
    return i < text.size() && text.at(i) == QLatin1Char(',') ? i + 1 : -1;
}

struct PluralForm {
    QStringView selector;
    QStringView message;
};

struct PluralBlock {
    QStringView name;
    QList<PluralForm> forms;
    qsizetype end = -1;  // one past the block's closing brace
};

// Reads "{name, plural, sel {msg} ...}" starting at the opening brace.
std::optional<PluralBlock> readPluralBlock(const QString& text, qsizetype open) {
    qsizetype i = open + 1;
    while (i < text.size() && isNameChar(text.at(i))) {
        ++i;
    }
    if (i == open + 1) {
        return std::nullopt;
    }
    PluralBlock block;
    block.name = QStringView(text).mid(open + 1, i - open - 1);
    i = afterPluralKeyword(text, i);
    if (i < 0) {
        return std::nullopt;
    }
    while (true) {
        i = skipSpaces(text, i);
        if (i >= text.size()) {
            return std::nullopt;
        }
        // The closing brace is accepted between forms; a block without forms is refused, and the
        // caller then treats its brace like that of a plain placeholder.
        if (text.at(i) == QLatin1Char('}')) {
            block.end = i + 1;
            return block.forms.isEmpty() ? std::nullopt : std::optional(block);
        }
        const qsizetype selectorStart = i;
        while (i < text.size() && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('{') &&
               text.at(i) != QLatin1Char('}')) {
            ++i;
        }
        const QStringView selector = QStringView(text).mid(selectorStart, i - selectorStart);
        i = skipSpaces(text, i);
        if (selector.isEmpty() || i >= text.size() || text.at(i) != QLatin1Char('{')) {
            return std::nullopt;
        }
        const qsizetype messageStart = i + 1;
        int depth = 1;
        // Counting braces lets a message hold placeholders of its own. The loop's last step moves
        // i past the closing brace, hence the 1 taken off the length: for a message that starts at
        // 11 and is closed at 14, i ends at 15 and the length is 15 - 1 - 11 = 3.
        for (++i; i < text.size() && depth > 0; ++i) {
            if (text.at(i) == QLatin1Char('{')) {
                ++depth;
            } else if (text.at(i) == QLatin1Char('}')) {
                --depth;
            }
        }
        if (depth > 0) {
            return std::nullopt;
        }
        block.forms.append({selector, QStringView(text).mid(messageStart, i - 1 - messageStart)});
    }
}

// An exact form wins wherever it stands: for "0", "=0" is returned even when "other" comes first.
// The category's form is remembered meanwhile; with neither present the result is empty and the
// caller leaves the block as written.
std::optional<QStringView> chosenForm(const PluralBlock& block, const QString& value) {
    const QString exact = QLatin1Char('=') + value.trimmed();
    // The comparison is on text, so "1.0" and "01" count as "other".
    const QStringView category = value.trimmed() == u"1" ? QStringView(u"one") : QStringView(u"other");
    std::optional<QStringView> byCategory;
    for (const PluralForm& form : block.forms) {
        if (form.selector == exact) {
            return form.message;
        }
        if (form.selector == category) {
            byCategory = form.message;
        }
    }
    return byCategory;
}

// The chosen form with its placeholders filled and each "#" the value.
QString filledForm(QStringView form, const QString& value, const TextArgs& args) {
    QString out;
    // Split before filling, so a "#" inside an argument's value is not taken for the count: with
    // "3" and who = "A#1", "# chapters by {who}" gives "3 chapters by A#1".
    const QList<QStringView> pieces = form.split(QLatin1Char('#'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            out += value;
        }
        out += fillPlaceholders(pieces[i].toString(), args);
    }
    return out;
}

}  // namespace

QString fillPlaceholders(const QString& text, const TextArgs& args) {
    if (args.isEmpty() || !text.contains(QLatin1Char('{'))) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype size = text.size();
    // The source up to copied is already dealt with in out. Text is copied when a later
    // replacement or the end needs it, so unfilled braces come along unchanged. For "Hi {name}!"
    // with "Ann", open is 3 and end is 8; copied becomes 9, and the tail adds "!".
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            break;
        }
        if (const std::optional<PluralBlock> block = readPluralBlock(text, open)) {
            if (const QString* value = valueOf(block->name, args)) {
                if (const std::optional<QStringView> form = chosenForm(*block, *value)) {
                    out += QStringView(text).mid(copied, open - copied);
                    out += filledForm(*form, *value, args);
                    copied = block->end;
                }
            }
            // Skipped whole even when nothing was filled, so placeholders inside such a block stay
            // as written too.
            i = block->end;
            continue;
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
    // Each replacement moves copied past a closing brace, so 0 means that none was made.
    if (copied == 0) {
        return text;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString countedNoun(const QString& count, QStringView singular, QStringView plural) {
    QString text = count;
    text += QLatin1Char(' ');
    // Blanks around the count are ignored in choosing the noun but kept in the text; "1,024" takes
    // the plural.
    text += count.trimmed() == u"1" ? singular : plural;
    return text;
}

QString countedNoun(qint64 count, QStringView singular, QStringView plural) {
    return countedNoun(QString::number(count), singular, plural);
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
        const bool plainPlaceholder = end < size && text.at(end) == QLatin1Char('}');
        if (end > i + 1 && (plainPlaceholder || afterPluralKeyword(text, end) >= 0)) {
            const QString name = text.mid(i + 1, end - i - 1);
            if (!names.contains(name)) {
                names << name;
            }
            // Stepping to the end of the name, not of the block, keeps the scan going inside the
            // forms: "{count, plural, other {# by {who}}}" gives count, then who.
            i = end;
        }
    }
    return names;
}

}  // namespace quillory::l10n
