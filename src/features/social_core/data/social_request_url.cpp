/*
 * Encodes path and query byte by byte over their UTF-8 form and gives QUrl a finished, encoded
 * address. The path keeps escapes that are already there, while the query encodes every percent
 * sign. An id made into a segment by encodeSocialPathSegment therefore passes through
 * socialRequestUrl without being encoded twice.
 */
#include "features/social_core/data/social_request_url.h"

#include "core/text.h"

namespace quillory::social {
namespace {

// ASCII ranges only, so the bytes of a non-ASCII character never match and are escaped one by one.
bool socialUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

bool socialHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// What a path may hold as it is (RFC 3986 pchar and "/").
bool socialPathChar(char c) {
    static constexpr std::string_view kAllowed = "!$&'()*+,;=:@/";
    return socialUnreserved(c) || kAllowed.find(c) != std::string_view::npos;
}

// Takes an unsigned byte so that the shift gives an index from 0 to 15 for high bytes too: "é" is
// C3 A9 and becomes %C3%A9.
void socialAppendEscaped(QByteArray& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

QByteArray socialEncodedPath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // "%2F" stays as it is, while the lone sign in "100%" becomes "%25". The length test keeps
        // both lookaheads inside the text.
        if (c == '%' && i + 2 < utf8.size() && socialHexDigit(utf8[i + 1]) && socialHexDigit(utf8[i + 2])) {
            out += c;
        } else if (socialPathChar(c)) {
            out += c;
        } else {
            socialAppendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

QByteArray socialEncodedQueryComponent(const QString& component) {
    const QByteArray utf8 = component.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (socialUnreserved(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            socialAppendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

std::optional<QString> socialQueryTextForm(const json::Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return json::toQString(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers land here, 20 as "20"; an array or object is sent as its compact JSON.
    return json::dumpCompactText(value);
}

}  // namespace

json::Json socialQueryText(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

QUrl socialRequestUrl(const QString& base, const QString& path, const SocialQueryParameters& query) {
    const QUrl baseUrl(base);
    // The base's path is taken fully encoded, so its own escapes survive the encoding below.
    QString fullPath = baseUrl.path(QUrl::FullyEncoded) + (path.startsWith(u'/') ? path : u'/' + path);
    // One pass is not enough: it turns "///" into "//", which needs another.
    while (fullPath.contains(QStringLiteral("//"))) {
        fullPath.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    QByteArray encoded = baseUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
    encoded += socialEncodedPath(fullPath);
    QByteArray queryText;
    for (const SocialQueryParameter& parameter : query) {
        const std::optional<QString> value = socialQueryTextForm(parameter.value);
        // Skipped before the separator is written, so "&" stands only between kept parameters.
        if (!value || text::isBlank(*value)) continue;
        if (!queryText.isEmpty()) queryText += '&';
        queryText += socialEncodedQueryComponent(parameter.name);
        queryText += '=';
        queryText += socialEncodedQueryComponent(*value);
    }
    if (!queryText.isEmpty()) {
        encoded += '?';
        encoded += queryText;
    }
    // Strict parsing gives an invalid QUrl for a malformed address, which the client tests before
    // it sends.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString encodeSocialPathSegment(const QString& segment) {
    const QByteArray utf8 = segment.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (socialUnreserved(c)) {
            out += c;
        } else {
            socialAppendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return QString::fromLatin1(out);
}

}  // namespace quillory::social
