/*
 * Turns document values into canonical JSON bytes and back, working directly on UTF-8 bytes. On
 * the way out, writeValue walks the value recursively and writeString copies its strings, escaping
 * only where it must. On the way in, Parser moves one cursor through the input and builds the
 * value, and a ParseFailure thrown at any depth becomes an empty result in read(). Both directions
 * judge multi-byte characters with sequenceLength, but only the writer accepts the surrogate form,
 * since the reader takes lone surrogates solely as escapes. text() and toQString() convert between
 * UTF-16 and that in-memory form.
 */
#include "features/submission/domain/publication_json.h"

#include "core/app_error.h"

#include <QStringEncoder>

#include <charconv>
#include <unordered_set>

namespace quillory::submission {
namespace {

using Byte = unsigned char;

constexpr char kHexDigits[] = "0123456789abcdef";

// The length of the UTF-8 sequence at `at` (its first byte at least 0x80), or
// 0 when it is not one. `surrogate` tells the three-byte form of a surrogate,
// which strict UTF-8 refuses and a document string may hold.
int sequenceLength(const Byte* at, const Byte* end, bool& surrogate) {
    surrogate = false;
    const Byte lead = at[0];
    // Checks the bound before it reads the byte, so a sequence cut off by the end of the input
    // counts as invalid instead of being read past.
    const auto continuation = [&](int offset, Byte low = 0x80, Byte high = 0xBF) {
        return at + offset < end && at[offset] >= low && at[offset] <= high;
    };
    // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
    // character; they fall through to 0 like a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    // The raised lower bound refuses overlong forms: E0 80 AF would otherwise be a second spelling
    // of the solidus, 0x2F. The 0x90 bound after 0xF0 does the same for four bytes.
    if (lead == 0xE0) return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if (lead == 0xED) {
        if (!continuation(1) || !continuation(2)) return 0;
        // With lead 0xED, second bytes 0x80 to 0x9F give U+D000 to U+D7FF, which are ordinary
        // characters; from 0xA0 on the code is U+D800 to U+DFFF.
        surrogate = at[1] >= 0xA0;
        return 3;
    }
    if (lead >= 0xE1 && lead <= 0xEF) return continuation(1) && continuation(2) ? 3 : 0;
    if (lead == 0xF0) return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    // A second byte above 0x8F would pass U+10FFFF, the last code point.
    if (lead == 0xF4) return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    return 0;
}

// Encodes without refusing surrogates, which is what produces the three-byte form: 0xD800 gives
// 0xED, then 0x80 | 0x20 = 0xA0, then 0x80. Callers join a pair into its character first, so that
// only a lone surrogate arrives here as one.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate()) continue;
        // A high surrogate directly followed by a low one is a proper pair and both are skipped; a
        // low one met first, or a high one at the end of the text, is lone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

[[noreturn]] void failText() { throw StateError(QStringLiteral("publication_json_text_invalid")); }

void appendEscape(Byte control, QByteArray& out) {
    switch (control) {
        case '"':
            out.append("\\\"");
            return;
        case '\\':
            out.append("\\\\");
            return;
        case '\b':
            out.append("\\b");
            return;
        case '\t':
            out.append("\\t");
            return;
        case '\n':
            out.append("\\n");
            return;
        case '\f':
            out.append("\\f");
            return;
        case '\r':
            out.append("\\r");
            return;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHexDigits[control >> 4], kHexDigits[control & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

// Bytes that need no change gather in a run from `run` to `at` and are appended in one go. Each
// escape first flushes the run and then restarts it behind the escaped bytes; without the restart
// those bytes would be written a second time.
void writeString(std::string_view text, QByteArray& out) {
    out.append('"');
    const Byte* const begin = reinterpret_cast<const Byte*>(text.data());
    const Byte* const end = begin + text.size();
    const Byte* run = begin;
    const Byte* at = begin;
    const auto flush = [&] { out.append(reinterpret_cast<const char*>(run), at - run); };
    while (at < end) {
        const Byte c = *at;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++at;
            continue;
        }
        // What reaches this point below 0x80 is a control, a quotation mark or a reverse solidus;
        // U+007F already passed as plain text above.
        if (c < 0x80) {
            flush();
            appendEscape(c, out);
            run = ++at;
            continue;
        }
        bool surrogate = false;
        const int length = sequenceLength(at, end, surrogate);
        if (length == 0) failText();
        // A valid character stays in the run, so it is written as the same bytes it came in.
        if (!surrogate) {
            at += length;
            continue;
        }
        flush();
        const char16_t unit = char16_t(((at[0] & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
        const char escape[] = {'\\',
                               'u',
                               kHexDigits[unit >> 12],
                               kHexDigits[(unit >> 8) & 0xF],
                               kHexDigits[(unit >> 4) & 0xF],
                               kHexDigits[unit & 0xF]};
        out.append(escape, sizeof escape);
        at += 3;
        run = at;
    }
    flush();
    out.append('"');
}

void writeValue(const json::Json& value, QByteArray& out) {
    switch (value.type()) {
        case json::Json::value_t::object: {
            out.append('{');
            bool first = true;
            // Members are written in the order the object holds them, without sorting, so whoever
            // builds a document decides its bytes and therefore its hash.
            for (const auto& [key, member] : value.get_ref<const json::Json::object_t&>()) {
                if (!first) out.append(',');
                first = false;
                writeString(key, out);
                out.append(':');
                writeValue(member, out);
            }
            out.append('}');
            return;
        }
        case json::Json::value_t::array: {
            out.append('[');
            bool first = true;
            for (const json::Json& element : value) {
                if (!first) out.append(',');
                first = false;
                writeValue(element, out);
            }
            out.append(']');
            return;
        }
        case json::Json::value_t::string:
            writeString(value.get_ref<const std::string&>(), out);
            return;
        case json::Json::value_t::binary:
        case json::Json::value_t::discarded:
            failText();
        default: {
            // Numbers, booleans and null as nlohmann writes them: integers in decimal.
            const std::string scalar = value.dump();
            // nlohmann dumps a double that is not finite as null. Reading never creates one,
            // because parseNumber refuses a number outside the range of a double.
            out.append(scalar.data(), qsizetype(scalar.size()));
        }
    }
}

// Carries no reason, since read() reports every refusal in the same way; it is thrown by
// Parser::fail().
struct ParseFailure {};

// A recursive reader over one document; the depth bound keeps the recursion
// (and nlohmann's own, when the value is later copied or freed) off the
// stack's end.
class Parser {
public:
    // The parser keeps pointers into the caller's bytes and does not copy them, so they must
    // outlive it. They need no terminating zero, as reads are checked against the end.
    Parser(const Byte* begin, const Byte* end) : at_(begin), end_(end) {}

    json::Json document() {
        skipSpace();
        json::Json value = parseValue(0);
        skipSpace();
        // One value must fill the input: anything but white space after it, such as a second
        // value, refuses the whole document.
        if (at_ != end_) fail();
        return value;
    }

private:
    [[noreturn]] static void fail() { throw ParseFailure{}; }

    void skipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }

    void expect(Byte c) {
        if (at_ >= end_ || *at_ != c) fail();
        ++at_;
    }

    // Expects the cursor on the first byte of the value, so callers skip white space beforehand.
    // `depth` is the number of containers already open; only an object or array adds to it, which
    // makes the outermost container level 1.
    json::Json parseValue(int depth) {
        if (at_ >= end_) fail();
        switch (*at_) {
            case '{':
                return parseObject(depth + 1);
            case '[':
                return parseArray(depth + 1);
            case '"':
                return json::Json(parseString());
            case 't':
                literal("true");
                return json::Json(true);
            case 'f':
                literal("false");
                return json::Json(false);
            case 'n':
                literal("null");
                return json::Json(nullptr);
            default:
                // Also the way out for bytes that begin no value: parseNumber finds no digit and
                // fails.
                return parseNumber();
        }
    }

    // Compares only the word's own length. In "truex" the word matches, and the leftover x is then
    // refused by whoever reads on.
    void literal(std::string_view word) {
        if (std::size_t(end_ - at_) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(at_), word.size()) != word) {
            fail();
        }
        at_ += word.size();
    }

    json::Json parseObject(int depth) {
        // Level 64 is still accepted and level 65 refused, before its members are read.
        if (depth > PublicationJson::kMaxDepth) fail();
        ++at_;
        json::Json object = json::Json::object();
        auto& members = object.get_ref<json::Json::object_t&>();
        std::unordered_set<std::string> names;
        skipSpace();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
            return object;
        }
        while (true) {
            skipSpace();
            // Runs again after each comma, so a trailing comma as in {"a":1,} fails here on the
            // closing brace.
            if (at_ >= end_ || *at_ != '"') fail();
            std::string name = parseString();
            if (!names.insert(name).second) fail();
            skipSpace();
            expect(':');
            skipSpace();
            json::Json member = parseValue(depth);
            // Straight onto the member list: the ordered map's own insert
            // looks the name up again, one linear search per member.
            members.emplace_back(std::move(name), std::move(member));
            skipSpace();
            if (at_ < end_ && *at_ == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return object;
        }
    }

    json::Json parseArray(int depth) {
        if (depth > PublicationJson::kMaxDepth) fail();
        ++at_;
        json::Json array = json::Json::array();
        auto& elements = array.get_ref<json::Json::array_t&>();
        skipSpace();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
            return array;
        }
        while (true) {
            skipSpace();
            // After a comma another element is required: in [1,] the bracket reaches parseNumber,
            // which refuses it.
            elements.push_back(parseValue(depth));
            skipSpace();
            if (at_ < end_ && *at_ == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return array;
        }
    }

    // Reads exactly four hex digits in either letter case and moves the cursor only once all of
    // them are valid.
    char16_t hexUnit() {
        if (end_ - at_ < 4) fail();
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const Byte c = at_[i];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                fail();
            }
            unit = char16_t((unit << 4) | digit);
        }
        at_ += 4;
        return unit;
    }

    // After "\u": one code unit, or a pair joined into its character.
    void unicodeEscape(std::string& out) {
        const char16_t unit = hexUnit();
        // Six bytes are needed for a whole second escape. With fewer left, or with something else
        // following, the high surrogate is lone and is stored by itself.
        if (QChar::isHighSurrogate(unit) && end_ - at_ >= 6 && at_[0] == '\\' && at_[1] == 'u') {
            const Byte* const back = at_;
            at_ += 2;
            const char16_t next = hexUnit();
            if (QChar::isLowSurrogate(next)) {
                appendUtf8(QChar::surrogateToUcs4(unit, next), out);
                return;
            }
            at_ = back;
        }
        appendUtf8(unit, out);
    }

    // Starts on the opening quotation mark and ends behind the closing one. Plain stretches are
    // copied as runs, as in writeString, and each escape is decoded between two runs.
    std::string parseString() {
        ++at_;
        std::string out;
        const Byte* run = at_;
        const auto flush = [&] { out.append(reinterpret_cast<const char*>(run), std::size_t(at_ - run)); };
        while (true) {
            if (at_ >= end_) fail();
            const Byte c = *at_;
            if (c == '"') {
                flush();
                ++at_;
                return out;
            }
            // Raw control characters are not allowed inside a JSON string; they must come as
            // escapes.
            if (c < 0x20) fail();
            if (c >= 0x80) {
                bool surrogate = false;
                const int length = sequenceLength(at_, end_, surrogate);
                if (length == 0 || surrogate) fail();
                at_ += length;
                continue;
            }
            if (c != '\\') {
                ++at_;
                continue;
            }
            // The cursor is still on the reverse solidus here, so the run ends just before it.
            flush();
            if (++at_ >= end_) fail();
            const Byte escaped = *at_++;
            switch (escaped) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    unicodeEscape(out);
                    break;
                default:
                    fail();
            }
            // The next run begins behind the whole escape, including the digits that unicodeEscape
            // consumed.
            run = at_;
        }
    }

    // Checks the JSON grammar by hand first and converts afterwards. The narrowest type that fits
    // is kept, so integers are written back as integers and not in a floating form.
    json::Json parseNumber() {
        const Byte* const start = at_;
        const auto digits = [this] {
            const Byte* const first = at_;
            while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
            return at_ - first;
        };
        if (at_ < end_ && *at_ == '-') ++at_;
        // A leading zero stands alone: in 01 only the 0 is taken, and the 1 left over makes the
        // caller fail.
        if (at_ < end_ && *at_ == '0') {
            ++at_;
        } else if (digits() == 0) {
            fail();
        }
        bool integral = true;
        if (at_ < end_ && *at_ == '.') {
            ++at_;
            if (digits() == 0) fail();
            integral = false;
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (digits() == 0) fail();
            integral = false;
        }
        const char* const first = reinterpret_cast<const char*>(start);
        const char* const last = reinterpret_cast<const char*>(at_);
        if (integral) {
            std::int64_t signedValue = 0;
            // from_chars reports an integer that does not fit as an error, which leads to the next
            // wider type: 9223372036854775807 is the last to stay signed, 9223372036854775808
            // becomes unsigned.
            if (std::from_chars(first, last, signedValue).ec == std::errc()) return json::Json(signedValue);
            std::uint64_t unsignedValue = 0;
            if (*first != '-' && std::from_chars(first, last, unsignedValue).ec == std::errc()) {
                return json::Json(unsignedValue);
            }
        }
        // Takes fractions and exponents, and also integers too large for 64 bits, such as
        // 18446744073709551616, which may lose digits as a double.
        double number = 0;
        const std::from_chars_result read = std::from_chars(first, last, number);
        if (read.ec != std::errc() || read.ptr != last) fail();
        return json::Json(number);
    }

    // The next unread byte; it moves forward except where unicodeEscape steps back.
    const Byte* at_;
    const Byte* const end_;
};

}  // namespace

std::string PublicationJson::text(QStringView text) {
    std::string out;
    // The encoder handles well-formed text, but it would put a replacement character in place of a
    // lone surrogate, so such text takes the manual loop below.
    if (!hasLoneSurrogate(text)) {
        QStringEncoder encoder(QStringConverter::Utf8);
        // requiredSpace is an upper bound, so the string is cut to the bytes actually written
        // afterwards.
        out.resize(std::size_t(encoder.requiredSpace(text.size())));
        const char* const end = encoder.appendToBuffer(out.data(), text);
        out.resize(std::size_t(end - out.data()));
        return out;
    }
    // Three bytes per unit always suffice: a single unit needs at most three, and a pair needs
    // four for its two units.
    out.reserve(std::size_t(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), out);
            ++i;
        } else {
            appendUtf8(unit, out);
        }
    }
    return out;
}

