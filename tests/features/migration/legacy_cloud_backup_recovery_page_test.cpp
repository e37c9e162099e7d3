/*
 * Runs the recovery page against a fake server and checks the stage, error code, texts and
 * navigation it ends up with. A test first queues the server's answers for the source list, the
 * file listing and the downloads, then opens the page and presses its buttons by object name
 * suffix. Each press waits until the page has left its loading and importing stages, so the checks
 * that follow read a settled page. Pages and their prepared batches meet in one shared
 * coordinator, which the rig keeps alive after a page is deleted. Each test builds its own rig, so
 * no server script or database state carries over to the next.
 */
#include "test_registry.h"
#include "fake_quillory_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "features/migration/presentation/legacy_cloud_backup_recovery_page.h"
#include "features/migration/presentation/legacy_cloud_recovery_audit_model.h"
#include "legacy_file_fixtures.h"
#include "legacy_import_plans.h"
#include "legacy_import_workspace.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTreeView>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::FakeQuilloryServer;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;
using RecoveryStage = LegacyCloudBackupRecoveryPage::Stage;

namespace legacy_recovery_test {

using namespace quillory::test::legacy_files;

const QString kRecoveryGet = QStringLiteral("GET");
const QString kSources = QStringLiteral("/migration/ambrel/cloud-backups/sources");
// This path is also the start of kSources, so matching on it as a prefix catches the source
// request too; downloads() has to leave that one out.
const QString kBackups = QStringLiteral("/migration/ambrel/cloud-backups");

// The section count becomes the chapter count of the work, and the closing 2 and 1 show up in the
// audit as "characters 2/2 · relationships 1/1". Different ids stand for different works.
QByteArray qdocBytes(const char* id, int sections = 2) {
    return fixtures::legacyBookQdoc(book(id, sections, false, 2, 1));
}

// Builds one page of the file listing with ids counted from first: listing(200, 200, "c2") holds
// f200 to f399 and points on to c2. Without a next cursor the key is left out altogether, which
// marks the last page. Starting from array() keeps a page of no files an empty list.
json::Json listing(int first, int count, const std::optional<QString>& next) {
    json::Json items = json::Json::array();
    for (int i = first; i < first + count; ++i) {
        const std::string id = "f" + std::to_string(i);
        items.push_back({{"id", id}, {"name", id + ".qdoc"}, {"source", "s1"}});
    }
    json::Json page{{"items", items}};
    if (next) page["nextCursor"] = json::toUtf8(*next);
    return page;
}

// The page is a child of window and calls back into moves, so it has to go before the members it
// uses. The destructor deletes it first, and a test that closes the page itself must set the
// pointer to null or it would be deleted twice.
struct RecoveryRig : Workspace {
    RecoveryRig() {
        // Both callbacks read the rig at the moment they are called, so a test may reset token
        // after construction and still be signed out when it loads. They are set before the
        // repository is built from the bridge.
        bridge.apiBaseUrl = [this] { return server.apiBaseUrl(); };
        bridge.accessToken = [this] { return token; };
        repository = std::make_shared<LegacyCloudBackupRepository>(bridge);
        window.resize(720, 900);
        window.show();
    }
    ~RecoveryRig() { delete page; }

