/*
 * Converts between JSON bytes, nlohmann trees and Qt values. parseOutside tries the tape reader
 * for input of middling to large size and otherwise uses an event parser that counts nesting,
 * while parse sets no depth limit. The readers fetch one member of an object, treat a missing key,
 * a null and a non-object alike, and then convert the kinds they accept. Doubles are checked
 * against the range of qint64 before they are cast, because casting one that does not fit is
 * undefined. Only Utf8Buffer keeps state from one call to the next.
 */
#include "core/json.h"

#include "core/json_tape_reader.h"
#include "core/text.h"

#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace quillory::json {
namespace {

// The pointer leads into object, so it is good only while object lives and is not changed.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// Most texts hold no surrogate at all, which is quick to tell: eight code
// units are looked at in one step where the processor allows.
bool jsHasSurrogate(QStringView text) {
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
#if defined(__SSE2__) && defined(__GNUC__)
    // Surrogates, 0xD800 to 0xDFFF, share their top five bits, so masking with 0xF800 leaves
    // 0xD800 for them alone: 0xDC12 becomes 0xD800, while 0xE000 stays 0xE000.
    const __m128i high5 = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    // Runs only while eight whole units remain, so no load reaches past the end. The loop below
    // takes the last seven or fewer, or the whole text where SSE2 is not available.
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high5), surrogate)) != 0) return true;
    }
#endif
    for (; at < end; ++at) {
        if ((*at & 0xF800) == 0xD800) return true;
    }
    return false;
}

// 2^63: the first double above every qint64 (the lowest, -2^63, is exact).
constexpr double kJsonIntegerBound = 9223372036854775808.0;

// The upper comparison is strict because 2^63 itself no longer fits. NaN fails both comparisons
// and is refused as well.
bool jsonFitsInteger(double truncated) { return truncated >= -kJsonIntegerBound && truncated < kJsonIntegerBound; }

// A number of any kind as a double, numeric text included; nothing else.
std::optional<double> jsonLenientNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = text::trimmed(toQString(value.get_ref<const std::string&>())).toDouble(&ok);
        // NaN is refused here, but an infinite value passes: readInt then rejects it by range and
        // readClampedInt turns it into a bound.
        if (ok && !std::isnan(number)) return number;
    }
    return std::nullopt;
}

// Builds the document as nlohmann's own parser does, but stops at the first
// container deeper than the limit, so no value of that depth is ever built.
class NestingLimitedSax {
public:
    // The false turns exceptions off in the tree builder, so failures travel back through the bool
    // results. root is filled in place and must outlive this object.
    NestingLimitedSax(Json& root, int limit) : dom_(root, false), limit_(limit) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom_.number_float(value, text); }
    bool string(Json::string_t& value) { return dom_.string(value); }
    bool binary(Json::binary_t& value) { return dom_.binary(value); }
    bool key(Json::string_t& value) { return dom_.key(value); }
    // enter comes first and short-circuits, so the tree builder never hears of a container that is
    // too deep.
    bool start_object(std::size_t size) { return enter() && dom_.start_object(size); }
    bool end_object() {
        // Leaving a container gives its level back, so siblings do not add up: "[[],[]]" reaches
        // depth 2, not 3.
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        failure_ = QString::fromUtf8(error.what());
        return false;
    }

    const QString& failure() const { return failure_; }

private:
    bool enter() {
        // With a limit of 2, "[[1]]" passes, while a third opening bracket raises the depth to 3
        // and returns false, which makes the parser stop at once.
        if (++depth_ <= limit_) return true;
        failure_ = QStringLiteral("JSON nested deeper than %1 levels").arg(limit_);
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int limit_;
    int depth_ = 0;
    QString failure_;
};

}  // namespace

QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toUtf8(const QString& text) {
    if (!jsHasSurrogate(text)) return text.toStdString();
    // Qt writes "?" for a surrogate without its partner, which UTF-8 cannot
    // hold; U+FFFD, as the JSON writer uses for bad bytes, says it was replaced.
    const auto lone = [&text](qsizetype i) {
        const QChar c = text[i];
        // A high surrogate is paired only by a low one right after it, a low one only by a high
        // one right before it. The bounds are tested first, so the ends of the text are never
        // overrun.
        if (c.isHighSurrogate()) {
            return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
        }
        return c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
    };
    qsizetype first = 0;
    while (first < text.size() && !lone(first)) {
        ++first;
    }
    // Every surrogate has its partner, so Qt's own conversion is exact and no repaired copy is
    // needed.
    if (first == text.size()) {
        return text.toStdString();
    }
    // lone keeps reading the unchanged text, so a replacement does not alter the verdict on its
    // neighbours. In D800 D83D DE00 only the first unit is replaced and the pair after it
    // survives.
    QString repaired = text;
    for (qsizetype i = first; i < repaired.size(); ++i) {
        if (lone(i)) {
            repaired[i] = QChar::ReplacementCharacter;
        }
    }
    return repaired.toStdString();
}

std::optional<QByteArrayView> Utf8Buffer::of(QStringView text) {
    if (jsHasSurrogate(text)) return std::nullopt;
    QStringEncoder encoder(QStringConverter::Utf8);
    const std::size_t room = std::size_t(encoder.requiredSpace(text.size()));
    // room is the encoder's upper bound for this many code units, so the write below stays inside
    // the buffer. The buffer grows but never shrinks, and growing may move it, which is one reason
    // earlier views end with the next call.
    if (bytes_.size() < room) bytes_.resize(room);
    const char* const end = encoder.appendToBuffer(bytes_.data(), text);
    return QByteArrayView(bytes_.data(), end - bytes_.data());
}

std::optional<Json> parse(QByteArrayView utf8) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    // The document "null" is not an error and gives a Json null, not an empty optional.
    Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// The temporary bytes live until the call returns, which is enough because the tree owns its
// strings.
std::optional<Json> parse(const QString& text) { return parse(QByteArrayView(text.toUtf8())); }

std::optional<Json> parseOutside(QByteArrayView utf8, int nestingLimit, QString* failure) {
    // The tape pays off on large replies; it costs about three times the text
    // beside the tree while it stands, so the largest documents stream through
    // the event parser. The copy recurses, hence only within the usual limit.
    constexpr qsizetype kTapeFrom = 64 * 1024;
    // Both bounds are inclusive: texts of 65536 to 16777216 bytes are tried with the tape.
    constexpr qsizetype kTapeUpTo = 16 * 1024 * 1024;
    Json value;
    if (utf8.size() >= kTapeFrom && utf8.size() <= kTapeUpTo && nestingLimit <= kOutsideNestingLimit &&
        readThroughTape(utf8, nestingLimit, value)) {
        return value;
    }
    // A false from the tape reader is not yet a refusal. The event parser starts over on an empty
    // value, and its verdict and message are the ones the caller gets.
    value = Json();
    NestingLimitedSax sax(value, nestingLimit);
    if (!Json::sax_parse(utf8.begin(), utf8.end(), &sax)) {
        // Written only on refusal; after a success the caller's string is as it was.
        if (failure != nullptr) *failure = sax.failure();
        return std::nullopt;
    }
    return value;
}

std::optional<Json> parseOutside(const QString& text, int nestingLimit, QString* failure) {
    return parseOutside(QByteArrayView(text.toUtf8()), nestingLimit, failure);
}

QByteArray dumpCompact(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpCompactText(const Json& value) { return QString::fromUtf8(dumpCompact(value)); }

std::optional<double> readDouble(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number()) {
        const double number = value->get<double>();
        // Infinity and NaN count as unusable here, and so they do in the text branch below: " 2.5
        // " gives 2.5, "inf" gives nothing.
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const double number = text::trimmed(toQString(value->get_ref<const std::string&>())).toDouble(&ok);
        if (ok && std::isfinite(number)) {
            return number;
        }
    }
    return std::nullopt;
}

QString textForm(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return toQString(value.get_ref<const std::string&>());
    }
    // Text and number can end up alike: the string "5" and the number 5 both give 5.
    return dumpCompactText(value);
}

const Json* presentMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

