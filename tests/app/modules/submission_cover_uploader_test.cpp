// The submit page's cover upload: a work's local cover goes up once, and its
// "submissionCoverUpload" record in the cover metadata serves the next
// submission until the cover changes.

#include "solid_png.h"
#include "../../features/story/workspace/workspace_fixture.h"

#include "fake_social_server.h"
#include "task_runner.h"
#include "test_registry.h"

#include "app/modular/modules/submission_routes.h"
#include "core/json.h"
#include "features/cloud_backup/application/upload_orchestrator.h"
#include "features/cloud_backup/data/quillory_upload_repository.h"
#include "features/user/application/user_session_controller.h"

#include <QImage>
#include <QTest>

using namespace quillory;
using quillory::test::FakeSocialServer;
using quillory::test::run;

namespace submission_cover_uploader_test {

// A work with a local cover, and uploads stored by the scripted server.
struct UploadRig {
    // Builds everything in the order it is needed: the work and its cover, the scripted upload
    // route, the signed-in session, and last the uploader. An upload in a test therefore passes
    // through the orchestrator and the repository before it reaches the scripted server.
    UploadRig() {
        space.insertWork(workId, 100);
        setCover(Qt::darkCyan);
        server.respond(QStringLiteral("POST"), QStringLiteral("/upload/file"),
                       [](const FakeSocialServer::Request& request, int call) {
                           // The call number goes into the key, so the first upload answers with
                           // covers/c-1.jpg and the second with covers/c-2.jpg. A test can tell
                           // from the URL alone which upload a result came from.
                           const QString key = QStringLiteral("covers/c-%1.jpg").arg(call);
                           return FakeSocialServer::ok(
                               {{"ok", true},
                                {"item",
                                 {{"url", json::toUtf8(QStringLiteral("https://cdn.example.test/") + key)},
                                  {"objectKey", json::toUtf8(key)},
                                  {"size", request.rawBody.size()},
                                  {"mimeType", "image/jpeg"}}}});
                       },
                       FakeSocialServer::Access::signedIn);
        server.signIn(*session.controller, QStringLiteral("u1"));
        cloud_backup::QuilloryUploadRepositoryServices uploads;
        // Both callbacks reach the server through this whenever they are called, so the rig must
        // stay at its address for as long as the uploader is used.
        uploads.apiBaseUrl = [this] { return server.apiBaseUrl(); };
        uploads.accessToken = [this]() -> std::optional<QString> { return server.accessToken(); };
        auto storage = std::make_shared<cloud_backup::QuilloryUploadRepository>(std::move(uploads));
        uploader = std::make_unique<app::AppSubmissionCoverUploader>(
            workspace, std::make_shared<cloud_backup::UploadOrchestrator>(storage));
    }

    // The cover id and the work id are the same on each call; only the picture's bytes differ. A
    // second call with another colour is therefore a changed picture under an unchanged id.
    void setCover(const QColor& colour) {
        run(workspace->saveWorkCover(QStringLiteral("cover-1"), QStringLiteral("{}"), test::solidPng(colour), test::solidPng(colour),
                                     workId, json::Json::object()));
    }
    int uploads() const { return int(server.requestsTo(QStringLiteral("POST"), QStringLiteral("/upload/file")).size()); }
    // Reads the metadata from the workspace again on each call, so it shows what is stored now,
    // and gives a default Json when the work has no upload record.
    json::Json record() {
        const json::Json metadata = run(workspace->readWorkCoverMetadata(workId));
        return metadata.value(app::AppSubmissionCoverUploader::kRecordKey.toStdString(), json::Json());
    }

    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    const QString workId = QStringLiteral("w-cover");
    FakeSocialServer server;
    test::SocialTestSession session{server};
    // Declared last and so destroyed first, while the server that its callbacks use still exists.
    std::unique_ptr<app::AppSubmissionCoverUploader> uploader;
};

}  // namespace submission_cover_uploader_test

using namespace submission_cover_uploader_test;

class SubmissionCoverUploaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLocalCoverGoesUpOnceAndItsRecordServesTheNextSubmission() {
        UploadRig rig;
        const QString first = run(rig.uploader->uploadLocalCover(rig.workId));
        QCOMPARE(first, QStringLiteral("https://cdn.example.test/covers/c-1.jpg"));
        QCOMPARE(rig.uploads(), 1);
        const FakeSocialServer::Request sent = rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/upload/file")).first();
        QCOMPARE(sent.queryValue(QStringLiteral("scene")), std::optional<QString>(QStringLiteral("cover")));
        QCOMPARE(sent.headers.value(QStringLiteral("content-type")), QStringLiteral("image/jpeg"));
        // The cover was saved from PNG bytes. Decoding the body with the JPEG reader shows that
        // the picture itself was converted, and that the content type is not just a label.
        QVERIFY(QImage::fromData(sent.rawBody, "JPEG").width() > 0);
        // A copy taken before the second upload, because the rig's record is overwritten then and
        // the old asset hash is still needed for the last check.
        const json::Json record = rig.record();
        QCOMPARE(record.value("url", std::string()), std::string("https://cdn.example.test/covers/c-1.jpg"));
        QCOMPARE(record.value("objectKey", std::string()), std::string("covers/c-1.jpg"));

        // The second submission of the same picture sends nothing.
        QCOMPARE(run(rig.uploader->uploadLocalCover(rig.workId)), first);
        QCOMPARE(rig.uploads(), 1);

        // A changed picture goes up again and replaces the record.
        rig.setCover(Qt::darkMagenta);
        const QString second = run(rig.uploader->uploadLocalCover(rig.workId));
        QCOMPARE(second, QStringLiteral("https://cdn.example.test/covers/c-2.jpg"));
        QCOMPARE(rig.uploads(), 2);
        QCOMPARE(rig.record().value("url", std::string()), second.toStdString());
        // The asset hash must differ too, since it is what sets the new picture apart from the old
        // one in the record.
        QVERIFY(rig.record().value("assetHash", std::string()) != record.value("assetHash", std::string()));
    }
};

QUILLORY_TEST_CLASS(SubmissionCoverUploaderTest)
#include "submission_cover_uploader_test.moc"
