/*
 * Stores character pictures in the avatar folder, uploads or downloads them, and keeps a manifest
 * of them in the preferences. Saving a file and recording it are separate steps: the upload and
 * resolve coroutines write the bytes through saveCharacterAvatarBinary, then add the path through
 * recordAvatar. Random picking chains the catalogue listings into resolveLocalAvatarUri. The
 * preferences have to be set, while a missing storage or catalogue is reported as a StateError.
 * Coroutines that touch members after a co_await hold a copy of alive_, which the destructor sets
 * to false.
 */
#include "features/story_bible/data/character_avatar_repository.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/path_guard.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/time_limit.h"
#include "features/cloud_backup/data/remote_storage_repository.h"
#include "platform/network/network_reply_guard.h"
#include "platform/preferences/preference_store.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSvgRenderer>
#include <QUrl>
#include <QtDebug>

#include <sys/stat.h>

namespace quillory::story_bible {

namespace {

using json::Json;

constexpr qint64 kAvatarMaxBytes = images::ImageLoader::kMaxDownloadBytes;

// ".ext" when the name's extension is 1 to 5 letters or digits, else ".png".
QString avatarFileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return QStringLiteral(".png");
    const QString extension = fileName.mid(dot + 1);
    if (extension.isEmpty() || extension.size() > 5) return QStringLiteral(".png");
    // The extension ends up in a file path, so only ASCII letters and digits go through: "me.JPG"
    // gives ".jpg", while "a.b/c" has the slash in its extension and gives ".png".
    for (const QChar c : extension) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!alnum) return QStringLiteral(".png");
    }
    return u'.' + extension.toLower();
}

QString localIsoText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    return local.date().toString(Qt::ISODate) + u'T' + local.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

bool isWebAvatarAddress(const QString& text) {
    return text.startsWith(QStringLiteral("http://")) || text.startsWith(QStringLiteral("https://")) ||
           text.startsWith(QStringLiteral("opfs://"));
}

// The body of a 200 reply of at most the size limit; none for anything else.
QCoro::Task<std::optional<QByteArray>> fetchAvatarBytes(std::shared_ptr<QNetworkAccessManager> network, QString url) {
    // The by-value network pointer lives in the coroutine frame and keeps the manager alive until
    // the reply is done, even when the repository goes first.
    QNetworkRequest request{QUrl(url)};
    const platform::GuardedReply reply(network->get(request));
    QNetworkReply* raw = reply.get();
    platform::capNetworkReply(raw, kAvatarMaxBytes);
    co_await raw;
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        co_return std::nullopt;
    }
    QByteArray body = reply->readAll();
    if (body.size() > kAvatarMaxBytes) co_return std::nullopt;
    co_return body;
}

}  // namespace

// localPath alone is required. An unreadable createdAt does not cost the entry: it gets the start
// of 1970 in local time.
std::optional<CharacterAvatarAsset> CharacterAvatarAsset::fromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const std::optional<QString> localPath = json::readTrimmedString(object, "localPath");
    if (!localPath) return std::nullopt;
    CharacterAvatarAsset asset;
    asset.localPath = *localPath;
    asset.remoteUrl = json::readTrimmedString(object, "remoteUrl");
    QDateTime created;
    if (const std::optional<QString> text = json::readTrimmedString(object, "createdAt")) {
        created = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (!created.isValid()) created = QDateTime::fromString(*text, Qt::ISODate);
    }
    asset.createdAt = created.isValid() ? created.toLocalTime()
                                        : QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    return asset;
}

Json CharacterAvatarAsset::toJson() const {
    Json object = Json::object();
    object["remoteUrl"] = remoteUrl ? Json(json::toUtf8(*remoteUrl)) : Json(nullptr);
    object["localPath"] = json::toUtf8(localPath);
    object["createdAt"] = json::toUtf8(localIsoText(createdAt));
    return object;
}

