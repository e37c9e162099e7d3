#pragma once
// The one JSON type of the application, nlohmann's ordered_json: member order
// is kept, integers stay apart from fractions (260.0 stays 260.0), and text is
// written compact as raw UTF-8. The lenient readers take what peers send.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::json {

using Json = nlohmann::ordered_json;

QString toQString(const std::string& utf8);
std::string toUtf8(const QString& text);

// One room for UTF-8 texts, kept from one text to the next: reading many
// stored documents in turn then writes each into the same memory instead
// of allocating (and touching) fresh memory of its size every time.
class Utf8Buffer {
public:
    // The UTF-8 of a text with no surrogate, valid until the next call;
    // nothing for one with a surrogate, which the caller encodes as it
    // always did (encoders part ways over lone ones). What it gives is
    // valid UTF-8: readers take it as Utf8Origin::encoder.
    std::optional<QByteArrayView> of(QStringView text);

private:
    std::string bytes_;
};

// Parses a document; nothing when the text is not JSON.
std::optional<Json> parse(QByteArrayView utf8);
std::optional<Json> parse(const QString& text);

// Far above any real document: nlohmann's copy and dump recurse, and a
// value nested some 20,000 levels deep overflows the stack in either.
inline constexpr int kOutsideNestingLimit = 256;

// The one entry for documents from outside the process (files, backups,
// archives, packages, server replies): nothing when the text is not JSON or
// nests deeper than nestingLimit, which is refused while parsing, before
// any value of that depth exists. failure, when given, receives why.
std::optional<Json> parseOutside(QByteArrayView utf8, int nestingLimit = kOutsideNestingLimit,
                                 QString* failure = nullptr);
std::optional<Json> parseOutside(const QString& text, int nestingLimit = kOutsideNestingLimit,
                                 QString* failure = nullptr);
// Compact, raw UTF-8; invalid UTF-8 inside strings is replaced, never thrown.
QByteArray dumpCompact(const Json& value);
QString dumpCompactText(const Json& value);

// A value as text: a string as it is, null as the empty text, anything else
// its compact JSON.
QString textForm(const Json& value);

// The member's value; nothing when it is missing or null, or when object is
// not an object. The strict readers build on it.
const Json* presentMember(const Json& object, std::string_view key);

// The one rule for numbers out of range, never cast: an integer reader
// refuses a number whose value lies outside qint64 (counts and ids are
// then wrong, and the reader fails with its own format error or treats it
// as absent); a size reader clamps it into the size's bounds.
enum class IntegerReading { absent, outOfRange, read };
// A JSON number (integer, or fraction cut toward zero) as qint64; numeric
// text is not taken. result is set only when read.
IntegerReading integerOf(const Json& value, qint64& result);
// Numbers as integer, fraction (cut toward zero) or numeric text, clamped
// into [lowest, highest]: for sizes and limits, where a huge value means
// "as large as allowed".
std::optional<qint64> readClampedInt(const Json& object, std::string_view key, qint64 lowest, qint64 highest);

// Lenient readers over one member of an object. Each gives nothing when the
// member is missing, null or of an unusable kind.
// Numbers as integer, fraction (cut toward zero) or numeric text; a number
// outside qint64 is refused (nothing).
std::optional<qint64> readInt(const Json& object, std::string_view key);
// Numbers as integer, fraction or numeric text.
std::optional<double> readDouble(const Json& object, std::string_view key);
// Text, trimmed; empty text counts as absent.
std::optional<QString> readTrimmedString(const Json& object, std::string_view key);
// Text exactly as sent (not trimmed); numbers are not converted.
std::optional<QString> readString(const Json& object, std::string_view key);
// true/false, 1/0, and the texts "true"/"false"/"1"/"0".
std::optional<bool> readBool(const Json& object, std::string_view key);
// The text members of an array, trimmed, empty ones dropped.
QStringList readStringList(const Json& object, std::string_view key);

// An enum stored as snake_case text: fromText gives nothing for unknown text,
// and the named default stands in for a missing or unknown value.
template <typename Enum, typename FromText>
Enum readEnum(const Json& object, std::string_view key, FromText fromText, Enum fallback) {
    if (const std::optional<QString> text = readTrimmedString(object, key)) {
        if (const std::optional<Enum> value = fromText(*text)) {
            return *value;
        }
    }
    return fallback;
}

}  // namespace quillory::json
