#include "core/json_events.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace quillory::json {
namespace {

// What a byte inside a JSON text asks of the reader.
enum class JeByte : unsigned char { plain, quote, escape, control, lead };

constexpr std::array<JeByte, 256> jeByteClasses() {
    std::array<JeByte, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        classes[std::size_t(b)] = b < 0x20 ? JeByte::control : b < 0x80 ? JeByte::plain : JeByte::lead;
    }
    classes['"'] = JeByte::quote;
    classes['\\'] = JeByte::escape;
    return classes;
}

constexpr std::array<JeByte, 256> kJeByteClasses = jeByteClasses();

// Bytes of UTF-8 known to be valid are plain text like any other.
constexpr std::array<JeByte, 256> jeEncodedByteClasses() {
    std::array<JeByte, 256> classes = jeByteClasses();
    for (JeByte& kind : classes) {
        if (kind == JeByte::lead) kind = JeByte::plain;
    }
    return classes;
}

constexpr std::array<JeByte, 256> kJeEncodedByteClasses = jeEncodedByteClasses();

bool jeIsDigit(unsigned char b) { return b >= '0' && b <= '9'; }

// Fractions are read in the "C" locale: the parser reads them in the
// current one with its decimal point put in place, which comes to the same.
locale_t jeCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

void jeAppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

class JeReader {
public:
    JeReader(QByteArrayView utf8, JsonEvents& events, Utf8Origin origin)
        : at_(reinterpret_cast<const unsigned char*>(utf8.data())),
          end_(at_ + utf8.size()),
          events_(events),
          encoded_(origin == Utf8Origin::encoder),
          classes_(encoded_ ? kJeEncodedByteClasses : kJeByteClasses) {}

    bool read() {
        // A byte order mark is passed over, as the parser does.
        if (at_ < end_ && *at_ == 0xEF) {
            if (end_ - at_ < 3 || at_[1] != 0xBB || at_[2] != 0xBF) return false;
            at_ += 3;
        }
        if (!value<true>()) return false;
        skipSpace();
        return peek() == 0;
    }

private:
    // What reading a member's name found next.
    enum class AfterName { failed, value, valuePassed };

    // The next byte; 0 at the end. A NUL byte outside a text ends the
    // input for the parser too.
    unsigned char peek() const { return at_ < end_ ? *at_ : 0; }

    void skipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // One whole value with all it holds, giving its events when Give; a value
    // passed over is checked all the same.
    template <bool Give>
    bool value() {
        const std::size_t outside = openIsObject_.size();
        bool wantValue = true;
        for (;;) {
            if (wantValue) {
                skipSpace();
                const unsigned char c = peek();
                if (c == '{' || c == '[') {
                    const bool object = c == '{';
                    ++at_;
                    if (!opened<Give>(object)) return false;
                    skipSpace();
                    if (peek() == (object ? '}' : ']')) {
                        ++at_;
                        if (!closed<Give>(object)) return false;
                        wantValue = false;
                    } else {
                        openIsObject_.push_back(object);
                        if (object) {
                            const AfterName next = memberName<Give>();
                            if (next == AfterName::failed) return false;
                            wantValue = next == AfterName::value;
                        }
                        continue;
                    }
                } else {
                    if (!scalar<Give>(c)) return false;
                    wantValue = false;
                }
            }
            if (openIsObject_.size() == outside) return true;
            skipSpace();
            const unsigned char c = peek();
            const bool object = openIsObject_.back();
            if (c == ',') {
                ++at_;
                wantValue = true;
                if (object) {
                    skipSpace();
                    const AfterName next = memberName<Give>();
                    if (next == AfterName::failed) return false;
                    wantValue = next == AfterName::value;
                }
            } else if (c == (object ? '}' : ']')) {
                ++at_;
                openIsObject_.pop_back();
                if (!closed<Give>(object)) return false;
            } else {
                return false;
            }
        }
    }

    template <bool Give>
    bool opened(bool object) {
        return !Give || (object ? events_.startObject() : events_.startArray());
    }
    template <bool Give>
    bool closed(bool object) {
        return !Give || (object ? events_.endObject() : events_.endArray());
    }