// A randomSeed of 0 asks for a seed from the global generator; another value makes the avatar
// picks repeatable. random_ reads services_, so services_ must be declared before it in the class.
CharacterAvatarRepository::CharacterAvatarRepository(CharacterAvatarRepositoryServices services)
    : services_(std::move(services)),
      network_(std::make_shared<QNetworkAccessManager>()),
      random_(services_.randomSeed != 0 ? services_.randomSeed : QRandomGenerator::global()->generate()),
      alive_(std::make_shared<bool>(true)) {
    if (!services_.timers) services_.timers = std::make_shared<QtSingleShotTimer>();
    if (!services_.clock) services_.clock = std::shared_ptr<const Clock>(&SystemClock::instance(), [](const Clock*) {});
}

// Coroutines that hold a copy of the flag learn from it on resuming that members can no longer be
// used.
CharacterAvatarRepository::~CharacterAvatarRepository() {
    *alive_ = false;
}

bool CharacterAvatarRepository::isPicture(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead() only recognises the format, so the picture is decoded as well. Bytes that fail
    // here still get a try as SVG.
    if (reader.canRead() && !reader.read().isNull()) return true;
    QSvgRenderer svg(bytes);
    return svg.isValid();
}

// Of fileName only the extension counts. At clock 5000 "me.PNG" is stored as avatar_5000.png or,
// if that is taken, as avatar_5000-1.png, then -2 and so on.
QString CharacterAvatarRepository::saveCharacterAvatarBinary(const QByteArray& bytes, const QString& fileName) const {
    QDir folder(services_.avatarFolder);
    if (!folder.exists() && !folder.mkpath(QStringLiteral("."))) {
        throw StateError(QStringLiteral("Cannot create the avatar folder ") + services_.avatarFolder);
    }
    const QString stem = QStringLiteral("avatar_%1").arg(services_.clock->nowMs());
    const QString extension = avatarFileExtension(fileName);
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? stem + extension : QStringLiteral("%1-%2%3").arg(stem).arg(attempt).arg(extension);
        const QString path = folder.filePath(name);
        QFile file(path);
        // NewOnly makes open fail on an existing file, so two saves in one millisecond cannot
        // overwrite each other.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another number; a failure for another reason, such as a
            // missing permission, throws at once, and so does attempt 10000.
            if (QFileInfo::exists(path) && attempt < 10000) continue;
            throw StateError(QStringLiteral("Cannot create the avatar file ") + path);
        }
        // QFile buffers, so a full disk may show only at flush(); the partial file is then removed
        // before the error goes out.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.close();
            QFile::remove(path);
            throw StateError(QStringLiteral("Cannot write the avatar file ") + path);
        }
        file.close();
        return path;
    }
}

std::optional<QByteArray> CharacterAvatarRepository::readPlatformCharacterAvatarBinary(const QString& path) const {
    if (path.isEmpty() || isWebAvatarAddress(path)) return std::nullopt;
    // Resolves links and "..", and is empty for a file that does not exist. The folders are
    // resolved the same way, so the two paths compare like for like.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    bool inside = false;
    for (const QString& folder : services_.ownFolders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && files::isInsideFolder(canonical, root)) inside = true;
    }
    if (!inside) return std::nullopt;
    // Checked before opening, because opening a named pipe could block; folders and devices are
    // turned away as well.
    struct stat status {};
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kAvatarMaxBytes) {
        return std::nullopt;
    }
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Asks for one byte over the limit: the file may have grown since stat(), and the extra byte
    // shows that it is too large.
    QByteArray bytes = file.read(kAvatarMaxBytes + 1);
    if (bytes.size() > kAvatarMaxBytes) return std::nullopt;
    return bytes;
}

