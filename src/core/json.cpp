#include "core/json.h"

#include "core/text.h"

#include <QStringEncoder>

#include <cmath>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace quillory::json {
namespace {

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
    const __m128i high5 = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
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
        if (c.isHighSurrogate()) {
            return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
        }
        return c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
    };
    qsizetype first = 0;
    while (first < text.size() && !lone(first)) {
        ++first;
    }
    if (first == text.size()) {
        return text.toStdString();
    }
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
    if (bytes_.size() < room) bytes_.resize(room);
    const char* const end = encoder.appendToBuffer(bytes_.data(), text);
    return QByteArrayView(bytes_.data(), end - bytes_.data());
}

std::optional<Json> parse(QByteArrayView utf8) {
    Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Json> parse(const QString& text) { return parse(QByteArrayView(text.toUtf8())); }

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
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const double number = text::trimmed(toQString(value->get<std::string>())).toDouble(&ok);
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
        return toQString(value.get<std::string>());
    }
    return dumpCompactText(value);
}

const Json* presentMember(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<qint64> readInt(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return value->is_number_unsigned()
                   ? static_cast<qint64>(std::min<std::uint64_t>(value->get<std::uint64_t>(),
                                                                 std::numeric_limits<qint64>::max()))
                   : value->get<qint64>();
    }
    const std::optional<double> number = readDouble(object, key);
    if (!number || std::abs(*number) >= 9.2e18) {
        return std::nullopt;
    }
    return static_cast<qint64>(std::trunc(*number));
}

std::optional<QString> readString(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return toQString(value->get<std::string>());
}

std::optional<QString> readTrimmedString(const Json& object, std::string_view key) {
    const std::optional<QString> value = readString(object, key);
    if (!value) {
        return std::nullopt;
    }
    QString trimmedValue = text::trimmed(*value);
    if (trimmedValue.isEmpty()) {
        return std::nullopt;
    }
    return trimmedValue;
}

std::optional<bool> readBool(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_number_integer()) {
        const qint64 number = value->get<qint64>();
        if (number == 0 || number == 1) {
            return number == 1;
        }
        return std::nullopt;
    }
    if (value->is_string()) {
        const QString textValue = text::trimmed(toQString(value->get<std::string>())).toLower();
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
    if (value == nullptr || !value->is_array()) {
        return result;
    }
    for (const Json& item : *value) {
        if (item.is_string()) {
            QString entry = text::trimmed(toQString(item.get<std::string>()));
            if (!entry.isEmpty()) {
                result << entry;
            }
        }
    }
    return result;
}

}  // namespace quillory::json
