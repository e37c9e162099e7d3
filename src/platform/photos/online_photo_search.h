#pragma once
// Photo search on the two outside photo services, and the download of a
// chosen picture. Access keys are settings: a service without a key is never
// asked.

#include "core/app_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quillory::platform {

enum class PhotoProvider { Unsplash, Pixabay };

// The service's own name, as the search tabs and error texts show it.
QString photoProviderName(PhotoProvider provider);

struct PhotoServiceEndpoints {
    QUrl unsplash = QUrl(QStringLiteral("https://api.unsplash.com"));
    QUrl pixabay = QUrl(QStringLiteral("https://pixabay.com"));
};

struct PhotoServiceKeys {
    QString unsplashAccessKey;
    QString pixabayApiKey;
};

struct OnlinePhotoHit {
    QString imageUrl;      // never empty
    QString thumbnailUrl;  // may be empty
    // The service named an author record (always true on the second service).
    bool hasAuthorRecord = false;
    std::optional<QString> authorName;
    std::optional<QString> pageLink;

    friend bool operator==(const OnlinePhotoHit&, const OnlinePhotoHit&) = default;
};

// One photo of the editor's image insert search.
struct EditorPhotoResult {
    QString regularUrl;  // never empty; the photo that is inserted
    QString previewUrl;  // smaller version for the result grid; may be empty
    QString authorName;  // "Unsplash" when the service names nobody

    friend bool operator==(const EditorPhotoResult&, const EditorPhotoResult&) = default;
};

// One photo of the cover chooser's online search.
struct CoverPhotoHit {
    QString fullUrl;   // never empty; the photo that is downloaded
    QString thumbUrl;  // may be empty
    QString credit;    // "Unsplash · <name>", "Pixabay · <user>" or the service alone

    friend bool operator==(const CoverPhotoHit&, const CoverPhotoHit&) = default;
};

struct OnlinePhotoPage {
    QList<OnlinePhotoHit> hits;  // entries without a usable picture address dropped
    qint64 total = 0;
};

class PhotoSearchError : public AppError {
public:
    enum class Kind { NotConfigured, ProviderRefused, Network, Download };

    PhotoSearchError(Kind kind, QString message, int statusCode = 0);

    Kind kind() const { return kind_; }
    // The HTTP status of a refusal; 0 otherwise.
    int statusCode() const { return statusCode_; }

private:
    Kind kind_;
    int statusCode_;
};

class OnlinePhotoSearchClient {
public:
    static constexpr qint64 kMaxPictureBytes = 25 * 1024 * 1024;

    // network must outlive the client. Endpoints must be https; plain http is
    // taken only for loopback addresses (the tests' local servers).
    OnlinePhotoSearchClient(QNetworkAccessManager& network, PhotoServiceKeys keys,
                            PhotoServiceEndpoints endpoints = {});

    bool isConfigured(PhotoProvider provider) const;
    // The keys are settings: a change applies from the next request on.
    const PhotoServiceKeys& keys() const { return keys_; }
    void setKeys(PhotoServiceKeys keys) { keys_ = std::move(keys); }
    QUrl searchUrl(PhotoProvider provider, const QString& query, int page) const;

    // Throws PhotoSearchError: NotConfigured without a key (nothing is sent),
    // ProviderRefused for any status but 200, Network for transport and parse
    // failures.
    QCoro::Task<OnlinePhotoPage> search(PhotoProvider provider, QString query, int page);

    // The editor's image insert search on the first service: one page of 18
    // popular photos. The key is the setting's value at the time of the call.
    QUrl editorPhotoSearchUrl(const QString& accessKey, const QString& query) const;
    // Throws PhotoSearchError: NotConfigured without a key or a secure
    // endpoint (nothing is sent), ProviderRefused with the message
    // "Unsplash <status>" for any status but 200, Network for transport
    // failures and replies of another shape.
    QCoro::Task<QList<EditorPhotoResult>> searchEditorPhotos(QString accessKey, QString query);

    // The cover chooser's one page of 18 landscape photos: with a query the
    // service's popular hits for it; without one the first service's random
    // photos, the second's popular ones.
    QUrl coverPhotoUrl(PhotoProvider provider, const QString& query) const;
    // Throws PhotoSearchError: NotConfigured without a key or a secure
    // endpoint (nothing is sent), ProviderRefused with "Unsplash <status>" or
    // "Pixabay <status>", Network for transport failures and other shapes.
    QCoro::Task<QList<CoverPhotoHit>> searchCoverPhotos(PhotoProvider provider, QString query);

    // The bytes of a picture that decodes as an image and is at most
    // kMaxPictureBytes long; PhotoSearchError (Download) otherwise.
    QCoro::Task<QByteArray> downloadPicture(QString imageUrl);
    // The same with the reply's media type: its "content-type" up to the
    // first ";", trimmed, or "image/jpeg" when that is missing or empty.
    struct TypedPicture {
        QByteArray bytes;
        QString mediaType;
    };
    QCoro::Task<TypedPicture> downloadTypedPicture(QString imageUrl);

private:
    QNetworkAccessManager& network_;
    PhotoServiceKeys keys_;
    PhotoServiceEndpoints endpoints_;
};

// x-www-form-urlencoded: UTF-8 percent escapes, a blank as '+'.
QString formEncode(const QString& value);

}  // namespace quillory::platform
