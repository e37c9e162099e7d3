/*
 * Builds the search addresses for two photo services, turns their JSON replies into hits and
 * downloads single pictures. Each search checks key and endpoint before sending, awaits the reply,
 * checks the status and only then parses; failures on that way become a PhotoSearchError. The
 * general search drops entries it cannot use, while the editor search rejects the whole reply when
 * a field it reads has the wrong type. Downloads need no key and depend on no earlier search.
 */
#include "platform/photos/online_photo_search.h"

#include "core/json.h"
#include "core/secure_endpoint.h"
#include "core/text.h"
#include "platform/network/network_reply_guard.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <utility>

namespace quillory::platform {

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

// A picture or page address from a reply: kept only when it is a web address.
QString webAddressOrEmpty(const std::optional<QString>& text) {
    // A missing member and an unusable address both end as an empty string, so callers need only
    // isEmpty().
    if (!text) {
        return {};
    }
    return isWebAddress(QUrl(*text, QUrl::StrictMode)) ? *text : QString();
}

// Absent, null and non-string members all give nullopt; an empty string counts as present.
std::optional<QString> stringAt(const json::Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

// The pointer leads into the parsed document and is valid only as long as that is. A member
// holding JSON null gives a pointer to that null, not nullptr.
const json::Json* memberAt(const json::Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// -1 stands for a missing or non-numeric member. A fraction is cut off, so 12.9 becomes 12.
qint64 integerAt(const json::Json& object, const char* key) {
    const json::Json* value = memberAt(object, key);
    if (value == nullptr || !value->is_number()) {
        return -1;
    }
    return value->is_number_float() ? static_cast<qint64>(value->get<double>()) : value->get<qint64>();
}

// The shared static empty array gives the returned reference something lasting to name, so callers
// can loop without a check.
const json::Json& arrayAt(const json::Json& object, const char* key) {
    static const json::Json empty = json::Json::array();
    const json::Json* value = memberAt(object, key);
    return value != nullptr && value->is_array() ? *value : empty;
}

// Goes by presence, not content: an empty string ahead of a filled one is the one returned.
std::optional<QString> firstPresent(std::initializer_list<std::optional<QString>> candidates) {
    for (const auto& candidate : candidates) {
        if (candidate) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Reads leniently: 28 entries of which one has no usable "regular" address give 27 hits. total
// stays the service's own count and need not match the number of hits.
OnlinePhotoPage parseUnsplash(const json::Json& body) {
    OnlinePhotoPage page;
    for (const json::Json& entry : arrayAt(body, "results")) {
        const json::Json* urls = memberAt(entry, "urls");
        const json::Json* user = memberAt(entry, "user");
        const json::Json* links = memberAt(entry, "links");
        const json::Json* userLinks = user != nullptr ? memberAt(*user, "links") : nullptr;
        OnlinePhotoHit hit;
        hit.imageUrl = webAddressOrEmpty(urls != nullptr ? stringAt(*urls, "regular") : std::nullopt);
        hit.thumbnailUrl = webAddressOrEmpty(urls != nullptr ? stringAt(*urls, "thumb") : std::nullopt);
        // Keeps "no author record" apart from "a record without a name": the second has the flag
        // set and authorName unset.
        hit.hasAuthorRecord = user != nullptr && user->is_object();
        hit.authorName = hit.hasAuthorRecord ? stringAt(*user, "name") : std::nullopt;
        // The photo's own page comes first, and the author's page stands in when the photo has
        // none.
        const auto link = firstPresent({links != nullptr ? stringAt(*links, "html") : std::nullopt,
                                        userLinks != nullptr ? stringAt(*userLinks, "html") : std::nullopt});
        if (link && !webAddressOrEmpty(link).isEmpty()) {
            hit.pageLink = link;
        }
        if (!hit.imageUrl.isEmpty()) {
            page.hits.append(hit);
        }
    }
    // A missing total arrives as -1 and becomes 0.
    page.total = std::max<qint64>(0, integerAt(body, "total"));
    return page;
}

OnlinePhotoPage parsePixabay(const json::Json& body) {
    OnlinePhotoPage page;
    for (const json::Json& entry : arrayAt(body, "hits")) {
        OnlinePhotoHit hit;
        // "webformatURL" stands in for either size, so an entry with only that member still yields
        // a hit, with the same address as picture and thumbnail.
        hit.imageUrl = webAddressOrEmpty(firstPresent({stringAt(entry, "largeImageURL"), stringAt(entry, "webformatURL")}));
        hit.thumbnailUrl = webAddressOrEmpty(firstPresent({stringAt(entry, "previewURL"), stringAt(entry, "webformatURL")}));
        hit.hasAuthorRecord = true;
        hit.authorName = stringAt(entry, "user");
        // pageLink is always set here, to an empty string when the address is missing or unusable.
        hit.pageLink = webAddressOrEmpty(stringAt(entry, "pageURL"));
        if (!hit.imageUrl.isEmpty()) {
            page.hits.append(hit);
        }
    }
    qint64 total = integerAt(body, "totalHits");
    // "total" is read only when "totalHits" is missing, not a number or negative. A reply with
    // just "total": 500 gives 500, and one with neither gives 0.
    if (total < 0) {
        total = integerAt(body, "total");
    }
    page.total = std::max<qint64>(0, total);
    return page;
}

// The editor search reads its fields strictly: a member of another type than
// the service documents makes the reply unusable.
class EditorPhotoShapeError {};

// Three outcomes for a key: missing or null gives nullopt, a string gives its text, and another
// type throws. So "regular": null is tolerated while "regular": 5 is not. The same holds for the
// enclosing object.
std::optional<QString> editorPhotoText(const json::Json* object, const char* key) {
    if (object == nullptr || object->is_null()) return std::nullopt;
    if (!object->is_object()) throw EditorPhotoShapeError();
    const json::Json* value = memberAt(*object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw EditorPhotoShapeError();
    return QString::fromStdString(value->get<std::string>());
}

// A missing or null list is an empty result, but one malformed entry throws away the whole list.
// The exception is caught in searchEditorPhotos().
QList<EditorPhotoResult> parseEditorPhotos(const json::Json& body) {
    QList<EditorPhotoResult> results;
    const json::Json* list = memberAt(body, "results");
    if (list == nullptr || list->is_null()) return results;
    if (!list->is_array()) throw EditorPhotoShapeError();
    for (const json::Json& entry : *list) {
        if (!entry.is_object()) throw EditorPhotoShapeError();
        const json::Json* urls = memberAt(entry, "urls");
        EditorPhotoResult result;
        result.regularUrl = editorPhotoText(urls, "regular").value_or(QString());
        const std::optional<QString> small = editorPhotoText(urls, "small");
        // "thumb" is read, and its type checked, only when "small" is missing or null.
        result.previewUrl = text::trimmed(small ? *small : editorPhotoText(urls, "thumb").value_or(QString()));
        result.authorName = editorPhotoText(memberAt(entry, "user"), "name").value_or(QStringLiteral("Unsplash"));
        // An entry without a "regular" address is skipped quietly, since a missing value is not a
        // wrong shape.
        if (!result.regularUrl.isEmpty()) results.append(result);
    }
    return results;
}

// Bytes of multi-byte UTF-8 characters fall outside these ranges whether char is signed or not, so
// they get escaped.
bool isUnreservedByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// 0 means that no HTTP status arrived; the searches take that as a transport failure.
int httpStatus(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

QString photoProviderName(PhotoProvider provider) {
    return provider == PhotoProvider::Unsplash ? QStringLiteral("Unsplash") : QStringLiteral("Pixabay");
}

// Each kind passes the same "photo_search_failed" to AppError, so kind() is what tells them apart.
PhotoSearchError::PhotoSearchError(Kind kind, QString message, int statusCode)
    : AppError(QStringLiteral("photo_search_failed"), std::move(message)), kind_(kind), statusCode_(statusCode) {}

// Works byte by byte on the UTF-8 form: "a é" becomes "a+%C3%A9".
QString formEncode(const QString& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char byte : value.toUtf8()) {
        if (isUnreservedByte(byte)) {
            encoded += QLatin1Char(byte);
        } else if (byte == ' ') {
            encoded += u'+';
        } else {
            // char may be signed, and a negative value would index outside kHex. As unsigned, 0xC3
            // splits into 12 and 3, giving "C3".
            const auto unit = static_cast<unsigned char>(byte);
            encoded += u'%';
            encoded += QLatin1Char(kHex[unit >> 4]);
            encoded += QLatin1Char(kHex[unit & 0xF]);
        }
    }
    return encoded;
}

OnlinePhotoSearchClient::OnlinePhotoSearchClient(QNetworkAccessManager& network, PhotoServiceKeys keys,
                                                 PhotoServiceEndpoints endpoints)
    : network_(network), keys_(std::move(keys)), endpoints_(std::move(endpoints)) {}

// Both halves are needed: a key for an endpoint that is not secure counts as not configured, so
// search() sends nothing.
bool OnlinePhotoSearchClient::isConfigured(PhotoProvider provider) const {
    const QString& key = provider == PhotoProvider::Unsplash ? keys_.unsplashAccessKey : keys_.pixabayApiKey;
    const QUrl& endpoint = provider == PhotoProvider::Unsplash ? endpoints_.unsplash : endpoints_.pixabay;
    return !text::isBlank(key) && isSecureEndpoint(endpoint);
}

QUrl OnlinePhotoSearchClient::searchUrl(PhotoProvider provider, const QString& query, int page) const {
    const bool unsplash = provider == PhotoProvider::Unsplash;
    QUrl url = unsplash ? endpoints_.unsplash : endpoints_.pixabay;
    // Replaces whatever path the endpoint carries; only its scheme, host and port matter.
    url.setPath(unsplash ? QStringLiteral("/search/photos") : QStringLiteral("/api/"));
    const QString pageText = QString::number(page);
    // The key is trimmed here because isConfigured() only rules out a blank one. The query goes
    // out as given.
    const QList<std::pair<const char*, QString>> parameters =
        unsplash ? QList<std::pair<const char*, QString>>{{"client_id", text::trimmed(keys_.unsplashAccessKey)},
                                                          {"query", query},
                                                          {"order_by", QStringLiteral("popular")},
                                                          {"page", pageText},
                                                          {"per_page", QStringLiteral("28")}}
                 : QList<std::pair<const char*, QString>>{{"key", text::trimmed(keys_.pixabayApiKey)},
                                                          {"q", query},
                                                          {"image_type", QStringLiteral("photo")},
                                                          {"safesearch", QStringLiteral("true")},
                                                          {"page", pageText},
                                                          {"per_page", QStringLiteral("32")},
                                                          {"order", QStringLiteral("popular")},
                                                          {"lang", QStringLiteral("zh")}};
    QStringList pairs;
    for (const auto& [name, value] : parameters) {
        // Escaping each value keeps it inside its parameter: a query of "a&b" is sent as "a%26b"
        // and cannot start a new one.
        pairs << QLatin1String(name) + u'=' + formEncode(value);
    }
    // The pairs are encoded already, and strict mode takes them as they stand instead of mending
    // them.
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return url;
}

QCoro::Task<OnlinePhotoPage> OnlinePhotoSearchClient::search(PhotoProvider provider, QString query, int page) {
    if (!isConfigured(provider)) {
        throw PhotoSearchError(PhotoSearchError::Kind::NotConfigured,
                               photoProviderName(provider) + QStringLiteral(" has no access key configured"));
    }
    const QNetworkRequest request(searchUrl(provider, query, page));
    std::unique_ptr<QNetworkReply> reply(network_.get(request));
    // The wait takes a plain pointer, while the unique_ptr in the coroutine frame keeps the reply
    // alive for the reads that follow.
    QNetworkReply* pending = reply.get();
    co_await pending;
    const int status = httpStatus(*reply);
    if (status != 200) {
        // Told apart from a refusal, because with no status there is only the transport's error
        // text to report.
        if (status == 0) {
            throw PhotoSearchError(PhotoSearchError::Kind::Network, reply->errorString());
        }
        throw PhotoSearchError(PhotoSearchError::Kind::ProviderRefused,
                               QStringLiteral("%1 answered %2").arg(photoProviderName(provider)).arg(status), status);
    }
    const QByteArray body = reply->readAll();
    // Text that does not parse becomes a JSON null, so the one object check below covers both bad
    // JSON and a reply of another type.
    const json::Json parsed = json::parseOutside(QByteArrayView(body)).value_or(json::Json());
    if (!parsed.is_object()) {
        throw PhotoSearchError(PhotoSearchError::Kind::Network,
                               photoProviderName(provider) + QStringLiteral(" sent a reply that is not a JSON object"));
    }
    co_return provider == PhotoProvider::Unsplash ? parseUnsplash(parsed) : parsePixabay(parsed);
}

// Unlike searchUrl(), this trims the query, takes the key from the caller and asks for the first
// page only.
QUrl OnlinePhotoSearchClient::editorPhotoSearchUrl(const QString& accessKey, const QString& query) const {
    QUrl url = endpoints_.unsplash;
    url.setPath(QStringLiteral("/search/photos"));
    const QList<std::pair<const char*, QString>> parameters{{"client_id", text::trimmed(accessKey)},
                                                             {"query", text::trimmed(query)},
                                                             {"order_by", QStringLiteral("popular")},
                                                             {"page", QStringLiteral("1")},
                                                             {"per_page", QStringLiteral("18")}};
    QStringList pairs;
    for (const auto& [name, value] : parameters) {
        pairs << QLatin1String(name) + u'=' + formEncode(value);
    }
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return url;
}

QCoro::Task<QList<EditorPhotoResult>> OnlinePhotoSearchClient::searchEditorPhotos(QString accessKey, QString query) {
    const QString provider = photoProviderName(PhotoProvider::Unsplash);
    // isConfigured() would look at the stored key, so the passed one is checked here by the same
    // two conditions.
    if (text::isBlank(accessKey) || !isSecureEndpoint(endpoints_.unsplash)) {
        throw PhotoSearchError(PhotoSearchError::Kind::NotConfigured, provider + QStringLiteral(" has no access key configured"));
    }
    // Kept in a variable because the error path has to find this very address in the transport's
    // text.
    const QUrl address = editorPhotoSearchUrl(accessKey, query);
    std::unique_ptr<QNetworkReply> reply(network_.get(QNetworkRequest(address)));
    QNetworkReply* pending = reply.get();
    co_await pending;
    const int status = httpStatus(*reply);
    if (status == 0) {
        // Transport texts may quote the address, and with it the key.
        QString reason = reply->errorString();
        // The readable and the fully encoded form can differ: an "é" in the query is a letter in
        // one and "%C3%A9" in the other. Both are therefore replaced.
        reason.replace(address.toString(), QStringLiteral("the photo service"));
        reason.replace(address.toString(QUrl::FullyEncoded), QStringLiteral("the photo service"));
        throw PhotoSearchError(PhotoSearchError::Kind::Network, reason);
    }
    if (status != 200) {
        throw PhotoSearchError(PhotoSearchError::Kind::ProviderRefused, QStringLiteral("%1 %2").arg(provider).arg(status),
                               status);
    }
    const QByteArray body = reply->readAll();
    const json::Json parsed = json::parseOutside(QByteArrayView(body)).value_or(json::Json());
    if (!parsed.is_object()) {
        throw PhotoSearchError(PhotoSearchError::Kind::Network, provider + QStringLiteral(" sent a reply that is not a JSON object"));
    }
    QList<EditorPhotoResult> results;
    // The shape exception is private to this file, so it is turned into the error type that
    // callers handle.
    try {
        results = parseEditorPhotos(parsed);
    } catch (const EditorPhotoShapeError&) {
        throw PhotoSearchError(PhotoSearchError::Kind::Network, provider + QStringLiteral(" sent a result of another shape"));
    }
    co_return results;
}

QCoro::Task<QByteArray> OnlinePhotoSearchClient::downloadPicture(QString imageUrl) {
    QCoro::Task<TypedPicture> downloading = downloadTypedPicture(std::move(imageUrl));
    TypedPicture picture = co_await downloading;
    co_return picture.bytes;
}

// The checks run from cheap to costly: the address before anything is sent, the size while data
// arrives, then the status, and last a full decode.
QCoro::Task<OnlinePhotoSearchClient::TypedPicture> OnlinePhotoSearchClient::downloadTypedPicture(QString imageUrl) {
    const QUrl url(imageUrl, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        throw PhotoSearchError(PhotoSearchError::Kind::Download, QStringLiteral("not a web address: ") + imageUrl);
    }
    // The cap's abort can resume this coroutine from inside the reply's own call. Deleting the
    // reply directly on the way out would destroy it in mid-call, so the deletion is deferred.
    const GuardedReply reply(network_.get(QNetworkRequest(url)));
    QNetworkReply* raw = reply.get();
    // The cap is 26,214,400 bytes; one byte more, announced or received, aborts the download.
    const auto cutShort = capNetworkReply(raw, kMaxPictureBytes);
    co_await raw;
    // Comes before the status check, since an aborted reply may already carry a 200 with only part
    // of the body.
    if (cutShort->tooLarge) {
        throw PhotoSearchError(PhotoSearchError::Kind::Download, QStringLiteral("the picture is too large"));
    }
    const int status = httpStatus(*reply);
    // A transport failure also ends here, with 0 as the status in the message.
    if (status != 200) {
        throw PhotoSearchError(PhotoSearchError::Kind::Download,
                               QStringLiteral("the picture could not be downloaded (%1)").arg(status), status);
    }
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The decode goes by the bytes, not by the declared media type, and the decoded image itself
    // is thrown away.
    if (reader.read().isNull()) {
        throw PhotoSearchError(PhotoSearchError::Kind::Download, QStringLiteral("the download is not a picture"));
    }
    const QString declared = QString::fromLatin1(reply->rawHeader("content-type"));
    // "image/png; charset=binary" gives "image/png".
    QString mediaType = text::trimmed(declared.section(u';', 0, 0));
    if (mediaType.isEmpty()) mediaType = QStringLiteral("image/jpeg");
    co_return TypedPicture{bytes, mediaType};
}

}  // namespace quillory::platform
