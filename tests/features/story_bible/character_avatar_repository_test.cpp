// Avatar files, uploads, the manifest and catalogue picks against the local
// account server.

#include "test_registry.h"
#include "avatar_catalogue_rig.h"
#include "task_runner.h"

#include "core/app_error.h"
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
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

using namespace quillory;
using namespace quillory::story_bible;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;

namespace avatar_repository_test {

// The vector is taken by value, so the tasks live in this coroutine's own frame until the last one
// is done. QCoro tasks start running when they are created, so awaiting them one after another
// does not make them run one after another. The results come back in the order of the tasks, not
// in the order in which they finish.
QCoro::Task<QStringList> allResolved(std::vector<QCoro::Task<QString>> tasks) {
    QStringList resolved;
    for (QCoro::Task<QString>& task : tasks) {
        const QString one = co_await task;
        resolved.append(one);
    }
    co_return resolved;
}

}  // namespace avatar_repository_test

using avatar_catalogue_rig::AvatarRepositoryRig;
using avatar_catalogue_rig::encodedPicture;
using avatar_catalogue_rig::pictureReply;

// Each slot builds its own AvatarRepositoryRig, and a data-driven slot builds one for each row, so
// files, manifest, clock, timers and server answers do not carry over between cases. The rig's
// clock stands still until a test moves it, which is why file names can be compared with a fixed
// time.
class CharacterAvatarRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two uploads differ without a session. The character picture is still saved and listed,
    // just without a remote address, while the account picture throws before it leaves a file or
    // sends a request.
    void characterUploadKeepsTheFileWhenSignedOut() {
        AvatarRepositoryRig rig;
        rig.token.reset();
        const QByteArray png = encodedPicture("PNG");
        const QString path = run(rig.repository->uploadAvatarImage(png, QStringLiteral("face.PNG")));
        QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(rig.avatarFolder()).absolutePath());
        // The stored name is built from the clock's milliseconds. Of the given name just the
        // extension survives, in lower case, so face.PNG becomes avatar_1700000000000.png.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("avatar_1700000000000.png"));
        QCOMPARE(rig.repository->readPlatformCharacterAvatarBinary(path), std::optional<QByteArray>(png));
        const QList<CharacterAvatarAsset> assets = rig.repository->listUploadedAvatarAssets();
        QCOMPARE(assets.size(), 1);
        QCOMPARE(assets[0].localPath, path);
        QVERIFY(!assets[0].remoteUrl.has_value());

        // QFAIL leaves the test function when the call returns normally, so a missing exception is
        // reported here and the checks below do not run.
        try {
            run(rig.repository->uploadAccountAvatarImage(png, QStringLiteral("me.png")));
            QFAIL("the account upload needs a session");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("当前未登录，无法上传文件。"));
        }
        // The one file is from the character upload, so the refused account upload added nothing
        // to the folder. The empty request list covers both calls.
        QCOMPARE(rig.avatarFiles().size(), 1);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The fake server numbers the uploads it keeps, so the order of the two calls matters:
    // hero.png becomes 1-hero.png and me.png becomes 2-me.png. The character upload returns the
    // local path, while the account upload returns the remote address, and both end up in the
    // manifest.
    void uploadsReachTheServer() {
        AvatarRepositoryRig rig;
        rig.server.keepUploads();
        const QByteArray png = encodedPicture("PNG");
        const QString path = run(rig.repository->uploadAvatarImage(png, QStringLiteral("hero.png")));
        const QString remote = run(rig.repository->uploadAccountAvatarImage(png, QStringLiteral("me.png")));
        QCOMPARE(remote, rig.url(QStringLiteral("/upload/files/uploads/2-me.png")));
        const QList<CharacterAvatarAsset> assets = rig.repository->listUploadedAvatarAssets();
        // The clock has not moved between the uploads, yet the later one is listed first. The
        // order therefore can't rest on the creation time alone.
        QCOMPARE(assets.size(), 2);
        QCOMPARE(assets[0].remoteUrl, std::optional<QString>(remote));
        QCOMPARE(assets[1].localPath, path);
        QCOMPARE(assets[1].remoteUrl, std::optional<QString>(rig.url(QStringLiteral("/upload/files/uploads/1-hero.png"))));
        const QList<FakeQuilloryServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/upload/file"));
        QCOMPARE(sent.size(), 2);
        // The scene and the file name travel in the query, and the body is the bare picture bytes
        // with no form wrapping around them.
        QCOMPARE(sent[0].query, QStringLiteral("scene=avatar&fileName=hero.png"));
        QCOMPARE(sent[0].headers.value(QStringLiteral("content-type")), QStringLiteral("image/png"));
        QCOMPARE(sent[0].body, png);
    }

    // The answer arrives as a success but its url is one blank, which counts as missing. The
    // upload then has to fail with the message for an incomplete answer, and no avatar file may
    // remain.
    void emptyRemoteAddressFailsTheAccountUpload() {
        AvatarRepositoryRig rig;
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/upload/file"),
                           FakeQuilloryServer::uploadAnswer({{"url", " "}, {"objectKey", "k"}}));
        try {
            run(rig.repository->uploadAccountAvatarImage(encodedPicture("PNG"), QStringLiteral("me.png")));
            QFAIL("an empty address is no upload");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("上传响应缺少 url 或 objectKey。"));
        }
        QVERIFY(rig.avatarFiles().isEmpty());
    }

    void textsThatAreNoWebAddressStay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("empty") << QString() << QString();
        // Blanks around the text are cut even when nothing is fetched, so the result can differ
        // from the input.
        QTest::newRow("local path") << QStringLiteral(" /tmp/a.png ") << QStringLiteral("/tmp/a.png");
        QTest::newRow("ftp") << QStringLiteral("ftp://host/a.png") << QStringLiteral("ftp://host/a.png");
        QTest::newRow("no scheme") << QStringLiteral("avatars/a.png") << QStringLiteral("avatars/a.png");
    }
    // Text that is not an http or https address comes back as it is, apart from the trimming. The
    // two checks at the end make sure that it caused no request and no file.
    void textsThatAreNoWebAddressStay() {
        QFETCH(QString, text);
        QFETCH(QString, resolved);
        AvatarRepositoryRig rig;
        QCOMPARE(run(rig.repository->resolveLocalAvatarUri(text)), resolved);
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(rig.avatarFiles().isEmpty());
    }

    // Each row serves one body under one path. The suffix expected of the saved file comes from
    // the address in lower case, so b.SVG gives .svg, and the bare root path falls back to .png.
    void downloadsBecomeFilesOnlyWhenPictures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fileSuffix");  // empty: the address stays
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                               "<rect width='8' height='8' fill='#00ff00'/></svg>";
        QTest::newRow("webp") << QStringLiteral("/pics/a.webp") << encodedPicture("WEBP") << 200 << QStringLiteral(".webp");
        QTest::newRow("root path") << QStringLiteral("/") << encodedPicture("PNG") << 200 << QStringLiteral(".png");
        QTest::newRow("svg") << QStringLiteral("/pics/b.SVG") << svg << 200 << QStringLiteral(".svg");
        QTest::newRow("extension with a query") << QStringLiteral("/pics/c.PNG?x=1") << encodedPicture("PNG") << 200
                                                << QStringLiteral(".png");
        // The status is 200 and the reply below is labelled image/png for every row, so nothing
        // but the bytes can show that this is no picture.
        QTest::newRow("html page") << QStringLiteral("/pics/d.png") << QByteArray("<html><body>error</body></html>")
                                   << 200 << QString();
        // The body is a proper PNG here, so the 404 status alone has to turn the download down.
        QTest::newRow("not found") << QStringLiteral("/pics/e.png") << encodedPicture("PNG") << 404 << QString();
        QTest::newRow("empty body") << QStringLiteral("/pics/f.png") << QByteArray() << 200 << QString();
    }
    void downloadsBecomeFilesOnlyWhenPictures() {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, fileSuffix);
        AvatarRepositoryRig rig;
        FakeQuilloryServer::Reply reply = pictureReply(bytes, "image/png");
        reply.status = status;
        // The answer is queued under the path without its query, while the address asked for keeps
        // it. For /pics/c.PNG?x=1 the queue entry is /pics/c.PNG.
        rig.server.enqueue(QStringLiteral("GET"), path.section(u'?', 0, 0), reply);
        const QString url = rig.url(path);
        const QString resolved = run(rig.repository->resolveLocalAvatarUri(url));
        // A failed download is not an exception for the caller: the remote address comes back
        // unchanged, so it can still be used, and neither a file nor a manifest entry is left.
        if (fileSuffix.isEmpty()) {
            QCOMPARE(resolved, url);
            QVERIFY(rig.avatarFiles().isEmpty());
            QVERIFY(rig.repository->listUploadedAvatarAssets().isEmpty());
            return;
        }
        QVERIFY(resolved.endsWith(fileSuffix));
        // The file holds exactly the bytes that were served, not a re-encoded picture, and the
        // manifest ties it to the full address, query included.
        QCOMPARE(rig.repository->readPlatformCharacterAvatarBinary(resolved), std::optional<QByteArray>(bytes));
        QCOMPARE(rig.repository->listUploadedAvatarAssets().value(0).remoteUrl, std::optional<QString>(url));
    }

    // The time limit runs on the rig's timers, so the test decides when the 8000 milliseconds are
    // over and does not wait for them.
    void aSlowDownloadKeepsTheAddress() {
        AvatarRepositoryRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/pics/slow.png"), FakeQuilloryServer::neverAnswered());
        const QString url = rig.url(QStringLiteral("/pics/slow.png"));
        // The task is started but not yet awaited. Awaiting it before the timer fires would hang
        // on a request that gets no answer.
        QCoro::Task<QString> resolving = rig.repository->resolveLocalAvatarUri(url);
        QCOMPARE(rig.timers->pending.size(), std::size_t(1));
        QCOMPARE(rig.timers->pending[0].delay, std::chrono::milliseconds(8000));
        rig.timers->fireAll();
        QCOMPARE(run(std::move(resolving)), url);
        QVERIFY(rig.avatarFiles().isEmpty());
    }

    // The gender is trimmed and compared without regard to case, so " M " and " male" both lead to
    // tid=1 and F leads to tid=2. Other text, an empty string and no value at all share the third
    // category.
    void genderChoosesTheCategory_data() {
        QTest::addColumn<std::optional<QString>>("gender");
        QTest::addColumn<QString>("query");
        QTest::newRow("M") << std::optional<QString>(QStringLiteral(" M ")) << QStringLiteral("tid=1&start=0&limit=50");
        QTest::newRow("male") << std::optional<QString>(QStringLiteral(" male")) << QStringLiteral("tid=1&start=0&limit=50");
        QTest::newRow("f") << std::optional<QString>(QStringLiteral("F")) << QStringLiteral("tid=2&start=0&limit=50");
        QTest::newRow("other") << std::optional<QString>(QStringLiteral("other")) << QStringLiteral("tid=3&start=0&limit=50");
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringLiteral("tid=3&start=0&limit=50");
        QTest::newRow("none") << std::optional<QString>() << QStringLiteral("tid=3&start=0&limit=50");
    }
    void genderChoosesTheCategory() {
        QFETCH(std::optional<QString>, gender);
        QFETCH(QString, query);
        AvatarRepositoryRig rig;
        // The three queued answers follow the path of one pick: the categories, the avatars of the
        // chosen category, then the picture itself. The tid in the second request is the id of the
        // matching entry in this list.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                               R"([{"id":1,"title":"男","titleEn":"Male"},{"id":2,"title":"女","titleEn":"Female"},)"
                               R"({"id":3,"title":"卡通","titleEn":"Carton"}])"))));
        // The first avatar has no picture and must be passed over. That leaves one candidate, so
        // the random choice has a fixed result. Its picture is a bare path, which has to be
        // completed with the server's address before it can be fetched.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(
                               R"([{"id":1},{"id":2,"picture":"/pics/p.png"}])"))));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/pics/p.png"), pictureReply(encodedPicture("PNG"), "image/png"));
        const std::optional<QString> picked = run(rig.repository->pickRandomOnlineAvatarUri(gender));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar")).value(0).query, query);
        QVERIFY(picked.has_value());
        // What comes back is the path of the downloaded copy in the avatar folder, not the web
        // address.
        QVERIFY(picked->startsWith(rig.avatarFolder()));
    }

    // There are two ways to end with nothing: the category exists but its one picture is blank, or
    // the category is not in the list at all.
    void aCategoryWithoutPicturesGivesNothing() {
        AvatarRepositoryRig rig;
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":3,"title":"c","titleEn":"Cartoon"}])"))));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/avatar"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":1,"picture":" "}])"))));
        QVERIFY(!run(rig.repository->pickRandomOnlineAvatarUri(std::nullopt)).has_value());
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/term"),
                           FakeQuilloryServer::dataList(*json::parse(QByteArrayView(R"([{"id":3,"title":"m","titleEn":"Male"}])"))));
        QVERIFY(!run(rig.repository->pickRandomOnlineAvatarUri(std::nullopt)).has_value());
        // The count spans both picks. The second stops after the category list, because there is
        // no id to ask avatars for, so it adds no request here.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/avatar")).size(), 1);
    }

    // Resolving the same address twice downloads it twice into two files, but the manifest keeps
    // one entry for each remote address, and the later one wins.
    void recordingTheSameAddressKeepsTheNewer() {
        AvatarRepositoryRig rig;
        const QString url = rig.url(QStringLiteral("/pics/same.png"));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/pics/same.png"), pictureReply(encodedPicture("PNG"), "image/png"));
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/pics/same.png"), pictureReply(encodedPicture("PNG"), "image/png"));
        const QString first = run(rig.repository->resolveLocalAvatarUri(url));
        // Moving the clock by 5 milliseconds gives the second entry its own creation time, so the
        // last check can tell which of the two was kept.
        rig.clock->now += 5;
        const QString second = run(rig.repository->resolveLocalAvatarUri(url));
        QVERIFY(first != second);
        const QList<CharacterAvatarAsset> assets = rig.repository->listUploadedAvatarAssets();
        QCOMPARE(assets.size(), 1);
        QCOMPARE(assets[0].localPath, second);
        QCOMPARE(assets[0].createdAt.toMSecsSinceEpoch(), rig.clock->now);
    }

    // An extension is taken from the given name if it is plain and short. Otherwise .png is used,
    // as for a.p/ng with its slash, a.abcdef with six letters, and names without an extension.
    void namesNeverCollide_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << QStringLiteral("a.JPG") << QStringLiteral(".jpg");
        QTest::newRow("slash") << QStringLiteral("a.p/ng") << QStringLiteral(".png");
        QTest::newRow("query") << QStringLiteral("a.PNG?x") << QStringLiteral(".png");
        QTest::newRow("too long") << QStringLiteral("a.abcdef") << QStringLiteral(".png");
        QTest::newRow("none") << QStringLiteral("avatar") << QStringLiteral(".png");
        // The given name adds at most an extension, so its dots and slashes have no part in where
        // the file is put.
        QTest::newRow("traversal") << QStringLiteral("../../x") << QStringLiteral(".png");
    }
    void namesNeverCollide() {
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        AvatarRepositoryRig rig;
        // All three saves fall in the same millisecond, so the time alone would give them one
        // name. The second and third get -1 and -2 before the extension.
        const QString one = rig.repository->saveCharacterAvatarBinary("1", fileName);
        const QString two = rig.repository->saveCharacterAvatarBinary("2", fileName);
        const QString three = rig.repository->saveCharacterAvatarBinary("3", fileName);
        QStringList expected{QStringLiteral("avatar_1700000000000") + extension,
                             QStringLiteral("avatar_1700000000000-1") + extension,
                             QStringLiteral("avatar_1700000000000-2") + extension};
        // Sorting moves the plain name behind the numbered ones, because a hyphen comes before a
        // dot in character order.
        expected.sort();
        QCOMPARE(rig.avatarFiles(), expected);
        QCOMPARE(QFileInfo(one).fileName(), QStringLiteral("avatar_1700000000000") + extension);
        // Reading the first and the third file back shows that a later save did not write over an
        // earlier one.
        QCOMPARE(rig.repository->readPlatformCharacterAvatarBinary(one), std::optional<QByteArray>("1"));
        QCOMPARE(rig.repository->readPlatformCharacterAvatarBinary(three), std::optional<QByteArray>("3"));
        QVERIFY(two != one);
    }

    // Twelve downloads overlap, and each adds itself to the same manifest. If one wrote back a
    // list it had read before another finished, an entry would be lost and the last count would
    // fall below 12.
    void concurrentResolutionsAllAreRecorded() {
        AvatarRepositoryRig rig;
        std::vector<QCoro::Task<QString>> tasks;
        for (int i = 0; i < 12; ++i) {
            const QString path = QStringLiteral("/pics/many-%1.png").arg(i);
            rig.server.enqueue(QStringLiteral("GET"), path, pictureReply(encodedPicture("PNG"), "image/png"));
            // The call itself starts the resolution, so its answer must already be queued at this
            // point.
            tasks.push_back(rig.repository->resolveLocalAvatarUri(rig.url(path)));
        }
        const QStringList resolved = run(avatar_repository_test::allResolved(std::move(tasks)));
        // The set drops duplicates, so a size of 12 means that no two tasks were given the same
        // path, although they all share one clock time.
        QCOMPARE(QSet<QString>(resolved.begin(), resolved.end()).size(), 12);
        QCOMPARE(rig.avatarFiles().size(), 12);
        QCOMPARE(rig.repository->listUploadedAvatarAssets().size(), 12);
    }

    // A manifest that can't be parsed reads as an empty list, and the next recorded upload puts a
    // readable one in its place.
    void aCorruptManifestIsReplaced() {
        AvatarRepositoryRig rig;
        rig.preferences->write(CharacterAvatarRepository::kManifestKey, QStringLiteral("[{not json"));
        QVERIFY(rig.repository->listUploadedAvatarAssets().isEmpty());
        // Without a session the upload stays local, so no server answer has to be queued for it.
        rig.token.reset();
        const QString path = run(rig.repository->uploadAvatarImage(encodedPicture("PNG"), QStringLiteral("a.png")));
        QCOMPARE(rig.repository->listUploadedAvatarAssets().value(0).localPath, path);

        // Bad entries are dropped one by one and do not spoil the rest. Of these four, the one
        // with an empty path and the bare number 3 go, and /x.png and /y.png stay in their order.
        rig.preferences->write(CharacterAvatarRepository::kManifestKey,
                               QString::fromUtf8(R"([{"localPath":" /x.png ","remoteUrl":" ","createdAt":"soon"},)"
                                                 "{\"localPath\":\"\"},3,{\"localPath\":\"/y.png\",\"remoteUrl\":\"https://h/y\"}]"));
        const QList<CharacterAvatarAsset> assets = rig.repository->listUploadedAvatarAssets();
        QCOMPARE(assets.size(), 2);
        QCOMPARE(assets[0].localPath, QStringLiteral("/x.png"));
        QVERIFY(!assets[0].remoteUrl.has_value());
        // The unreadable date "soon" becomes the start of 1970 in local time, not in UTC, so the
        // expected value has to be built with the same time zone.
        QCOMPARE(assets[0].createdAt, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(assets[1].remoteUrl, std::optional<QString>(QStringLiteral("https://h/y")));
    }

    // A path is read if it leads to a regular file in the avatar folder. Everything else gives no
    // value, not an error.
    void onlyOwnRegularFilesAreRead() {
        AvatarRepositoryRig rig;
        const QString inside = rig.repository->saveCharacterAvatarBinary("ok", QStringLiteral("a.png"));
        const QString fifo = QDir(rig.avatarFolder()).filePath(QStringLiteral("pipe.png"));
        // Opening a pipe for reading normally blocks until someone writes to it, so the reader
        // must check the kind of file before it opens it, or this test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString outside = rig.folder.filePath(QStringLiteral("elsewhere.png"));
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret");
        file.close();
        const QString link = QDir(rig.avatarFolder()).filePath(QStringLiteral("link.png"));
        // The link's own path lies inside the avatar folder and just its target lies outside, so
        // comparing the folder part of the path is not enough to turn it down.
        QVERIFY(QFile::link(outside, link));

        QCOMPARE(rig.repository->readPlatformCharacterAvatarBinary(inside), std::optional<QByteArray>("ok"));
        QVERIFY(!rig.repository->readPlatformCharacterAvatarBinary(fifo).has_value());
        QVERIFY(!rig.repository->readPlatformCharacterAvatarBinary(outside).has_value());
        QVERIFY(!rig.repository->readPlatformCharacterAvatarBinary(link).has_value());
        QVERIFY(!rig.repository->readPlatformCharacterAvatarBinary(QStringLiteral("https://h/a.png")).has_value());
        QVERIFY(!rig.repository->readPlatformCharacterAvatarBinary(QString()).has_value());
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it.
QUILLORY_TEST_CLASS(CharacterAvatarRepositoryTest)
#include "character_avatar_repository_test.moc"
