#include "core/json_long_texts.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace quillory::json {

namespace {

// Shorter texts cost the tokenizer nothing worth avoiding.
constexpr qsizetype kLongText = 64 * 1024;
// A cut text's place holder: a text "\0<n>". A document whose own texts could
// hold that (it spells this escape anywhere) is parsed as it stands.
constexpr QByteArrayView kPlaceEscape("\\u0000");

struct JsonTextSpan {
    qsizetype end = -1;  // the closing quote; -1 when the text never closes
    bool plain = true;   // printable ASCII with no escape other than "\/"
};

JsonTextSpan scanJsonText(QByteArrayView document, qsizetype begin) {
    JsonTextSpan span;
    const qsizetype size = document.size();
    for (qsizetype i = begin; i < size; ++i) {
        const auto c = static_cast<unsigned char>(document[i]);
        if (c == '"') {
            span.end = i;
            return span;
        }
        if (c == '\\') {
            // The escaped character never closes the text.
            if (i + 1 >= size || document[i + 1] != '/') span.plain = false;
            ++i;
        } else if (c < 0x20 || c > 0x7E) {
            span.plain = false;
        }
    }
    span.plain = false;
    return span;
}

// A member name is followed by its colon; only values are cut.
bool isMemberName(QByteArrayView document, qsizetype after) {
    while (after < document.size() && (document[after] == ' ' || document[after] == '\t' ||
                                       document[after] == '\n' || document[after] == '\r')) {
        ++after;
    }
    return after < document.size() && document[after] == ':';
}

// The text's value: its bytes with each "\/" read as "/".
std::string plainJsonText(QByteArrayView content) {
    std::string text;
    text.reserve(static_cast<std::size_t>(content.size()));
    qsizetype from = 0;
    for (qsizetype escape = content.indexOf('\\'); escape >= 0; escape = content.indexOf('\\', from)) {
        text.append(content.data() + from, static_cast<std::size_t>(escape - from));
        text.push_back('/');
        from = escape + 2;
    }
    text.append(content.data() + from, static_cast<std::size_t>(content.size() - from));
    return text;
}

// With a stack of its own: a hostile document may nest deeper than a thread's stack.
void putBackLongTexts(Json& document, std::vector<std::string>& texts) {
    std::vector<Json*> pending{&document};
    while (!pending.empty()) {
        Json& value = *pending.back();
        pending.pop_back();
        if (value.is_structured()) {
            for (Json& element : value) pending.push_back(&element);
            continue;
        }
        if (!value.is_string()) continue;
        const std::string& text = value.get_ref<const std::string&>();
        // Only a place holder starts with NUL: the document spells no "\u0000".
        if (!text.empty() && text.front() == '\0') {
            const std::size_t index = std::stoul(text.substr(1));
            value = std::move(texts.at(index));
        }
    }
}

}  // namespace

std::optional<Json> parseWithLongTexts(QByteArrayView utf8) {
    if (utf8.size() < kLongText || utf8.indexOf(kPlaceEscape) >= 0) return parseOutside(utf8);
    QByteArray rest;
    std::vector<std::string> texts;
    qsizetype copied = 0;
    // Outside texts, a quote only ever opens one; inside, an escape never closes it.
    for (qsizetype quote = utf8.indexOf('"'); quote >= 0; quote = utf8.indexOf('"', quote + 1)) {
        const qsizetype begin = quote + 1;
        const JsonTextSpan span = scanJsonText(utf8, begin);
        if (span.end < 0) break;
        quote = span.end;
        if (!span.plain || span.end - begin < kLongText || isMemberName(utf8, span.end + 1)) continue;
        rest.append(utf8.sliced(copied, begin - copied));
        rest.append(kPlaceEscape).append(QByteArray::number(qsizetype(texts.size())));
        texts.push_back(plainJsonText(utf8.sliced(begin, span.end - begin)));
        copied = span.end;
    }
    if (texts.empty()) return parseOutside(utf8);
    rest.append(utf8.sliced(copied));
    std::optional<Json> value = parseOutside(QByteArrayView(rest));
    if (value) putBackLongTexts(*value, texts);
    return value;
}

}  // namespace quillory::json