// Lone surrogate forms are picked out by hand, because fromUtf8 treats them as invalid; the
// stretches between them go through fromUtf8.
QString PublicationJson::toQString(std::string_view text) {
    const Byte* at = reinterpret_cast<const Byte*>(text.data());
    const Byte* const end = at + text.size();
    QString out;
    out.reserve(qsizetype(text.size()));
    const Byte* run = at;
    const auto flush = [&] { out.append(QString::fromUtf8(reinterpret_cast<const char*>(run), at - run)); };
    while (at < end) {
        // Moving byte by byte cannot match in the middle of a character, since 0xED is never a
        // continuation byte.
        if (at[0] == 0xED && end - at >= 3 && at[1] >= 0xA0 && at[1] <= 0xBF && at[2] >= 0x80 &&
            at[2] <= 0xBF) {
            flush();
            out.append(QChar(char16_t(((at[0] & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F))));
            at += 3;
            run = at;
        } else {
            ++at;
        }
    }
    flush();
    return out;
}

// Appends as it goes, so when it throws, `out` may already hold part of the text.
void PublicationJson::write(const json::Json& value, QByteArray& out) { writeValue(value, out); }

QByteArray PublicationJson::write(const json::Json& value) {
    QByteArray out;
    writeValue(value, out);
    return out;
}

// Only a refusal by the parser becomes an empty result; other exceptions, such as running out of
// memory, pass through to the caller.
std::optional<json::Json> PublicationJson::read(QByteArrayView utf8) {
    const Byte* const begin = reinterpret_cast<const Byte*>(utf8.data());
    try {
        return Parser(begin, begin + utf8.size()).document();
    } catch (const ParseFailure&) {
        return std::nullopt;
    }
}

}  // namespace quillory::submission