QList<CharacterAvatarAsset> CharacterAvatarRepository::listUploadedAvatarAssets() const {
    QList<CharacterAvatarAsset> assets;
    const std::optional<QVariant> stored = services_.preferences->value(kManifestKey);
    const QString text = stored ? stored->toString() : QString();
    if (text::isBlank(text)) return assets;
    const std::optional<Json> decoded = json::parse(text);
    if (!decoded) {
        // Read as empty: the next recording replaces it instead of failing for good.
        qWarning("The uploaded avatar manifest is not JSON; it is read as empty.");
        return assets;
    }
    if (!decoded->is_array()) return assets;
    for (const Json& element : *decoded) {
        // Elements without a usable localPath are left out, and the next recordAvatar writes the
        // list back without them.
        if (std::optional<CharacterAvatarAsset> asset = CharacterAvatarAsset::fromJson(element)) {
            assets.append(std::move(*asset));
        }
    }
    return assets;
}

void CharacterAvatarRepository::recordAvatar(const QString& localPath, const std::optional<QString>& remoteUrl) {
    // Reading and writing the manifest happen without a co_await between them, so no other
    // coroutine on this thread can add an entry that the write would lose.
    const QList<CharacterAvatarAsset> old = listUploadedAvatarAssets();
    Json list = Json::array();
    CharacterAvatarAsset added{remoteUrl, localPath,
                               QDateTime::fromMSecsSinceEpoch(services_.clock->nowMs(), Qt::LocalTime)};
    list.push_back(added.toJson());
    for (const CharacterAvatarAsset& asset : old) {
        if (asset.localPath != localPath && asset.remoteUrl != remoteUrl) list.push_back(asset.toJson());
    }
    services_.preferences->write(kManifestKey, json::dumpCompactText(list));
}

QCoro::Task<QString> CharacterAvatarRepository::uploadAvatarBytes(QByteArray bytes, QString fileName) {
    // Thrown inside a coroutine, so the caller meets it at its co_await and not at the call.
    if (!services_.storage) throw StateError(QStringLiteral("No upload service is available."));
    const cloud_backup::UploadTicket ticket =
        services_.storage->createUploadTicket(fileName, cloud_backup::UploadScene::avatar);
    QCoro::Task<cloud_backup::RemoteObjectDescriptor> uploading =
        services_.storage->uploadFile(bytes, QStringLiteral("image/png"), ticket);
    const cloud_backup::RemoteObjectDescriptor stored = co_await uploading;
    co_return stored.url;
}

// Saves before uploading, so a failed upload costs only the remote address: the avatar is still
// recorded and its local path returned.
QCoro::Task<QString> CharacterAvatarRepository::uploadAvatarImage(QByteArray bytes, QString fileName) {
    const std::shared_ptr<bool> alive = alive_;
    const QString localPath = saveCharacterAvatarBinary(bytes, fileName);
    std::optional<QString> remoteUrl;
    try {
        QCoro::Task<QString> uploading = uploadAvatarBytes(bytes, fileName);
        const QString url = co_await uploading;
        if (!text::isBlank(url)) remoteUrl = text::trimmed(url);
    } catch (...) {
        // Kept locally; the character shows its avatar without the server.
    }
    // recordAvatar needs the preferences in services_, which are gone with the repository.
    if (!*alive) throw StateError(QStringLiteral("The avatar repository is gone."));
    recordAvatar(localPath, remoteUrl);
    co_return localPath;
}

// Uploads first, unlike uploadAvatarImage: a failed upload or an empty address throws before
// anything is written to disk. The result is the remote address, not the local path.
QCoro::Task<QString> CharacterAvatarRepository::uploadAccountAvatarImage(QByteArray bytes, QString fileName) {
    const std::shared_ptr<bool> alive = alive_;
    QCoro::Task<QString> uploading = uploadAvatarBytes(bytes, fileName);
    const QString answered = co_await uploading;
    const QString url = text::trimmed(answered);
    if (url.isEmpty()) throw StateError(QStringLiteral("Avatar upload returned an empty remote URL"));
    if (!*alive) throw StateError(QStringLiteral("The avatar repository is gone."));
    const QString localPath = saveCharacterAvatarBinary(bytes, fileName);
    recordAvatar(localPath, url);
    co_return url;
}

