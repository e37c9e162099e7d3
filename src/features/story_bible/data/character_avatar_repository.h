#pragma once
// Avatar pictures of characters and of the account: kept as local files (so
// they show without a network), uploaded to the product's server where
// possible, and drawn from the server's online catalogue. Every picture it
// stores or uploads is recorded, newest first, in a manifest in the
// preferences.

#include "features/user/domain/online_avatar.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory {
class Clock;
class SingleShotTimer;
}
namespace quillory::cloud_backup {
class RemoteStorageRepository;
}
namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::story_bible {

// One recorded avatar.
struct CharacterAvatarAsset {
    std::optional<QString> remoteUrl;  // the server's copy, or the catalogue address it came from
    QString localPath;
    QDateTime createdAt;  // local time

    // None without a local path; a missing or unreadable time is the epoch.
    static std::optional<CharacterAvatarAsset> fromJson(const nlohmann::ordered_json& object);
    // {"remoteUrl", "localPath", "createdAt"}; the time as local ISO-8601 without offset.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const CharacterAvatarAsset&, const CharacterAvatarAsset&) = default;
};

// The account server's avatar catalogue, as the repository asks it.
struct CharacterAvatarCatalogue {
    std::function<QCoro::Task<QList<user::OnlineAvatarCategory>>()> listCategories;
    std::function<QCoro::Task<user::OnlineAvatarPage>(qint64 categoryId, int start, int limit)> listPage;
};

struct CharacterAvatarRepositoryServices {
    CharacterAvatarCatalogue catalogue;
    std::shared_ptr<cloud_backup::RemoteStorageRepository> storage;
    std::shared_ptr<platform::PreferenceStore> preferences;
    // Where avatar files are written: "<application support>/nouvra_workspace/avatars".
    QString avatarFolder;
    // The application's own folders; local reads come only from inside them.
    QStringList ownFolders;
    std::shared_ptr<SingleShotTimer> timers;  // real timers when none
    std::shared_ptr<const Clock> clock;       // the system clock when none
    quint32 randomSeed = 0;                   // a random seed when 0
};

class CharacterAvatarRepository {
public:
    static inline const QString kManifestKey = QStringLiteral("story.characterAvatar.uploadedManifest.v1");
    static constexpr int kCatalogueLimit = 50;
    static constexpr std::chrono::milliseconds kDownloadLimit{8000};

    explicit CharacterAvatarRepository(CharacterAvatarRepositoryServices services);
    ~CharacterAvatarRepository();
    CharacterAvatarRepository(const CharacterAvatarRepository&) = delete;
    CharacterAvatarRepository& operator=(const CharacterAvatarRepository&) = delete;

    // Stores the picture locally and uploads it when it can; the local path.
    // Only failures of the file or the manifest pass on.
    QCoro::Task<QString> uploadAvatarImage(QByteArray bytes, QString fileName);
    // The server's address of the uploaded picture; the upload must succeed.
    QCoro::Task<QString> uploadAccountAvatarImage(QByteArray bytes, QString fileName);
    // A local copy of a web picture, or the text itself; never fails.
    QCoro::Task<QString> resolveLocalAvatarUri(QString uri);
    // A random catalogue avatar for the gender, stored locally where possible.
    QCoro::Task<std::optional<QString>> pickRandomOnlineAvatarUri(std::optional<QString> gender);
    QCoro::Task<QList<user::OnlineAvatarCategory>> listAvatarCategories();
    QCoro::Task<user::OnlineAvatarPage> listAvatarsByCategory(qint64 categoryId, int start = 0);
    // The manifest, newest first; a stored value that is not JSON reads as empty.
    QList<CharacterAvatarAsset> listUploadedAvatarAssets() const;

    // A new avatar file, never replacing one: "avatar_<ms><ext>", then
    // "avatar_<ms>-1<ext>", ...; the extension of fileName when it is 1 to 5
    // letters or digits (lower-cased), else ".png". The full path.
    QString saveCharacterAvatarBinary(const QByteArray& bytes, const QString& fileName) const;
    // The bytes of a regular avatar file of at most 20 MB inside the
    // application's own folders; none for web addresses and anything else.
    std::optional<QByteArray> readPlatformCharacterAvatarBinary(const QString& path) const;

    // The picture's bytes when they decode as one (raster or SVG).
    static bool isPicture(const QByteArray& bytes);

private:
    QCoro::Task<QString> uploadAvatarBytes(QByteArray bytes, QString fileName);
    // One read-change-write with no wait inside, so recordings never interleave.
    void recordAvatar(const QString& localPath, const std::optional<QString>& remoteUrl);

    CharacterAvatarRepositoryServices services_;
    std::shared_ptr<QNetworkAccessManager> network_;  // shared with downloads that outlive a time limit
    QRandomGenerator random_;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::story_bible
