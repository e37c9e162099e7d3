/*
 * Converts markup to plain text in stages: non-body parts are cut out, block tags become line
 * feeds, and the rest is read as XML. If that reading fails, the same prepared string has its tags
 * removed by pattern and its character references decoded by hand. Both routes end in normalize,
 * which folds the surplus spaces and line feeds that the earlier stages leave behind. Named
 * references are looked up in one constant table, shared by the XML reader loop and the manual
 * decoder.
 */
#include "features/story/domain/html_plain_text.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace quillory::story {

namespace {

struct HtmlEntity {
    std::u16string_view name;
    std::u16string_view value;
};

// Must be sorted by name in code-unit order, because namedReference does a binary search on it; an
// entry out of place could make lookups fail.
constexpr HtmlEntity kHtmlEntities[] = {
#include "features/story/domain/html_entity_table.inc"
};

// Limits how far the decoder scans after an "&", so a stray one before a long run of letters stays
// cheap. A table name longer than this would never be decoded there.
constexpr qsizetype kLongestEntityName = 32;

std::u16string_view entityKey(QStringView name) {
    // Borrows the caller's characters without copying, so the key is valid only as long as they
    // are.
    return {reinterpret_cast<const char16_t*>(name.utf16()), std::size_t(name.size())};
}

bool isEntityNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A no-break space written as a reference was only ever spacing in a book: it stays a plain space.
QString referencedText(QStringView value) {
    return value == u"\u00A0" ? QStringLiteral(" ") : value.toString();
}

// The character of a numeric reference, as a browser shows it.
void appendCodePoint(QString& out, char32_t code) {
    // Zero, surrogates and values past the Unicode range become U+FFFD, so out never receives a
    // null or a lone surrogate from here.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    const char32_t one[] = {code};
    out += QString::fromUcs4(one, 1);
}

// Patterns put a quantifier straight after this text, so it has to be a single regex unit such as
// a bracketed class.
QString ws() { return QString::fromUtf16(text::kWhitespaceClass); }

QRegularExpression caseless(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

QString stripNonBodyHtml(QString html) {
    static const QRegularExpression patterns[] = {
        caseless(QStringLiteral("<style[^>]*>[\\s\\S]*?</style>")),
        caseless(QStringLiteral("<script[^>]*>[\\s\\S]*?</script>")),
        caseless(QStringLiteral("<head[^>]*>[\\s\\S]*?</head>")),
    };
    for (const QRegularExpression& pattern : patterns) {
        // The contents go together with the tags, since the tag pattern in convert would leave
        // style rules and script code behind as text. The lazy match stops at the first closing
        // tag, so text between two style blocks survives.
        html.replace(pattern, QStringLiteral(" "));
    }
    return html;
}

QString insertBlockBreaks(QString html) {
    static const QString blocks = QStringLiteral("(?:p|div|section|article|h[1-6]|li|blockquote|tr|pre|figure)");
    static const QRegularExpression lineBreak = caseless(QStringLiteral("<br") + ws() + QStringLiteral("*/?>"));
    static const QRegularExpression closing = caseless(QStringLiteral("</") + blocks + ws() + QStringLiteral("*>"));
    // White space is required before attributes, so "<p class='x'>" matches but "<param>" is not
    // taken for a "p".
    static const QRegularExpression opening =
        caseless(QStringLiteral("<") + blocks + QStringLiteral("(?:") + ws() + QStringLiteral("[^>]*)?>"));
    html.replace(lineBreak, QStringLiteral("\n"));
    // Adjacent blocks pile up line feeds: "<div>one</div><div>two</div>" has four between the
    // words, which normalize cuts to two.
    html.replace(closing, QStringLiteral("\n\n"));
    html.replace(opening, QStringLiteral("\n\n"));
    return html;
}

// The text of the first body element, else of the root; nothing when the
// document is not well-formed.
std::optional<QString> xmlInnerText(const QString& document) {
    QXmlStreamReader reader(document);
    QString rootText;
    QString bodyText;
    bool bodySeen = false;
    int bodyDepth = 0;  // > 0 while inside the first body
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (bodyDepth > 0) {
                // Counts open elements from body inwards: "<body><b>x</b></body>" runs 1, 2, 1, 0,
                // so the end tag of a nested element does not end the body.
                ++bodyDepth;
            } else if (!bodySeen && reader.name() == u"body") {
                bodySeen = true;
                bodyDepth = 1;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (bodyDepth > 0) {
                --bodyDepth;
            }
            break;
        case QXmlStreamReader::Characters:
            rootText += reader.text();
            if (bodyDepth > 0) {
                bodyText += reader.text();
            }
            break;
        case QXmlStreamReader::EntityReference: {
            // A DTD-declared document names HTML's entities without defining them.
            const std::optional<QStringView> value = HtmlPlainText::namedReference(reader.name());
            // An unknown name is written back with its "&" and ";", so nothing disappears from the
            // text.
            const QString text =
                value ? referencedText(*value) : QStringLiteral("&") + reader.name().toString() + QStringLiteral(";");
            rootText += text;
            if (bodyDepth > 0) bodyText += text;
            break;
        }
        default:
            break;
        }
    }
    // An error can come after much text was already collected; that part is discarded so convert
    // can redo the whole document its other way.
    if (reader.hasError()) {
        return std::nullopt;
    }
    // A body that is present but empty gives empty text, not the text of the root.
    return bodySeen ? bodyText : rootText;
}

}  // namespace