// Gives the local path of a downloaded picture, or else the trimmed address itself, so a caller
// can use the result either way. Text without an http or https scheme, such as a path, comes back
// without a request.
QCoro::Task<QString> CharacterAvatarRepository::resolveLocalAvatarUri(QString uri) {
    const QString trimmedUri = text::trimmed(uri);
    if (trimmedUri.isEmpty()) co_return uri;
    const QUrl url(trimmedUri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        co_return trimmedUri;
    }
    const std::shared_ptr<bool> alive = alive_;
    try {
        QCoro::Task<std::optional<QByteArray>> fetching = fetchAvatarBytes(network_, trimmedUri);
        QCoro::Task<std::optional<QByteArray>> limited =
            withTimeLimit(std::move(fetching), *services_.timers, kDownloadLimit);
        const std::optional<QByteArray> bytes = co_await limited;
        // An error page or other bytes that are no picture never become an avatar.
        if (!*alive || !bytes || !isPicture(*bytes)) co_return trimmedUri;
        QString name = url.fileName();
        if (name.isEmpty() || name == QStringLiteral("/")) {
            // The name made up here matters only for its .png, since saving takes nothing else
            // from it.
            name = QStringLiteral("avatar-%1.png").arg(services_.clock->nowMs());
        }
        const QString localPath = saveCharacterAvatarBinary(*bytes, name);
        recordAvatar(localPath, trimmedUri);
        co_return localPath;
    } catch (...) {
    }
    co_return trimmedUri;
}

// Only the first page of the category is drawn from. No matching category or usable address gives
// none, while a catalogue failure is thrown to the caller and a failed download yields the remote
// address.
QCoro::Task<std::optional<QString>> CharacterAvatarRepository::pickRandomOnlineAvatarUri(std::optional<QString> gender) {
    const std::shared_ptr<bool> alive = alive_;
    const QString title = user::characterAvatarCategoryTitleEn(gender);
    QCoro::Task<QList<user::OnlineAvatarCategory>> listing = listAvatarCategories();
    const QList<user::OnlineAvatarCategory> categories = co_await listing;
    const std::optional<qint64> categoryId = user::avatarCategoryIdForTitleEn(categories, title);
    if (!categoryId) co_return std::nullopt;
    QCoro::Task<user::OnlineAvatarPage> paging = listAvatarsByCategory(*categoryId, 0);
    const user::OnlineAvatarPage page = co_await paging;
    // random_ and the resolving below belong to the repository, so a dead one ends the pick here.
    if (!*alive) co_return std::nullopt;
    const std::optional<QString> url = user::pickUsableAvatarUrl(page.items, random_);
    if (!url) co_return std::nullopt;
    QCoro::Task<QString> resolving = resolveLocalAvatarUri(*url);
    const QString resolved = co_await resolving;
    co_return resolved;
}

QCoro::Task<QList<user::OnlineAvatarCategory>> CharacterAvatarRepository::listAvatarCategories() {
    if (!services_.catalogue.listCategories) throw StateError(QStringLiteral("No avatar catalogue is available."));
    QCoro::Task<QList<user::OnlineAvatarCategory>> listing = services_.catalogue.listCategories();
    const QList<user::OnlineAvatarCategory> categories = co_await listing;
    co_return categories;
}

// start goes on unchanged, while the page size is fixed at kCatalogueLimit.
QCoro::Task<user::OnlineAvatarPage> CharacterAvatarRepository::listAvatarsByCategory(qint64 categoryId, int start) {
    if (!services_.catalogue.listPage) throw StateError(QStringLiteral("No avatar catalogue is available."));
    QCoro::Task<user::OnlineAvatarPage> paging = services_.catalogue.listPage(categoryId, start, kCatalogueLimit);
    const user::OnlineAvatarPage page = co_await paging;
    co_return page;
}

}  // namespace quillory::story_bible