    template <bool Give>
    bool scalar(unsigned char c) {
        switch (c) {
        case '"': {
            std::string_view text;
            return readText(text) && (!Give || events_.text(text));
        }
        case 't':
            return literal("true") && (!Give || events_.boolean(true));
        case 'f':
            return literal("false") && (!Give || events_.boolean(false));
        case 'n':
            return literal("null") && (!Give || events_.null());
        default:
            return (c == '-' || jeIsDigit(c)) && number(Give);
        }
    }

    // The name and its colon; a value the handler had passed over is read here.
    template <bool Give>
    AfterName memberName() {
        if (peek() != '"') return AfterName::failed;
        std::string_view name;
        if (!readText(name) || (Give && !events_.key(name))) return AfterName::failed;
        skipSpace();
        if (peek() != ':') return AfterName::failed;
        ++at_;
        if (!Give || !events_.takePassOver()) return AfterName::value;
        return value<false>() ? AfterName::valuePassed : AfterName::failed;
    }

    bool literal(std::string_view word) {
        if (std::size_t(end_ - at_) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(at_), word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // One UTF-8 sequence of two to four bytes, in the ranges the parser takes.
    bool skipSequence() {
        const unsigned char lead = *at_;
        // Most of a Chinese text: three bytes with no narrowed range.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && end_ - at_ > 2) {
            if ((at_[1] & 0xC0) != 0x80 || (at_[2] & 0xC0) != 0x80) return false;
            at_ += 3;
            return true;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - at_ <= more) return false;
        if (at_[1] < low || at_[1] > high) return false;
        for (int i = 2; i <= more; ++i) {
            if (at_[i] < 0x80 || at_[i] > 0xBF) return false;
        }
        at_ += more + 1;
        return true;
    }

    // The UTF-8 sequences from at on, one after the other: in a Chinese
    // text they follow each other with no plain byte between.
    bool skipSequences() {
        do {
            if (!skipSequence()) return false;
        } while (at_ < end_ && *at_ >= 0x80);
        return true;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int codeUnit() {
        if (end_ - at_ < 4) return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = at_[i];
            int digit = 0;
            if (jeIsDigit(c)) {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return -1;
            }
            unit = unit * 16 + digit;
        }
        at_ += 4;
        return unit;
    }

    // After the backslash.
    bool escape() {
        if (at_ >= end_) return false;
        const unsigned char c = *at_++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            scratch_ += char(c);
            return true;
        case 'b':
            scratch_ += '\b';
            return true;
        case 'f':
            scratch_ += '\f';
            return true;
        case 'n':
            scratch_ += '\n';
            return true;
        case 'r':
            scratch_ += '\r';
            return true;
        case 't':
            scratch_ += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        const int first = codeUnit();
        if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) return false;
        unsigned codePoint = unsigned(first);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
            at_ += 2;
            const int second = codeUnit();
            if (second < 0xDC00 || second > 0xDFFF) return false;
            codePoint = 0x10000 + ((unsigned(first) - 0xD800) << 10) + (unsigned(second) - 0xDC00);
        }
        jeAppendUtf8(scratch_, codePoint);
        return true;
    }

    // The first byte from at on that is no plain text (a quote, a
    // backslash, a control byte or, unless the UTF-8 is known valid, one of
    // a UTF-8 sequence), or the end. Sixteen bytes are looked at in one
    // step where the processor allows.
    const unsigned char* plainRunEnd(const unsigned char* at) const {
#if defined(__SSE2__) && defined(__GNUC__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i lastControl = _mm_set1_epi8(0x1F);
        while (end_ - at >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, lastControl), lastControl);
            const __m128i marks =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
            // The sign bits are the bytes of UTF-8 sequences.
            const unsigned stops = unsigned(_mm_movemask_epi8(marks) | (encoded_ ? 0 : _mm_movemask_epi8(chunk)));
            if (stops != 0) return at + __builtin_ctz(stops);
            at += 16;
        }