IntegerReading integerOf(const Json& value, qint64& result) {
    // Must come before the next test, because nlohmann counts unsigned numbers as integers too.
    // Read as qint64, 9223372036854775808 would turn negative instead of being reported as out of
    // range.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max())) return IntegerReading::outOfRange;
        result = qint64(number);
        return IntegerReading::read;
    }
    if (value.is_number_integer()) {
        result = value.get<qint64>();
        return IntegerReading::read;
    }
    if (value.is_number_float()) {
        // Cut before the range check, so the value tested is the one converted: 2.9 gives 2 and
        // -2.9 gives -2.
        const double truncated = std::trunc(value.get<double>());
        if (!jsonFitsInteger(truncated)) return IntegerReading::outOfRange;
        result = qint64(truncated);
        return IntegerReading::read;
    }
    return IntegerReading::absent;
}

std::optional<qint64> readInt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    qint64 number = 0;
    if (integerOf(*value, number) == IntegerReading::read) return number;
    // A number that was out of range also ends here, since only text gets a second attempt. The
    // text "12.9" goes on and gives 12.
    if (!value->is_string()) return std::nullopt;
    const std::optional<double> fromText = jsonLenientNumber(*value);
    if (!fromText || !jsonFitsInteger(std::trunc(*fromText))) return std::nullopt;
    return qint64(std::trunc(*fromText));
}

// lowest must not exceed highest, as std::clamp requires.
std::optional<qint64> readClampedInt(const Json& object, std::string_view key, qint64 lowest, qint64 highest) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        // Compared as unsigned before the conversion to qint64: with bounds 1 and 100,
        // 18446744073709551615 gives 100, where a plain conversion would make it -1 and clamp it
        // to 1.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(highest)) return highest;
        return std::clamp(value->get<qint64>(), lowest, highest);
    }
    const std::optional<double> number = jsonLenientNumber(*value);
    if (!number) return std::nullopt;
    // Clamped as a double first, so the conversion is always defined.
    const double truncated = std::trunc(*number);
    if (truncated <= double(lowest)) return lowest;
    if (truncated >= double(highest)) return highest;
    // Bounds beyond 2^53 may be rounded when turned into doubles, so the integer is clamped once
    // more against the exact ones.
    return std::clamp(qint64(truncated), lowest, highest);
}

std::optional<QString> readString(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return toQString(value->get_ref<const std::string&>());
}

std::optional<QString> readTrimmedString(const Json& object, std::string_view key) {
    std::optional<QString> value = readString(object, key);
    if (!value) {
        return std::nullopt;
    }
    // kept points into value, which therefore has to stay alive and unchanged until toString has
    // made its copy.
    const QStringView kept = text::trimmedView(*value);
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    // Most texts have nothing to trim: they are kept as read, not copied again.
    if (kept.size() == value->size()) return value;
    return kept.toString();
}

std::optional<bool> readBool(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    // Fractions do not count as integers, so 1.0 gives nothing, just as 2 does.
    if (value->is_number_integer()) {
        const qint64 number = value->get<qint64>();
        if (number == 0 || number == 1) {
            return number == 1;
        }
        return std::nullopt;
    }
    if (value->is_string()) {
        // Case and surrounding blanks do not matter, so " TRUE " reads as true.
        const QString textValue = text::trimmed(toQString(value->get_ref<const std::string&>())).toLower();
        if (textValue == u"true" || textValue == u"1") {
            return true;
        }
        if (textValue == u"false" || textValue == u"0") {
            return false;
        }
    }
    return std::nullopt;
}

QStringList readStringList(const Json& object, std::string_view key) {
    QStringList result;
    const Json* value = member(object, key);
    // A missing member, one that is not an array and an empty array all give the empty list, so
    // callers cannot tell them apart.
    if (value == nullptr || !value->is_array()) {
        return result;
    }
    for (const Json& item : *value) {
        // Other kinds are skipped, not converted: [" a ", 3, ""] gives only "a". Order and
        // duplicates are kept.
        if (item.is_string()) {
            QString entry = text::trimmed(toQString(item.get_ref<const std::string&>()));
            if (!entry.isEmpty()) {
                result << entry;
            }
        }
    }
    return result;
}

}  // namespace quillory::json
