#pragma once
// Text helpers shared by the whole application: the white space of the
// product's rules (ECMAScript's, which includes U+00A0, U+3000 and U+FEFF),
// the one trim, and strict UTF-8 decoding.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::text {

// Character classes for QRegularExpression, spelled out so they do not depend
// on the engine's Unicode options. \w stays ASCII, as in ECMAScript.
inline constexpr const char16_t* kWhitespaceClass =
    u"[\\t\\n\\x{000B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    u"\\x{205F}\\x{3000}\\x{FEFF}]";
inline constexpr const char16_t* kNonWhitespaceClass =
    u"[^\\t\\n\\x{000B}\\f\\r \\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    u"\\x{205F}\\x{3000}\\x{FEFF}]";
inline constexpr const char16_t* kWordClass = u"[A-Za-z0-9_]";

// ECMAScript white space and line terminators.
bool isWhitespace(char32_t c);

// Removes leading and trailing white space of isWhitespace.
QString trimmed(QStringView text);
QStringView trimmedView(QStringView text);
// Removes trailing white space only.
QString trimmedEnd(QStringView text);
bool isBlank(QStringView text);

// Unicode code points: a surrogate pair counts once, a lone surrogate once.
int codePointCount(QStringView text);
// Whether a cut before index `at` would split a surrogate pair in half.
bool splitsSurrogatePair(QStringView text, qsizetype at);

// Decodes UTF-8, refusing any invalid byte sequence. A leading byte-order mark
// is kept as U+FEFF; callers that drop it say so.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes);

}  // namespace quillory::text