#endif
        while (at < end_ && classes_[*at] == JeByte::plain) ++at;
        return at;
    }

    // At the opening quote. A text without escapes is a view of the input;
    // one with escapes is decoded into the scratch buffer.
    bool readText(std::string_view& value) {
        ++at_;
        const unsigned char* start = at_;
        for (;;) {
            at_ = plainRunEnd(at_);
            if (at_ >= end_) return false;
            const JeByte kind = kJeByteClasses[*at_];
            if (kind == JeByte::quote) {
                value = std::string_view(reinterpret_cast<const char*>(start), std::size_t(at_ - start));
                ++at_;
                return true;
            }
            if (kind != JeByte::lead) break;
            if (!skipSequences()) return false;
        }
        if (kJeByteClasses[*at_] == JeByte::control) return false;
        scratch_.assign(reinterpret_cast<const char*>(start), std::size_t(at_ - start));
        for (;;) {
            const unsigned char* run = at_;
            at_ = plainRunEnd(at_);
            scratch_.append(reinterpret_cast<const char*>(run), std::size_t(at_ - run));
            if (at_ >= end_) return false;
            switch (kJeByteClasses[*at_]) {
            case JeByte::plain:
                continue;
            case JeByte::lead: {
                const unsigned char* sequence = at_;
                if (!skipSequences()) return false;
                scratch_.append(reinterpret_cast<const char*>(sequence), std::size_t(at_ - sequence));
                continue;
            }
            case JeByte::quote:
                value = scratch_;
                ++at_;
                return true;
            case JeByte::control:
                return false;
            case JeByte::escape:
                ++at_;
                if (!escape()) return false;
                continue;
            }
        }
    }

    void skipDigits() {
        while (at_ < end_ && jeIsDigit(*at_)) ++at_;
    }

    // The parser's reading: an integer that fits is unsigned when not
    // negative and signed when negative; anything else is a finite double.
    // Told not to give it, only checks it.
    bool number(bool give) {
        const unsigned char* start = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (at_ >= end_ || !jeIsDigit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            skipDigits();
        }
        bool integral = true;
        if (at_ < end_ && *at_ == '.') {
            integral = false;
            ++at_;
            if (at_ >= end_ || !jeIsDigit(*at_)) return false;
            skipDigits();
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            integral = false;
            ++at_;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ >= end_ || !jeIsDigit(*at_)) return false;
            skipDigits();
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(at_);
        if (integral) {
            if (negative) {
                qint64 value = 0;
                const auto [end, error] = std::from_chars(first, last, value);
                if (error == std::errc() && end == last) return !give || events_.signedInteger(value);
            } else {
                quint64 value = 0;
                const auto [end, error] = std::from_chars(first, last, value);
                if (error == std::errc() && end == last) return !give || events_.unsignedInteger(value);
            }
        }
        const std::string token(first, last);
        const double value = strtod_l(token.c_str(), nullptr, jeCLocale());
        return std::isfinite(value) && (!give || events_.fraction(value));
    }

    const unsigned char* at_;
    const unsigned char* end_;
    JsonEvents& events_;
    std::string scratch_;
    // The containers not yet closed, innermost last.
    std::vector<bool> openIsObject_;
    const bool encoded_;
    const std::array<JeByte, 256>& classes_;
};

}  // namespace

bool readEvents(QByteArrayView utf8, JsonEvents& events, Utf8Origin origin) {
    return JeReader(utf8, events, origin).read();
}

QString RecentTexts::of(std::string_view utf8) {
    const std::size_t size = utf8.size();
    if (size == 0 || size > kLongest) return eventText(utf8);
    const auto byte = [&utf8](std::size_t i) { return std::size_t(static_cast<unsigned char>(utf8[i])); };
    Slot& slot = slots_[(size * 131 + byte(0) * 31 + byte(size / 2) * 7 + byte(size - 1)) % kSlots];
    if (slot.size != size || std::string_view(slot.bytes.data(), size) != utf8) {
        slot.size = size;
        std::copy(utf8.begin(), utf8.end(), slot.bytes.begin());
        slot.text = eventText(utf8);
    }
    return slot.text;
}

}  // namespace quillory::json
