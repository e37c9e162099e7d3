/*
 * Turns reply bytes into a JSON object in two steps: the Content-Type decides how the bytes become
 * UTF-8 text, then the text is parsed. Failure in either step ends as SocialFormatError.
 */
#include "features/social_core/data/social_reply_decoding.h"

#include "features/social_core/domain/social_api_exception.h"

#include <QStringDecoder>

#include <optional>

namespace quillory::social {
namespace {

// The charset parameter of a Content-Type, unquoted; empty when none.
QByteArray socialCharset(const QByteArray& contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the MIME type. From application/json; charset="UTF-8" this returns UTF-8 without
    // its quotes.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            QByteArray name = parameter.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
            return name;
        }
    }
    return {};
}

// The body as UTF-8 bytes; nothing when they are not text in their charset.
std::optional<QByteArray> socialBodyUtf8(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray mimeType = contentType.split(';').value(0).trimmed().toLower();
    const QByteArray charset = socialCharset(contentType);
    // Starts out invalid, so a missing charset and a name Qt does not know both reach the fallback
    // below.
    QStringDecoder decoder;
    if (!charset.isEmpty()) {
        // Stateless makes a sequence cut off at the end of the body an error instead of input kept
        // for a next call.
        decoder = QStringDecoder(charset.constData(), QStringDecoder::Flag::Stateless);
    }
    if (!decoder.isValid()) {
        if (charset.isEmpty() && mimeType == "application/json") {
            decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        } else {
            // Cannot fail, since every byte is a Latin-1 character.
            return QString::fromLatin1(body).toUtf8();
        }
    }
    const QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    // UTF-8 that decoded cleanly is parsed as it came, without a second copy.
    if (QStringConverter::encodingForName(decoder.name()) == QStringConverter::Utf8) return body;
    return text.toUtf8();
}

}  // namespace

json::Json decodeSocialBody(const QByteArray& body, const QByteArray& contentType) {
    const std::optional<QByteArray> text = socialBodyUtf8(body, contentType);
    if (!text) {
        throw SocialFormatError(QStringLiteral("The reply is not valid text in its charset."));
    }
    // A 204 without a body thus yields {} instead of a parse failure.
    if (text->isEmpty()) return json::Json::object();
    std::optional<json::Json> value = json::parseOutside(QByteArrayView(*text));
    if (!value) {
        throw SocialFormatError(QStringLiteral("The reply is not JSON."));
    }
    if (value->is_object()) return std::move(*value);
    json::Json wrapped = json::Json::object();
    // The body [1,2] becomes {"raw": [1,2]}, so callers can rely on an object.
    wrapped["raw"] = std::move(*value);
    return wrapped;
}

}  // namespace quillory::social
