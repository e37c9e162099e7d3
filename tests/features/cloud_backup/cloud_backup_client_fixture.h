#pragma once
// Small backups built in memory, a client over the fake backup server, and
// the outcome of a call as one line of text, for the client's tests.

#include "fake_cloud_backup_server.h"
#include "fake_single_shot_timer.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace cloud_backup_client_fixture {

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::FakeCloudBackupServer;

// A work of the given chapter texts, its payload naming the last-opened time.
inline PortableWorkBackupArchive sampleArchive(const QString& workId, const QList<QByteArray>& chapters,
                                               const QString& lastOpenedAt = QStringLiteral("2026-01-01T00:00:00.000Z"),
                                               const QString& title = QStringLiteral("Night Harbour")) {
    std::vector<PortableBackupObject> objects;
    PortableWorkBackupArchive::Entries entries;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const QString path = QStringLiteral("chapters/c%1.md").arg(i + 1);
        objects.push_back(portableBackupObjectForBytes(chapters[i], path, QStringLiteral("text/markdown")));
        entries.emplace_back(path, chapters[i]);
    }
    json::Json work = json::Json::object();
    work["id"] = json::toUtf8(workId);
    work["title"] = json::toUtf8(title);
    work["lastOpenedAt"] = json::toUtf8(lastOpenedAt);
    work["wordCount"] = 12;
    json::Json payload = json::Json::object();
    payload["work"] = std::move(work);
    payload["chapters"] = json::Json::array();
    PortableWorkBackupArchive archive(PortableWorkBackupManifest(objects, workId, payload), entries);
    archive.verify();
    return archive;
}

inline CloudBackupPrepareRequest prepareRequest(const QString& workId, const QString& key,
                                                std::optional<QString> base = std::nullopt, qint64 generation = 0) {
    return CloudBackupPrepareRequest{.workId = workId,
                                     .baseRevisionToken = std::move(base),
                                     .deletionGeneration = generation,
                                     .idempotencyKey = key,
                                     .sourceDeviceId = QStringLiteral("device-1"),
                                     .sourceDeviceName = QStringLiteral("quillory")};
}

// The client with its base, token and timers in the rig's hands.
struct ClientRig {
    explicit ClientRig(QString baseUrl) : base(std::move(baseUrl)) {
        QuilloryCloudBackupRepositoryServices services;
        services.apiBaseUrl = [this] { return base; };
        services.accessToken = [this] { return token; };
        services.timers = timers;
        client = std::make_unique<QuilloryCloudBackupRepository>(std::move(services));
    }

    QString base;
    std::optional<QString> token = FakeCloudBackupServer::kToken;
    std::shared_ptr<test::FakeSingleShotTimer> timers = std::make_shared<test::FakeSingleShotTimer>();
    std::unique_ptr<QuilloryCloudBackupRepository> client;
};

// The whole upload of a snapshot: prepare, each missing object, commit.
inline std::optional<QString> uploadSnapshot(CloudBackupRemoteRepository& client, const CloudBackupSnapshot& snapshot,
                                             const CloudBackupPrepareRequest& request) {
    const CloudBackupUploadSession session = test::run(client.prepare(request, snapshot));
    for (const QString& digest : session.missingSha256) {
        QByteArray bytes = snapshot.manifestBytes();
        for (const PortableBackupObject& object : snapshot.objects()) {
            if (object.sha256() == digest) bytes = snapshot.objectBytes(object);
        }
        test::run(client.uploadObject(bytes, session.id, digest));
    }
    return test::run(client.commit(session.id));
}

// "CloudBackupRemoteException(code, status)" for the client's refusals, the
// code of any other failure, or "(none)".
inline QString remoteFailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CloudBackupRemoteException& error) {
        return error.message();
    } catch (const AppError& error) {
        return error.code();
    }
    return QStringLiteral("(none)");
}

// Runs a task to its end without the test's nested loop, noting how it
// ended: a StateError by its message, another failure by its code.
struct TaskOutcome {
    bool finished = false;
    QString failure;
};

template <class T>
QCoro::Task<void> observeTask(QCoro::Task<T> task, std::shared_ptr<TaskOutcome> outcome) {
    try {
        co_await std::move(task);
    } catch (const StateError& error) {
        // The engine's refusals carry their code as the message.
        outcome->failure = error.message();
    } catch (const AppError& error) {
        outcome->failure = error.code();
    }
    outcome->finished = true;
}

}  // namespace cloud_backup_client_fixture
