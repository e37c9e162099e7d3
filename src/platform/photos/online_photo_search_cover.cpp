// The cover chooser's requests of the photo client: one page of 18 landscape
// photos per search, read leniently.

#include "platform/photos/online_photo_search.h"

#include "core/json.h"
#include "core/secure_endpoint.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace quillory::platform {

namespace {

// A text member, or empty for anything else.
QString coverPhotoText(const json::Json* object, const char* key) {
    // Accepting a null object lets a mapper pass on whatever coverPhotoMember returned: an entry
    // without "user" gives an empty name instead of a crash. A member of another type, such as the
    // number 5, also reads as empty.
    if (object == nullptr || !object->is_object()) return {};
    const auto found = object->find(key);
    if (found == object->end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

// The returned pointer leads into the given object and stays valid only while that object lives
// unchanged. A member that is present but JSON null still gives a non-null pointer.
const json::Json* coverPhotoMember(const json::Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

QString coverPhotoFirst(const QString& first, const QString& second) { return first.isEmpty() ? second : first; }

// With the name "Ana" the credit reads "Unsplash · Ana"; without a name the separator is dropped
// too.
QString coverPhotoCredit(const QString& service, const QString& name) {
    return name.isEmpty() ? service : service + QStringLiteral(" · ") + name;
}

// The braces fill the hit by position: full picture, preview, credit. Missing members become empty
// texts here, and searchCoverPhotos later drops a hit without a full address.
CoverPhotoHit mapUnsplashCoverPhoto(const json::Json& entry) {
    const json::Json* urls = coverPhotoMember(entry, "urls");
    return {coverPhotoText(urls, "regular"), coverPhotoFirst(coverPhotoText(urls, "small"), coverPhotoText(urls, "thumb")),
            coverPhotoCredit(QStringLiteral("Unsplash"), coverPhotoText(coverPhotoMember(entry, "user"), "name"))};
}

// "webformatURL" stands in for both sizes, so an entry with that member alone gives the same
// address twice. The user is a plain text here, not a nested object as in the Unsplash entries.
CoverPhotoHit mapPixabayCoverPhoto(const json::Json& entry) {
    return {coverPhotoFirst(coverPhotoText(&entry, "largeImageURL"), coverPhotoText(&entry, "webformatURL")),
            coverPhotoFirst(coverPhotoText(&entry, "previewURL"), coverPhotoText(&entry, "webformatURL")),
            coverPhotoCredit(QStringLiteral("Pixabay"), coverPhotoText(&entry, "user"))};
}

// Keeps the order of the list and encodes only the values. The names go out as written, so they
// must need no escaping.
QString coverPhotoQuery(const QList<std::pair<const char*, QString>>& parameters) {
    QStringList pairs;
    for (const auto& [name, value] : parameters) pairs << QLatin1String(name) + u'=' + formEncode(value);
    return pairs.join(u'&');
}

}  // namespace

// Takes the base address from endpoints_ and sets its path and query. The result carries the
// access key in its query, so it must not end up in messages or logs.
QUrl OnlinePhotoSearchClient::coverPhotoUrl(PhotoProvider provider, const QString& query) const {
    const QString perPage = QStringLiteral("18");
    if (provider == PhotoProvider::Pixabay) {
        QUrl url = endpoints_.pixabay;
        url.setPath(QStringLiteral("/api/"));
        QList<std::pair<const char*, QString>> parameters{{"key", text::trimmed(keys_.pixabayApiKey)},
                                                          {"image_type", QStringLiteral("photo")},
                                                          {"orientation", QStringLiteral("horizontal")},
                                                          {"safesearch", QStringLiteral("true")},
                                                          {"order", QStringLiteral("popular")},
                                                          {"per_page", perPage},
                                                          {"lang", QStringLiteral("zh")}};
        // An empty query leaves "q" out altogether rather than sending it without a value.
        if (!query.isEmpty()) parameters.append({"q", query});
        // The pairs are already encoded, so strict mode is used to skip the repairs QUrl makes to
        // malformed text in tolerant mode.
        url.setQuery(coverPhotoQuery(parameters), QUrl::StrictMode);
        return url;
    }
    QUrl url = endpoints_.unsplash;
    const QString key = text::trimmed(keys_.unsplashAccessKey);
    // Without a query random photos are requested, and the page size travels as "count" instead of
    // "per_page". The random path answers with a bare array and the search path with an object
    // holding "results"; searchCoverPhotos accepts both.
    if (query.isEmpty()) {
        url.setPath(QStringLiteral("/photos/random"));
        url.setQuery(coverPhotoQuery({{"client_id", key},
                                   {"count", perPage},
                                   {"orientation", QStringLiteral("landscape")}}),
                     QUrl::StrictMode);
    } else {
        url.setPath(QStringLiteral("/search/photos"));
        url.setQuery(coverPhotoQuery({{"client_id", key},
                                   {"query", query},
                                   {"order_by", QStringLiteral("popular")},
                                   {"per_page", perPage}}),
                     QUrl::StrictMode);
    }
    return url;
}

// The parameters are taken by value because the coroutine outlives the caller's expression.
// Errors, including the early one for a missing key, reach the caller when it awaits the task.
QCoro::Task<QList<CoverPhotoHit>> OnlinePhotoSearchClient::searchCoverPhotos(PhotoProvider provider, QString query) {
    const QString service = photoProviderName(provider);
    if (!isConfigured(provider)) {
        throw PhotoSearchError(PhotoSearchError::Kind::NotConfigured, service + QStringLiteral(" has no access key configured"));
    }
    // The unique_ptr deletes the reply on every way out, including the throws below. Trimming
    // first makes a blank query count as empty.
    std::unique_ptr<QNetworkReply> reply(network_.get(QNetworkRequest(coverPhotoUrl(provider, text::trimmed(query)))));
    QNetworkReply* pending = reply.get();
    co_await pending;
    // When no HTTP answer arrived the attribute is unset and converts to 0, which tells a
    // transport failure from a refusal.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        // Transport texts may quote the address, and with it the key.
        throw PhotoSearchError(PhotoSearchError::Kind::Network, service + QStringLiteral(" could not be reached"));
    }
    // Any status but 200 counts as a refusal, even another success code such as 204. A 403 is
    // appended to the service name in the message and also passed on as a number.
    if (status != 200) {
        throw PhotoSearchError(PhotoSearchError::Kind::ProviderRefused, QStringLiteral("%1 %2").arg(service).arg(status),
                               status);
    }
    const QByteArray body = reply->readAll();
    // A body that cannot be parsed becomes JSON null and ends in the last branch below, as does a
    // bare value such as 5.
    const json::Json parsed = json::parseOutside(QByteArrayView(body)).value_or(json::Json());
    const json::Json* list = nullptr;
    if (parsed.is_array()) {
        list = &parsed;
    } else if (parsed.is_object()) {
        // The list points into parsed, which therefore has to live until the loop is done.
        list = coverPhotoMember(parsed, provider == PhotoProvider::Unsplash ? "results" : "hits");
    } else {
        throw PhotoSearchError(PhotoSearchError::Kind::Network, service + QStringLiteral(" sent a reply that is not JSON"));
    }
    QList<CoverPhotoHit> hits;
    // A missing or null list means no hits, whereas a list member of another type, such as a text,
    // is an error.
    if (list == nullptr || list->is_null()) co_return hits;
    if (!list->is_array()) {
        throw PhotoSearchError(PhotoSearchError::Kind::Network, service + QStringLiteral(" sent a list of another shape"));
    }
    for (const json::Json& entry : *list) {
        if (!entry.is_object()) continue;
        CoverPhotoHit hit = provider == PhotoProvider::Unsplash ? mapUnsplashCoverPhoto(entry) : mapPixabayCoverPhoto(entry);
        // Entries without a full address are left out, so a page of 18 may yield fewer hits.
        if (!hit.fullUrl.isEmpty()) hits.append(std::move(hit));
    }
    co_return hits;
}

}  // namespace quillory::platform