    // Replaces an earlier page, if there is one. Navigation goes nowhere here: it is written to
    // moves as "pop" or "push <name>", in the order it happened.
    void open() {
        delete page;
        LegacyCloudBackupRecoveryNavigation navigation;
        navigation.pop = [this] { moves << QStringLiteral("pop"); };
        navigation.pushNamed = [this](const QString& name) { moves << QStringLiteral("push ") + name; };
        page = new LegacyCloudBackupRecoveryPage(repository, batch, std::move(navigation), &window);
        // No layout manages the page, so it takes the window's size by hand, and a child added to
        // a window already on screen stays hidden until it is shown.
        page->resize(window.size());
        page->show();
    }
    // One source and the files f<first>… on one page, each served by its bytes.
    void serve(const QList<QByteArray>& files) {
        server.enqueue(
            kRecoveryGet, kSources,
            FakeQuilloryServer::answerJson(200, json::Json{{"sources", {{{"id", "s1"}, {"label", "Old"}}}}}));
        server.enqueue(kRecoveryGet, kBackups,
                       FakeQuilloryServer::answerJson(200, listing(0, int(files.size()), std::nullopt)));
        serveDownloads(files);
    }
    // An empty entry answers 500.
    void serveDownloads(const QList<QByteArray>& files) {
        // The index is read from the last part of the path: ".../f3" gives "f3", then "3", then
        // files[3]. An index past the end gets "{}", a download that succeeds but holds nothing to
        // import, while an empty entry inside the list becomes the 500. The list is captured by
        // value because the handler runs long after this call has returned.
        server.servePrefix(
            kRecoveryGet, kBackups + u'/', [files](const FakeQuilloryServer::Request& request) {
                const int index = request.path.section(u'/', -1).mid(1).toInt();
                const QByteArray bytes = files.value(index, QByteArrayLiteral("{}"));
                return bytes.isEmpty()
                           ? FakeQuilloryServer::answerJson(500, json::Json{{"error", "download_broken"}})
                           : FakeQuilloryServer::answer(200, bytes);
            });
    }
    // Gives null when the current stage shows no such widget or when it is of another class, and
    // tests use that to check that a button is absent. A page must be open.
    template <class T = QAbstractButton>
    T* find(const QString& suffix) const {
        return page->findChild<T*>(QStringLiteral("legacy-cloud-recovery") + suffix);
    }
    // A missing label reads as empty text, so a comparison with an expected text fails cleanly
    // instead of reading through null.
    QString text(const QString& suffix) const {
        const auto* label = find<QLabel>(suffix);
        return label ? label->text() : QString();
    }
    bool busy() const {
        return page->stage() == RecoveryStage::loading || page->stage() == RecoveryStage::importing;
    }
    // False means the button is missing, disabled, or the page was still busy after 30 seconds.
    // The wait tests its condition straight away, so it counts on the click having changed the
    // stage before returning; a button that starts no work, such as "-manual", returns at once.
    bool press(const QString& suffix) {
        QAbstractButton* button = find(suffix);
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        return QTest::qWaitFor([this] { return !busy(); }, 30000);
    }
    // True says just that the page has settled, in whatever stage, including failed. The stage has
    // to be checked afterwards.
    bool load() {
        open();
        return press(QStringLiteral("-start"));
    }
    // Counts requests rather than successes, so a download answered with an error is included.
    int downloads() const {
        int count = 0;
        for (const FakeQuilloryServer::Request& request : server.requests()) {
            if (request.path.startsWith(kBackups + u'/') && request.path != kSources) ++count;
        }
        return count;
    }

    FakeQuilloryServer server;
    std::optional<QString> token = QStringLiteral("t1");
    LegacyBridgeServices bridge;
    std::shared_ptr<LegacyCloudBackupRepository> repository;
    LegacyFileMigrationFactories factories = legacyFileMigrationFactories(db, files, clock);
    // Built from factories, which therefore has to be declared above it. The page shares this
    // coordinator, and the rig's own reference lets a test ask about the prepared batch once the
    // page is gone.
    std::shared_ptr<LegacyQdocCloudBatchMigrationCoordinator> batch =
        std::make_shared<LegacyQdocCloudBatchMigrationCoordinator>(
            std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(factories));
    QStringList moves;
    QWidget window;
    LegacyCloudBackupRecoveryPage* page = nullptr;
};

}  // namespace legacy_recovery_test

using namespace legacy_recovery_test;

class LegacyCloudBackupRecoveryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingToRecoverIsUnavailable_data() {
        QTest::addColumn<bool>("sources");
        QTest::newRow("no sources") << false;
        QTest::newRow("sources without files") << true;
    }
    // Two ways to have nothing: no source at all, or a source whose listing is empty. Both end as
    // unavailable and not as failed, and the manual file import is still offered.
    void nothingToRecoverIsUnavailable() {
        QFETCH(bool, sources);
        RecoveryRig rig;
        rig.server.enqueue(kRecoveryGet, kSources,
                           FakeQuilloryServer::answerJson(
                               200, json::Json{{"sources", sources ? json::Json{{{"id", "s"}, {"label", "L"}}}
                                                                   : json::Json::array()}}));
        // Queued for both rows, but without sources the page has no reason to ask for files, so
        // the request count below is 0 there and 1 in the other row.
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(0, 0, std::nullopt)));
        QVERIFY(rig.load());
        QCOMPARE(rig.page->stage(), RecoveryStage::unavailable);
        QCOMPARE(rig.server.requestsTo(kRecoveryGet, kBackups).size(), sources ? 1 : 0);
        QVERIFY(rig.press(QStringLiteral("-manual")));
        QCOMPARE(rig.moves, QStringList{QStringLiteral("push legacy-cloud-file-migration")});
    }

    // The first two pages bring 200 files each, so a last page of 100 makes exactly 500 and one of
    // 101 makes 501.
    void atMost500Files_data() {
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("500") << 100 << true;
        QTest::newRow("501") << 101 << false;
    }
    void atMost500Files() {
        QFETCH(int, last);
        QFETCH(bool, accepted);
        RecoveryRig rig;
        rig.server.enqueue(
            kRecoveryGet, kSources,
            FakeQuilloryServer::answerJson(200, json::Json{{"sources", {{{"id", "s1"}, {"label", "Old"}}}}}));
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(0, 200, QStringLiteral("c1"))));
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(200, 200, QStringLiteral("c2"))));
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(400, last, std::nullopt)));
        // With no bytes listed, every file is answered with "{}". That is enough here, since the
        // limit concerns the number of files and a preview appears even when none can be imported.
        rig.serveDownloads({});
        QVERIFY(rig.load());
        const QList<FakeQuilloryServer::Request> pages = rig.server.requestsTo(kRecoveryGet, kBackups);
        // Also guards the index below, because a failed comparison leaves the test at once. All
        // three pages are read even in the refused case: after two there are 400 files, still
        // under the limit.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[1].query, QStringLiteral("cursor=c1"));
        if (accepted) {
            QCOMPARE(rig.page->stage(), RecoveryStage::preview);
            QCOMPARE(rig.downloads(), 500);
        } else {
            QCOMPARE(rig.page->stage(), RecoveryStage::failed);
            QCOMPARE(rig.page->errorCode(),
                     std::optional<QString>(QStringLiteral("legacy_cloud_backup_too_many_files")));
            // The refusal comes before the first download, so too long a listing costs no file
            // transfers.
            QCOMPARE(rig.downloads(), 0);
        }
    }

    void downloadFailuresAreLinesOfThePreview() {
        // The checks below compare whole English sentences, so the language is fixed for this
        // test.
        const test::ScopedLanguage english(QStringLiteral("en"));
        RecoveryRig rig;
        // Two good files around two bad ones. The second is answered with a 500 that carries its
        // own code; the third arrives with status 200, but its byte 0xff cannot occur in UTF-8, so
        // it counts as a failed download with the general code.
        rig.serve({qdocBytes("b1"), QByteArray(), QByteArray("{\"k\":\"\xff\"}"), qdocBytes("b2")});
        QVERIFY(rig.load());
        QCOMPARE(rig.page->stage(), RecoveryStage::preview);
        QCOMPARE(rig.text(QStringLiteral("-plan")),
                 QStringLiteral("2 files, 2 works: 2 ready, 0 blocked, 2 failed to download"));
        // Files that arrived come first and failed ones after them, which puts f3 ahead of f1 and
        // f2.
        QCOMPARE(rig.text(QStringLiteral("-files")),
                 QStringLiteral("• f0.qdoc\n• f3.qdoc\n• f1.qdoc (download_broken)\n"
                                "• f2.qdoc (unexpected_cloud_backup_recovery_failure)"));
    }

    // One good file is enough for a preview, but with none the whole load fails under a code of
    // its own instead of showing the code of a single file.
    void everyDownloadFailing() {
        RecoveryRig rig;
        rig.serve({QByteArray(), QByteArray()});
        QVERIFY(rig.load());
        QCOMPARE(rig.page->stage(), RecoveryStage::failed);
        QCOMPARE(rig.page->errorCode(),
                 std::optional<QString>(QStringLiteral("legacy_cloud_backup_all_files_failed")));
        QVERIFY(rig.find(QStringLiteral("-retry")) != nullptr &&
                rig.find(QStringLiteral("-manual")) != nullptr);
    }

    void failuresWithoutTheServer_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("code");
        QTest::newRow("signed out") << false << "auth_required";
        QTest::newRow("no connection") << true << "unexpected_cloud_backup_recovery_failure";
    }
    void failuresWithoutTheServer() {
        QFETCH(bool, signedIn);
        QFETCH(QString, code);
        RecoveryRig rig;
        if (!signedIn) rig.token.reset();
        // Queued in both rows. The signed-out row still reports auth_required, so the missing
        // token decides the outcome and not the dropped connection.
        rig.server.enqueue(kRecoveryGet, kSources, FakeQuilloryServer::dropped());
        QVERIFY(rig.load());
        QCOMPARE(rig.page->stage(), RecoveryStage::failed);
        QCOMPARE(rig.page->errorCode(), std::optional<QString>(code));
        QVERIFY(rig.find(QStringLiteral("-manual")) != nullptr);
    }

    // Unlike failed downloads, these files did arrive, so the page stays in its preview. It shows
    // the "-none" label and leaves the import button out altogether, where it would otherwise be
    // present but disabled.
    void everyFileBlocked() {
        RecoveryRig rig;
        rig.serve({blockedQdoc(), QByteArray("{}")});
        QVERIFY(rig.load());
        QCOMPARE(rig.page->stage(), RecoveryStage::preview);
        QVERIFY(rig.find<QLabel>(QStringLiteral("-none")) != nullptr);
        QVERIFY(rig.find(QStringLiteral("-import")) == nullptr);
        QVERIFY(rig.find(QStringLiteral("-reload")) != nullptr &&
                rig.find(QStringLiteral("-manual")) != nullptr);
    }

    // Covers three outcomes in one import: f0 is recovered with a warning about its people, f1 is
    // recovered, and f2 is blocked. That gives "2 files recovered; 1 not imported.", so a file
    // with a warning still counts as recovered.
    void theImportCountsEveryFile() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        RecoveryRig rig;
        const QByteArray warned = qdocBytes("b1");
        rig.serve({warned, qdocBytes("b2"), blockedQdoc()});
        QVERIFY(rig.load());
        // One of the author's ideas holds the first file's first character id.
        run(rig.materializer.materialize(quillory::test::legacy_plans::threeWorkPlan()));
        // Decoding and planning the same bytes as the download gives the very id the import is
        // going to ask for, so the collision does not depend on an id written into the test.
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(warned);
        const QString characterId = LegacyPeoplePreflightPlanner()
                                        .build(decoded.payload(), decoded.source())
                                        .works()
                                        .front()
                                        .characters.front()
                                        .targetCharacterId;
        // This happens after the preview was made, so the clash first shows during the import.
        // Ordering by id makes the chosen idea the same in each run.
        run(rig.db->execute(
            QStringLiteral("UPDATE story_blocks SET id = ? WHERE id = (SELECT id FROM story_blocks WHERE "
                           "kind = 'idea' ORDER BY id LIMIT 1)"),
            database::sqlArgs(characterId)));
        auto* importButton = rig.find(QStringLiteral("-import"));
        QVERIFY(!importButton->isEnabled());
        // Ticking the box is what enables the import button; without it press() would return
        // false.
        rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->setChecked(true);
        QVERIFY(rig.press(QStringLiteral("-import")));
        QCOMPARE(rig.page->stage(), RecoveryStage::completed);
        QCOMPARE(rig.text(QStringLiteral("-message")), QStringLiteral("2 files recovered; 1 not imported."));
        QVERIFY(!rig.text(QStringLiteral("-people-warning")).isEmpty());
        const QString results = rig.text(QStringLiteral("-results"));
        QVERIFY2(
            results.startsWith(u"• f0.qdoc: ") && results.contains(u"(legacy_people_target_id_collision)"),
            qPrintable(results));
        QVERIFY2(
            results.contains(u"• f2.qdoc: ") && results.contains(u"(cloud_file_plan_contains_blocked_works)"),
            qPrintable(results));
        QVERIFY(rig.press(QStringLiteral("-done")));
        QCOMPARE(rig.moves, QStringList{QStringLiteral("pop")});
    }

    // Confirming applies to the preview on screen, so a fresh preview has to be confirmed anew.
    void aReloadClearsTheTick() {
        RecoveryRig rig;
        rig.serve({qdocBytes("b1")});
        // serve() queued one source answer and one listing, both used up by the first load; the
        // reload needs a second pair. The download handler matches by prefix and goes on
        // answering.
        rig.server.enqueue(
            kRecoveryGet, kSources,
            FakeQuilloryServer::answerJson(200, json::Json{{"sources", {{{"id", "s1"}, {"label", "Old"}}}}}));
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(0, 1, std::nullopt)));
        QVERIFY(rig.load());
        rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->setChecked(true);
        QVERIFY(rig.press(QStringLiteral("-reload")));
        QCOMPARE(rig.page->stage(), RecoveryStage::preview);
        // The box is looked up again after the reload, so the check holds whether the page keeps
        // the widget or builds a new one.
        QVERIFY(!rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->isChecked());
        QVERIFY(!rig.find(QStringLiteral("-import"))->isEnabled());
    }

    void closingDropsTheAnswerAndThePreparedBatch() {
        RecoveryRig rig;
        rig.serve({qdocBytes("b1")});
        QVERIFY(rig.load());
        QVERIFY(rig.batch->holdsPreparedBatch());
        delete rig.page;
        // The rig's destructor deletes this pointer too, so it must not keep the old address.
        rig.page = nullptr;
        QVERIFY(!rig.batch->holdsPreparedBatch());

        // Closed while a download is on its way: nothing of it is prepared.
        rig.server.enqueue(
            kRecoveryGet, kSources,
            FakeQuilloryServer::answerJson(200, json::Json{{"sources", {{{"id", "s1"}, {"label", "Old"}}}}}));
        rig.server.enqueue(kRecoveryGet, kBackups,
                           FakeQuilloryServer::answerJson(200, listing(7, 1, std::nullopt)));
        // The file is f7, so the held answer has a path of its own, apart from the f0 loaded
        // before.
        rig.server.enqueue(kRecoveryGet, kBackups + QStringLiteral("/f7"),
                           FakeQuilloryServer::held(FakeQuilloryServer::answer(200, qdocBytes("b2"))));
        rig.open();
        // Clicked directly because press() would wait for the loading stage to end, and it cannot
        // end while the answer is held.
        rig.find(QStringLiteral("-start"))->click();
        // Waiting for the request to arrive makes sure the page is deleted in the middle of the
        // download and not before it began.
        QVERIFY(rig.server.waitForRequests(kRecoveryGet, kBackups + QStringLiteral("/f7"), 1));
        delete rig.page;
        rig.page = nullptr;
        rig.server.releaseHeld();
        // The wait runs the event loop, which gives the late answer its chance to reach anything
        // still listening before the batch is checked.
        QTRY_COMPARE(rig.server.heldCount(), 0);
        QVERIFY(!rig.batch->holdsPreparedBatch());
    }

    void theAuditIsATree() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        RecoveryRig rig;
        rig.serve({qdocBytes("b1", 3), blockedQdoc()});
        QVERIFY(rig.load());
        const auto* model = rig.page->auditModel();
        // Checks the model's structure, such as parents and indexes, and reports a breach as a
        // failure of this test. It takes a pointer to a non-const model, hence the cast.
        QAbstractItemModelTester tester(const_cast<LegacyCloudRecoveryAuditModel*>(model),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->rowCount(model->index(0, 0)), 3);
        // The fixture's sections keep their text under "content", which the backup's count leaves out.
        QCOMPARE(model->index(0, 0).data(LegacyCloudRecoveryAuditModel::kSubtitleRole).toString(),
                 QStringLiteral("3 chapters · 0 → 120 words · characters 2/2 · relationships 1/1"));
        // A chapter is a child row of its work. Each of the three has 40 words after import, which
        // adds up to the 120 in the work's own line.
        QCOMPARE(model->index(0, 0, model->index(0, 0))
                     .data(LegacyCloudRecoveryAuditModel::kSubtitleRole)
                     .toString(),
                 QStringLiteral("1 topic · 0 words in the backup, 40 after import"));
        // The blocked work: its hint, then its chapters.
        QVERIFY(model->rowCount(model->index(1, 0)) >= 1);
    }

    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void pictures() {
        QFETCH(QString, language);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        // The checks inside return from the lambda and not from the test, so a failed picture is
        // recorded and the later ones are still taken. Pending events are processed first so that
        // layout and painting have caught up with the stage. A name comes out as
        // "migration/legacy-cloud-recovery-idle-en".
        const auto shot = [&language](RecoveryRig& rig, const QString& name) {
            QCoreApplication::processEvents();
            QVERIFY(
                !test::saveProductScreenshot(
                     rig.window, QStringLiteral("migration/legacy-cloud-recovery-") + name + u'-' + language)
                     .isEmpty());
            const QStringList illegible = test::illegibleButtons(rig.window);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        {
            RecoveryRig rig;
            rig.serve({qdocBytes("b1", 3), blockedQdoc()});
            // Opened and started in two steps, since load() would leave no moment to picture the
            // page before its start.
            rig.open();
            shot(rig, QStringLiteral("idle"));
            QVERIFY(rig.press(QStringLiteral("-start")));
            auto* tree = rig.find<QTreeView>(QStringLiteral("-audits"));
            tree->expandAll();
            rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->setChecked(true);
            shot(rig, QStringLiteral("preview"));
            QVERIFY(rig.press(QStringLiteral("-import")));
            shot(rig, QStringLiteral("completed"));
        }
        {
            RecoveryRig rig;
            rig.server.enqueue(
                kRecoveryGet, kSources,
                FakeQuilloryServer::answerJson(200, json::Json{{"sources", json::Json::array()}}));
            QVERIFY(rig.load());
            shot(rig, QStringLiteral("unavailable"));
        }
        {
            RecoveryRig rig;
            // No answers are queued here: without a token the load ends as failed, which is the
            // stage wanted for the picture.
            rig.token.reset();
            QVERIFY(rig.load());
            shot(rig, QStringLiteral("failed"));
        }
    }
};

QUILLORY_TEST_CLASS(LegacyCloudBackupRecoveryPageTest)
#include "legacy_cloud_backup_recovery_page_test.moc"
