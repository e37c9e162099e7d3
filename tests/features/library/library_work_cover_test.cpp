/*
 * Checks which view and which picture a library cover shows as its work and services change.
 * CoverSpace fills a workspace with one-colour PNGs, so the centre pixel alone tells which cover
 * was read. A test builds a LibraryWorkCover from services and inputs, then compares its view at
 * once or polls it with QTRY_COMPARE where a read may end later. Where the steps in between
 * matter, a CoverViewLog is attached before setInputs, since it records nothing that was signalled
 * earlier.
 */
#include "solid_png.h"
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/json.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_work_cover.h"
#include "local_http_server.h"
#include "shared/images/image_loader.h"
#include "test_locations.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::LocalHttpServer;
using quillory::test::run;

namespace {

// A null image gives an invalid colour, whose name() is "#000000". In a log entry no picture
// therefore reads like a black one, so covers here need other colours.
QColor centreOf(const QImage& image) { return image.isNull() ? QColor() : image.pixelColor(image.rect().center()); }

// A workspace with covers in memory and works whose thumbnails are one colour.
struct CoverSpace {
    // Must stay above workspace: members are initialised in order of declaration, and workspace is
    // opened from it.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};

    // Calling this twice with one id keeps the work and gives it another cover, because the insert
    // runs only when the work is not found. The work is read again after the save, so the returned
    // copy has the coverUri that belongs to the new cover.
    NouvraWork workWithCover(const QString& id, const QColor& colour, const QString& coverId) {
        if (!run(workspace->getWork(id))) space.insertWork(id, 100);
        run(workspace->saveWorkCover(coverId, QStringLiteral("{}"), test::solidPng(colour), test::solidPng(colour), id,
                                     json::Json::object()));
        return *run(workspace->getWork(id));
    }
    // Only the repository is set; without an image loader these covers depend on what the
    // workspace holds.
    LibraryCoverServices services() const { return {.repository = workspace}; }
};

// What a cover drew, in order, from the moment it is made: the view and the
// picture's colour. Reads may finish at once or later; the order never changes.
class CoverViewLog {
public:
    // The connection lasts as long as the cover and writes through this, so the log must still
    // exist whenever the cover emits viewChanged.
    explicit CoverViewLog(LibraryWorkCover& cover) : cover_(cover) {
        QObject::connect(&cover, &LibraryWorkCover::viewChanged, &cover, [this] {
            entries.append(QStringLiteral("%1 %2").arg(int(cover_.view())).arg(centreOf(cover_.shownPicture()).name()));
        });
    }
    // Has to build the same text as the lambda above. A stored red picture gives the view's number
    // followed by "#ff0000"; leaving the colour out stands for no picture.
    static QString entry(LibraryCoverView view, const QColor& colour = QColor()) {
        return QStringLiteral("%1 %2").arg(int(view)).arg(colour.name());
    }
    QStringList entries;

private:
    LibraryWorkCover& cover_;
};

}  // namespace

class LibraryWorkCoverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWorkWithoutCoverMetadataReadsNothing() {
        CoverSpace covers;
        NouvraWork work = covers.workWithCover(QStringLiteral("w"), Qt::red, QStringLiteral("c1"));
        // Setting up the work may have read covers already, so counting starts here.
        covers.space.covers->reads = 0;
        // Cleared only in this copy. The workspace still holds cover c1, so a read that ignored
        // the empty URI would be counted.
        work.coverUri.clear();
        LibraryWorkCover cover(covers.services(), LibraryWorkCoverInputs::of(work, NouvraGenre::Ebook));
        QCOMPARE(cover.view(), LibraryCoverView::fallbackTile);
        // A read started late would come through the event loop, so the loop runs for a while
        // before the count is checked.
        QTest::qWait(50);
        QCOMPARE(covers.space.covers->reads, 0);
    }

    void aLocalUriWithoutThumbnailShowsTheFallback() {
        CoverSpace covers;
        covers.space.insertWork(QStringLiteral("w"), 100);
        NouvraWork work = *run(covers.workspace->getWork(QStringLiteral("w")));
        work.coverUri = QStringLiteral("/home/someone/cover.png");
        // Starts with empty inputs so that the log can be attached before the work arrives.
        LibraryWorkCover cover(covers.services(), {});
        CoverViewLog log(cover);
        cover.setInputs(LibraryWorkCoverInputs::of(work, NouvraGenre::LongNovel));
        QTRY_COMPARE(cover.view(), LibraryCoverView::fallbackTile);
        // Exactly two changes: the view is empty while the thumbnail is looked for, then the tile.
        // The path in the URI is never shown as a picture.
        QCOMPARE(log.entries, (QStringList{CoverViewLog::entry(LibraryCoverView::nothing),
                                           CoverViewLog::entry(LibraryCoverView::fallbackTile)}));
    }

    void aRemoteCoverWithoutRepositoryLoadsFromTheNetwork() {
        LocalHttpServer server;
        const QByteArray png = test::solidPng(Qt::green);
        server.route(QStringLiteral("GET"), QStringLiteral("/cover.png"), [png](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, png, "image/png"};
        });
        // Server and network are declared before the loader and the cover, so they are destroyed
        // after them.
        QNetworkAccessManager network;
        auto loader = std::make_shared<images::ImageLoader>(network, QStringList(), QString());
        LibraryWorkCoverInputs inputs{.genre = NouvraGenre::Article,
                                      .workId = QStringLiteral("remote"),
                                      .remoteCoverUrl = server.baseUrl().resolved(QUrl("/cover.png")).toString()};
        LibraryWorkCover cover({.imageLoader = loader}, inputs);
        QTRY_COMPARE(cover.view(), LibraryCoverView::networkPicture);
        QCOMPARE(centreOf(cover.shownPicture()), QColor(Qt::green));
        QCOMPARE(server.requests().size(), 1);

        // A picture that cannot be had shows the genre's tile.
        inputs.remoteCoverUrl = server.baseUrl().resolved(QUrl("/missing.png")).toString();
        // The server has no route for this path. The work id is unchanged, so the new URL alone
        // has to start a load and replace the green picture.
        cover.setInputs(inputs);
        QTRY_COMPARE(cover.view(), LibraryCoverView::fallbackTile);
    }

    void aNewCoverOfTheSameWorkKeepsTheOldPictureUntilRead() {
        CoverSpace covers;
        const NouvraWork first = covers.workWithCover(QStringLiteral("w"), Qt::red, QStringLiteral("c1"));
        LibraryWorkCover cover(covers.services(), LibraryWorkCoverInputs::of(first, NouvraGenre::LongNovel));
        QTRY_COMPARE(cover.view(), LibraryCoverView::storedPicture);
        QCOMPARE(centreOf(cover.shownPicture()), QColor(Qt::red));

        // Same work id, so only the cover changes, from c1 to c2.
        const NouvraWork second = covers.workWithCover(QStringLiteral("w"), Qt::blue, QStringLiteral("c2"));
        QVERIFY(second.coverUri != first.coverUri);
        CoverViewLog log(cover);
        cover.setInputs(LibraryWorkCoverInputs::of(second, NouvraGenre::LongNovel));
        QTRY_COMPARE(centreOf(cover.shownPicture()), QColor(Qt::blue));
        // The first entry comes from setInputs with red still showing. An entry for nothing
        // between the two would mean the cover flickered.
        QCOMPARE(log.entries, (QStringList{CoverViewLog::entry(LibraryCoverView::storedPicture, Qt::red),
                                           CoverViewLog::entry(LibraryCoverView::storedPicture, Qt::blue)}));
    }

    void anotherWorkShowsNothingUntilItsOwnRead() {
        CoverSpace covers;
        const NouvraWork first = covers.workWithCover(QStringLiteral("a"), Qt::red, QStringLiteral("c1"));
        const NouvraWork second = covers.workWithCover(QStringLiteral("b"), Qt::blue, QStringLiteral("c2"));
        LibraryWorkCover cover(covers.services(), LibraryWorkCoverInputs::of(first, NouvraGenre::LongNovel));
        QTRY_COMPARE(centreOf(cover.shownPicture()), QColor(Qt::red));
        CoverViewLog log(cover);
        cover.setInputs(LibraryWorkCoverInputs::of(second, NouvraGenre::LongNovel));
        QTRY_COMPARE(centreOf(cover.shownPicture()), QColor(Qt::blue));
        // Unlike a new cover of the same work, another work id must drop the red picture at once,
        // or work b would briefly wear the cover of work a.
        QCOMPARE(log.entries, (QStringList{CoverViewLog::entry(LibraryCoverView::nothing),
                                           CoverViewLog::entry(LibraryCoverView::storedPicture, Qt::blue)}));
    }

    void theSampleNovelShowsItsOwnCover_data() {
        QTest::addColumn<QString>("workId");
        QTest::addColumn<bool>("withAssets");
        // The view travels as an int, a type QTest can store and print without further
        // registration.
        QTest::addColumn<int>("expected");
        QTest::newRow("Chinese edition") << "essay-shushan" << true << int(LibraryCoverView::samplePicture);
        QTest::newRow("English edition") << "essay-shushan-en" << true << int(LibraryCoverView::samplePicture);
        QTest::newRow("picture missing") << "essay-shushan" << false << int(LibraryCoverView::fallbackTile);
        QTest::newRow("another work") << "essay-other" << true << int(LibraryCoverView::fallbackTile);
    }
    void theSampleNovelShowsItsOwnCover() {
        QFETCH(QString, workId);
        QFETCH(bool, withAssets);
        QFETCH(int, expected);
        const QTemporaryDir empty;
        // A fresh temporary directory has no files, so the sample's picture cannot be found there.
        LibraryCoverServices services{.assetFolder = withAssets ? test::builtAssetFolder() : empty.path()};
        LibraryWorkCover cover(services, {.genre = NouvraGenre::LongNovel, .workId = workId});
        // Compared without waiting: with neither repository nor loader the view must be settled
        // when the constructor returns.
        QCOMPARE(int(cover.view()), expected);
    }
};

QUILLORY_TEST_CLASS(LibraryWorkCoverTest)
#include "library_work_cover_test.moc"