QString HtmlPlainText::convert(const QString& html) {
    if (text::isBlank(html)) {
        return {};
    }
    const QString prepared = insertBlockBreaks(stripNonBodyHtml(html));
    if (std::optional<QString> inner = xmlInnerText(prepared)) {
        return normalize(std::move(*inner));
    }
    // Tags must go before references are decoded: "&lt;b&gt;" stands for visible text, and
    // decoding it first would turn it into a tag and delete it.
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    QString stripped = prepared;
    // The space keeps words apart that only a tag separated.
    stripped.replace(anyTag, QStringLiteral(" "));
    // Only here are the references still in the text.
    return normalize(decodeCharacterReferences(stripped));
}

std::optional<QStringView> HtmlPlainText::namedReference(QStringView name) {
    const std::u16string_view key = entityKey(name);
    const auto found = std::lower_bound(std::begin(kHtmlEntities), std::end(kHtmlEntities), key,
                                        [](const HtmlEntity& entity, std::u16string_view k) { return entity.name < k; });
    if (found == std::end(kHtmlEntities) || found->name != key) return std::nullopt;
    // The view points into the constant table, not at the name passed in, so callers may keep it.
    return QStringView(found->value.data(), qsizetype(found->value.size()));
}

QString HtmlPlainText::decodeCharacterReferences(QStringView text) {
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        qsizetype end = amp + 1;
        if (end < size && text[end] == u'#') {
            const bool hex = end + 1 < size && (text[end + 1] == u'x' || text[end + 1] == u'X');
            // Start of the digits, past "#" or "#x".
            qsizetype digits = end + (hex ? 2 : 1);
            qsizetype stop = digits;
            while (stop < size && stop - digits <= 8 &&
                   (hex ? isxdigit(text[stop].unicode()) != 0 : (text[stop] >= u'0' && text[stop] <= u'9'))) {
                ++stop;
            }
            // At least one digit and a closing ";" are required. The scan takes at most nine
            // digits, so a longer number does not end at ";" and stays as written.
            if (stop > digits && stop < size && text[stop] == u';') {
                bool ok = false;
                const uint code = text.mid(digits, stop - digits).toUInt(&ok, hex ? 16 : 10);
                // Nine hex digits can overflow 32 bits; the failed conversion then gives U+FFFD.
                appendCodePoint(out, ok ? char32_t(code) : 0xFFFD);
                i = stop + 1;
                continue;
            }
        } else {
            while (end < size && end - amp <= kLongestEntityName && isEntityNameChar(text[end])) ++end;
            if (end > amp + 1 && end < size && text[end] == u';') {
                if (const std::optional<QStringView> value = namedReference(text.mid(amp + 1, end - amp - 1))) {
                    out += referencedText(*value);
                    // Continues after the ";", so decoded text is not decoded again: "&amp;lt;"
                    // becomes "&lt;" and stays that way.
                    i = end + 1;
                    continue;
                }
            }
        }
        // Not a reference, or an unknown one: as written.
        out += u'&';
        // Moves past the "&" only, so a reference right behind it is still found: "&a&lt;" gives
        // "&a<".
        i = amp + 1;
    }
    return out;
}

QString HtmlPlainText::normalize(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression spaceRun(QStringLiteral("[ \\t\\f\\x{000B}]+"));
    static const QRegularExpression spaceAroundLineFeed(QStringLiteral(" *\\n *"));
    // Needs at least three line feeds, so an ordinary paragraph break of two is left alone.
    static const QRegularExpression lineFeedRun(QStringLiteral("\\n(?:") + ws() + QStringLiteral("*?\\n){2,}"));
    // The order counts: runs become single spaces, spaces beside line feeds go, then line feeds
    // are folded. "a \t\n \n\n b" passes through "a\n\n\nb" to "a\n\nb".
    text.replace(spaceRun, QStringLiteral(" "));
    text.replace(spaceAroundLineFeed, QStringLiteral("\n"));
    text.replace(lineFeedRun, QStringLiteral("\n\n"));
    return text::trimmed(text);
}

}  // namespace quillory::story
