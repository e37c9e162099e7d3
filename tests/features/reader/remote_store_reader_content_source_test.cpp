/*
 * Runs the reader's remote store source against a scripted local server and in-memory stores,
 * through every route a book can take: the downloaded package, its cached copy once the client is
 * closed, the legacy read surface, and the demo work. RemoteRig holds the server, the client and
 * the stores, and each load builds a new source over them, so whatever one load leaves for the
 * next lies in those shared stores. The order of loads therefore matters: the offline checks need
 * an online load first to fill the cache. One test puts the source behind a real reader page and
 * checks the label the user sees.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "store_publication_packages.h"
#include "task_runner.h"

#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/reader/application/remote_store_reader_content_source.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "platform/preferences/preference_store.h"

#include <QLabel>
#include <QTest>

using namespace quillory;
using test::FakeSocialServer;

namespace remote_store_source_test {

// Wires a store repository to the fake server as one unit. With mock set, the repository runs in
// mock mode; otherwise it talks to the server, which needs script() before the first load. Closing
// client stands for going offline, since the repository shares that same client.
struct RemoteRig {
    explicit RemoteRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          store(std::make_shared<online_store::QuilloryOnlineStoreRepository>(
              client, session.socialSession,
              online_store::SharedPreferencesCommunityReadHistoryStore::create(preferences),
              std::make_shared<online_store::OnlineStorePublicationPackageCache>(files, preferences),
              social::SocialMockMode{mock})) {}

    // The descriptor of the package (or a 404 with the code), the package and a legacy surface.
    void script(const test::StorePackage& package, const QString& descriptorError = QString()) {
        // This reply alone decides the route under test. The package and the legacy surface below
        // are scripted in both cases, so a book titled "Legacy" shows that the source chose the
        // surface, not that nothing else answered.
        const FakeSocialServer::Reply descriptor =
            descriptorError.isEmpty() ? FakeSocialServer::item(test::descriptorJson(package.descriptor))
                                      : FakeSocialServer::error(404, descriptorError, QStringLiteral("no"));
        // The handlers run long after script() has returned, so they hold copies of the reply and
        // the bytes rather than references to the parameters.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package-descriptor"),
                       [descriptor](const FakeSocialServer::Request&, int) { return descriptor; });
        const QByteArray bytes = package.bytes;
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/package"),
                       [bytes](const FakeSocialServer::Request&, int) { return FakeSocialServer::raw(200, bytes); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/store/:id/read-surface"),
                       [](const FakeSocialServer::Request&, int) {
                           // One unit of order 1 in work w9, revision 4: distinct from the
                           // package's values, so that title, chapter id and revision label each
                           // tell which route was read.
                           return FakeSocialServer::ok(
                               {{"work", {{"id", "w9"}, {"title", "Legacy"}, {"ownerId", "o1"}, {"communityId", "c1"}}},
                                {"revision",
                                 {{"id", "r9"},
                                  {"revisionNo", 4},
                                  {"units", json::Json::array({json::Json{{"order", 1}, {"title", "One"},
                                                                          {"content", {{"body", "Hello"}}}}})}}}});
                       });
    }

    // An empty chapterId leaves the choice of the first chapter to the source. The second argument
    // of loadBook comes back as the snapshot's workId, in place of the store item's id. The source
    // ends with the call, so a later load can't draw on anything it kept in memory.
    reader::ReaderBookSnapshot load(const QString& chapterId = QString()) {
        reader::RemoteStoreReaderContentSource source(store, QStringLiteral("s1"), files, preferences);
        return test::run(source.loadBook(chapterId, QStringLiteral("state-id")));
    }

    // Members are built in this order, whatever the constructor's list says: the session needs the
    // server, the client needs the session, and the store needs the client, the preferences and
    // the files. Moving client or store further up would hand them members not yet built.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<test::MemoryPublicationPackageStore> files = std::make_shared<test::MemoryPublicationPackageStore>();
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<online_store::QuilloryOnlineStoreRepository> store;
};

}  // namespace remote_store_source_test

using namespace remote_store_source_test;

class RemoteStoreReaderContentSourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsThePackageAndThenItsCachedCopyOffline() {
        test::ScopedLanguage english(QStringLiteral("en"));
        RemoteRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        test::StorePackage package = test::storePackage(QStringLiteral("s1"), 3);
        package.descriptor.readMeta->communityId = QStringLiteral("c1");
        rig.script(package);
        // Asking for c2 checks two things at once: that the wanted chapter becomes the initial
        // one, and that its content is loaded although it isn't the first.
        const reader::ReaderBookSnapshot online = rig.load(QStringLiteral("c2"));
        QCOMPARE(online.workId, QStringLiteral("state-id"));
        QCOMPARE(online.chapters.size(), std::size_t(3));
        QCOMPARE(online.chapters[1].id, QStringLiteral("c2"));
        QVERIFY(online.chapters[1].contentLoaded);
        QCOMPARE(online.initialChapterId, QStringLiteral("c2"));
        QCOMPARE(online.title, QStringLiteral("Lanterns on the Ferry"));
        QCOMPARE(online.accessMode, reader::ReaderAccessMode::remoteStore);
        QCOMPARE(online.sourceLabel, std::optional(reader::ReaderCopy::remoteStore()));
        QCOMPARE(online.revisionLabel, std::optional(reader::ReaderCopy::revisionLabel(2)));
        QCOMPARE(online.authorName, std::optional<QString>(QStringLiteral("Ada Quill")));
        QVERIFY(online.commentTarget);
        QCOMPARE(online.commentTarget->storeItemId, QStringLiteral("s1"));
        // One file in the store proves that the online load left a copy behind; the offline half
        // below depends on it.
        QCOMPARE(rig.files->files.size(), 1);

        // From here the server can't be reached through this client, so the next load must come
        // from the stored file and still give equal chapters.
        rig.client->close();
        const reader::ReaderBookSnapshot offline = rig.load();
        QCOMPARE(offline.chapters, online.chapters);
        // No chapter was asked for this time, so the book opens at c1 and not at the c2 of the
        // load before.
        QCOMPARE(offline.initialChapterId, QStringLiteral("c1"));
        // The offline copy is told by this label alone; it takes the place of the revision number.
        QCOMPARE(offline.revisionLabel, std::optional(reader::ReaderCopy::cachedOffline()));
    }

    // The reader over a store work, online and then from the offline copy, its bars shown.
    void theReaderLabelsAnOfflineCopy() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        const test::ScopedProductLook look;
        RemoteRig rig;
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        test::StorePackage package = test::storePackage(
            QStringLiteral("s1"), 3, QStringLiteral("r-1"),
            QStringLiteral("# The ferry\n\nRain began at dusk and fell until the city gates closed. Lin carried her "
                           "book box down the stone steps of the landing and watched the last boat come in.\n\n"
                           "\"Back to the academy?\" the ferryman asked.\n\n\"To return a book,\" she said."));
        rig.script(package);
        // Both passes share the rig, and their order is fixed: the online pass fills the cache
        // that the offline pass reads after the client is closed.
        for (const char* picture : {"online", "offline"}) {
            if (qstrcmp(picture, "offline") == 0) rig.client->close();
            reader::ReaderPageInputs inputs;
            inputs.source = std::make_shared<reader::RemoteStoreReaderContentSource>(rig.store, QStringLiteral("s1"),
                                                                                     rig.files, rig.preferences);
            // A new state repository for each pass keeps a reading position saved by the online
            // page from reaching the offline one.
            inputs.store = std::make_shared<reader::MemoryReaderLocalStateRepository>();
            inputs.workId = QStringLiteral("remote-store:s1:u1");
            reader::ReaderPage page(std::move(inputs), {});
            page.resize(540, 720);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // The page loads its book asynchronously and then splits it into pages. The click
            // below is meant for a settled page, so both waits come before it.
            QTRY_COMPARE(page.controller().screenState(), reader::ReaderScreenState::reading);
            QTRY_VERIFY(page.contentView().paginationSettled());
            reader::ReaderPagedChapterView& row = page.contentView().pagedView();
            // The middle of the 540 by 720 page. A click there brings up the bars.
            QTest::mouseClick(&row.currentPageView(), Qt::LeftButton, {}, QPoint(270, 360));
            // The top bar slides in; waiting for 1.0 keeps the screenshot from catching it half
            // way.
            QTRY_COMPARE(page.chrome().topBar()->shownProgress(), 1.0);
            const QString expected = qstrcmp(picture, "offline") == 0
                                         ? reader::ReaderCopy::remoteStore() + QStringLiteral(" · ") + reader::ReaderCopy::cachedOffline()
                                         : reader::ReaderCopy::remoteStore() + QStringLiteral(" · ") + reader::ReaderCopy::revisionLabel(2);
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("reader-chrome-source"))->toolTip(), expected);
            QVERIFY(!test::saveProductScreenshot(page, QStringLiteral("reader_online_work_") + QLatin1String(picture))
                         .isEmpty());
        }
    }

    void withoutAPackageReadsTheLegacySurface() {
        RemoteRig rig;
        // The package is still served, but its descriptor answers 404 with the code that means "no
        // package", and this sends the source to the legacy surface.
        rig.script(test::storePackage(QStringLiteral("s1"), 1), QStringLiteral("publication_package_not_found"));
        const reader::ReaderBookSnapshot book = rig.load();
        QCOMPARE(book.title, QStringLiteral("Legacy"));
        QCOMPARE(book.chapters.size(), std::size_t(1));
        // A legacy unit has no id of its own here, so the chapter's is made from the work's id and
        // the unit's order: w9 and 1 give w9:1.
        QCOMPARE(book.chapters[0].id, QStringLiteral("w9:1"));
        QCOMPARE(book.revisionLabel, std::optional(reader::ReaderCopy::revisionLabel(4)));
        QCOMPARE(book.commentTarget->revisionId, QStringLiteral("r9"));
        // The legacy route writes nothing to the package store, so it leaves no offline copy
        // there.
        QVERIFY(rig.files->files.isEmpty());
    }

    void anUnknownItemIsNotHiddenByTheCache() {
        RemoteRig rig;
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 1);
        rig.script(package);
        // Fills the cache, so that the second load has a copy it could wrongly fall back to.
        rig.load();
        // Scripting again takes over the descriptor route. The status is 404 as for a missing
        // package, but the code differs: this one must reach the caller as an error, with neither
        // the cached copy nor the legacy surface in its place.
        rig.script(package, QStringLiteral("store_item_not_found"));
        try {
            rig.load();
            QFAIL("no failure");
        } catch (const social::SocialApiException& error) {
            QCOMPARE(error.code(), std::optional<QString>(QStringLiteral("store_item_not_found")));
        }
    }

    void theDemoWorkReadsThroughTheLegacyPath() {
        RemoteRig rig(true);
        // The client is closed before anything is read, so the demo work has to come from the
        // repository's mock mode without any network.
        rig.client->close();
        reader::RemoteStoreReaderContentSource source(rig.store, QStringLiteral("store-mock-OnlineStoreGenre.longNovel-0"),
                                                      rig.files, rig.preferences);
        const reader::ReaderBookSnapshot book = test::run(source.loadBook(QString(), QStringLiteral("state")));
        QCOMPARE(book.chapters.size(), std::size_t(5));
        QVERIFY(book.chapters[0].content.contains(QStringLiteral("开场")));
        QCOMPARE(book.revisionLabel, std::optional(reader::ReaderCopy::revisionLabel(1)));
        // Guards against a route that tries the server first and falls back to the demo text only
        // after a failure.
        QVERIFY(rig.server.requests().isEmpty());
    }
};

QUILLORY_TEST_CLASS(RemoteStoreReaderContentSourceTest)
#include "remote_store_reader_content_source_test.moc"
