/*
 * Wires a CharacterAvatarRepository so that what it asks for over the network lands on one local
 * server: category and page calls pass through the account repository, uploads through the upload
 * client, and both read the same config for the address. The callbacks capture the rig, so it has
 * to stay where it was built while the repository is in use. Tests queue replies on the server,
 * some made with the picture helpers here, then drive the repository and look at the requests or
 * the avatar folder.
 */
#pragma once
// The character avatar repository over the local account server: the real
// catalogue and upload clients, memory preferences, a temporary support
// folder, fake timers and a clock that moves only when told.

#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"

#include "core/clock.h"
#include "core/json.h"
#include "features/cloud_backup/data/quillory_upload_repository.h"
#include "features/story_bible/data/character_avatar_repository.h"
#include "features/user/application/quillory_user_auth_repository.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_secure_store.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace avatar_catalogue_rig {

using namespace quillory;
using namespace quillory::story_bible;
using quillory::test::FakeQuilloryServer;

class SteppedClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    // Milliseconds. Two reads give the same time until a test assigns a new value.
    qint64 now = 1700000000000;
};

inline QByteArray encodedPicture(const char* format, QColor colour = Qt::red) {
    QImage image(4, 4, QImage::Format_ARGB32);
    // A QImage made from a size has undefined pixels until it is filled.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline quillory::test::FakeQuilloryServer::Reply pictureReply(const QByteArray& bytes, const char* type) {
    FakeQuilloryServer::Reply reply = FakeQuilloryServer::answer(200, bytes);
    // Set after the reply is built, so it replaces whatever type the reply came with.
    reply.contentType = type;
    return reply;
}

struct AvatarRepositoryRig {
    AvatarRepositoryRig() {
        user::UserDeploymentSettings settings = user::UserDeploymentSettings::shipped();
        // Both addresses lead to the fake server, so the environment chosen below cannot send a
        // request elsewhere.
        settings.developmentApiBaseUrl = server.apiBaseUrl();
        settings.productionApiBaseUrl = server.apiBaseUrl();
        config = std::make_shared<user::UserAuthFeatureConfig>(user::UserBackendEnvironment::remoteProd, settings,
                                                               QStringLiteral("en"));
        account = std::make_shared<user::QuilloryUserAuthRepository>(
            config, std::make_shared<user::SecureUserTokenStore>(std::make_shared<app::MemoryAppSecureStore>()),
            &network);
        cloud_backup::QuilloryUploadRepositoryServices uploads;
        uploads.apiBaseUrl = [this] { return config->apiBaseUrl(); };
        // Read anew on each call, so a test can change or reset the token after the rig is built.
        uploads.accessToken = [this] { return token; };
        uploader = std::make_shared<cloud_backup::QuilloryUploadRepository>(std::move(uploads));

        CharacterAvatarRepositoryServices services;
        services.catalogue.listCategories = [this] { return account->listAvatarCategories(); };
        services.catalogue.listPage = [this](qint64 id, int start, int limit) {
            return account->listAvatarsByCategory(id, start, limit);
        };
        services.storage = uploader;
        services.preferences = preferences;
        // Lies inside the support folder that is listed as the repository's own on the next line.
        services.avatarFolder = avatarFolder();
        services.ownFolders = {folder.filePath(QStringLiteral("support"))};
        services.timers = timers;
        services.clock = clock;
        // A fixed seed keeps random choices the same from run to run.
        services.randomSeed = 7;
        repository = std::make_unique<CharacterAvatarRepository>(std::move(services));
    }

    QString avatarFolder() const { return folder.filePath(QStringLiteral("support/nouvra_workspace/avatars")); }
    // Sorted by name for direct comparison, and empty while the folder does not exist.
    QStringList avatarFiles() const { return QDir(avatarFolder()).entryList(QDir::Files, QDir::Name); }
    // The path is joined as it is, so it must begin with a slash.
    QString url(const QString& path) const { return server.apiBaseUrl() + path; }

    // Members are destroyed from the bottom up: the repository goes first, while the clock,
    // timers, clients, network manager and server it may reach still exist.
    QTemporaryDir folder;
    FakeQuilloryServer server;
    QNetworkAccessManager network;
    std::shared_ptr<user::UserAuthFeatureConfig> config;
    std::shared_ptr<user::QuilloryUserAuthRepository> account;
    std::optional<QString> token = QStringLiteral("tok-a");
    std::shared_ptr<cloud_backup::QuilloryUploadRepository> uploader;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::unique_ptr<CharacterAvatarRepository> repository;
};

}  // namespace avatar_catalogue_rig
