/*
 * Drives the legacy migration page through its buttons and checkboxes and checks the flow stage,
 * the label texts and the story rows that follow. LocalPageRig puts the page over a coordinator
 * and finds widgets by the end of their object name; a press goes through the page and returns
 * once the coordinator is neither exporting nor importing. The flow state is held by the
 * coordinator, so some tests prepare or import on it directly, or reopen the page, and expect the
 * page to follow. What a preparation is to read, or how it is to fail, has to be set on the rig's
 * gateway before the press that starts it.
 */
#include "test_registry.h"

#include "features/migration/presentation/legacy_migration_page.h"
#include "held_database.h"
#include "legacy_local_migration_rig.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::local_migration::CoordinatorRig;
namespace files_fixtures = quillory::test::legacy_files;

namespace legacy_migration_page_test {

using FlowStage = LegacyMigrationFlowStage;

// The page over the rig's coordinator in a phone-sized window.
struct LocalPageRig : CoordinatorRig {
    LocalPageRig() {
        window.resize(420, 820);
        open();
        window.show();
    }
    // Deleted in the destructor's body, so the page goes while the window and the coordinator of
    // the base are still alive. Deleting it also takes it out of the window's children, so the
    // window does not delete it a second time.
    ~LocalPageRig() { delete page; }
    // A fresh page over the same coordinator, as when the route opens again.
    void open() {
        // On the first call this deletes a null pointer, which does nothing. Later the old page is
        // gone before the new one is built, so two pages of the rig never share the coordinator.
        delete page;
        // The callback captures the rig itself, so a rig has to stay where it was built. The count
        // in pops shows how often the page asked to be left.
        page = new LegacyMigrationPage(
            coordinator, [this] { ++pops; }, &window);
        page->resize(window.size());
        page->show();
    }

    QWidget window;
    LegacyMigrationPage* page = nullptr;
    int pops = 0;

    // Looks for buttons unless told otherwise; panels need find<QWidget> and texts find<QLabel>.
    // Null means that no child has both the name and the type, and the tests use this to tell a
    // control that is left out from one that is merely disabled.
    template <class T = QAbstractButton>
    T* find(const char* suffix) const {
        // Carries out waiting deleteLater calls first. Otherwise a widget of the former stage that
        // is only waiting to be deleted could still be found by its name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<T*>(QStringLiteral("legacy-migration") + QLatin1String(suffix));
    }
    // A missing button counts as not enabled, so a check that a button is disabled also passes
    // when it is absent.
    bool enabled(const char* suffix) const {
        const QAbstractButton* button = find(suffix);
        return button != nullptr && button->isEnabled();
    }
    // Presses a shown, enabled button and waits until the coordinator is at rest.
    bool press(const char* suffix) {
        QAbstractButton* button = find(suffix);
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        // Runs the event loop until the coordinator rests, and gives false if the wait times out.
        // A failed stage is at rest too, so true says only that the step has ended; the test has
        // to look at the stage for the outcome.
        return QTest::qWaitFor([this] { return !busy(); });
    }
    bool busy() const {
        const FlowStage stage = coordinator->state().stage;
        return stage == FlowStage::exportingBackup || stage == FlowStage::importing;
    }
    // Answers with the page's own view and not with the box, so true also shows that ticking the
    // box reached the page.
    bool tick(const char* suffix = "-acknowledgement") {
        auto* box = find<QCheckBox>(suffix);
        if (box == nullptr) return false;
        box->setChecked(true);
        return page->acknowledged();
    }
    QString text(const char* suffix) const {
        const auto* label = find<QLabel>(suffix);
        return label ? label->text() : QString();
    }
};

}  // namespace legacy_migration_page_test

using legacy_migration_page_test::LocalPageRig;
using FlowStage = LegacyMigrationFlowStage;

// The private slots are the tests. A slot ending in _data fills the table for the slot of the same
// name, which then runs once for each row.
class LegacyMigrationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupSummaries_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("pathNamesFile");
        QTest::addColumn<QString>("summary");
        const QString name = QStringLiteral("quillory-legacy-20260105-030405.qnlegacy");
        QTest::newRow("android") << "Download/Quillory" << false << "Download/Quillory/" + name;
        QTest::newRow("ios") << "legacy_migration_exports" << true << "legacy_migration_exports/" + name;
    }
    void backupSummaries() {
        QFETCH(QString, folder);
        QFETCH(bool, pathNamesFile);
        QFETCH(QString, summary);
        // Declared before the rig, so the page is built while English is set and is destroyed
        // before the language scope ends. The same order is kept wherever texts are compared.
        const test::ScopedLanguage english(QStringLiteral("en"));
        LocalPageRig rig;
        // Set before the press, since the press is what makes the backup. Both rows expect folder,
        // slash and file name, whether or not the gateway's path names the file.
        rig.gateway->relativeFolder = folder;
        rig.gateway->pathNamesFile = pathNamesFile;
        QVERIFY(rig.press("-prepare"));
        QCOMPARE(rig.text("-backup-text"),
                 QStringLiteral("Your old data was backed up to ") + summary + u'.');
    }

    // Walks the whole way: prepare, confirm with the tick, import, done. The import button is
    // there before the tick but disabled, and the last press must call the page's callback exactly
    // once.
    void prepareTickAndImport() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LocalPageRig rig;
        QVERIFY(rig.find("-prepare") != nullptr);
        QVERIFY(rig.press("-prepare"));
        QCOMPARE(rig.page->flow().stage, FlowStage::awaitingConfirmation);
        QCOMPARE(rig.text("-plan-text"), QStringLiteral("2 works with 3 chapters are ready to import."));
        QVERIFY(!rig.enabled("-import"));
        QVERIFY(rig.tick());
        QVERIFY(rig.enabled("-import"));
        QVERIFY(rig.press("-import"));
        QCOMPARE(rig.page->flow().stage, FlowStage::completed);
        QCOMPARE(rig.text("-completed-text"),
                 QStringLiteral("2 works with 3 chapters are now in your library."));
        QVERIFY(rig.press("-done"));
        QCOMPARE(rig.pops, 1);
    }

    void blockedWorksOfferNoImport() {
        LocalPageRig rig;
        // Each work in this snapshot is blocked, so there is nothing to confirm. The checkbox and
        // the import button must be missing altogether, hence the null checks in place of
        // enabled(); cancelling remains possible.
        rig.gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::blockedOnlyBooks());
        QVERIFY(rig.press("-prepare"));
        QVERIFY(rig.find<QWidget>("-blocked") != nullptr);
        QVERIFY(rig.find<QCheckBox>("-acknowledgement") == nullptr);
        QVERIFY(rig.find("-import") == nullptr);
        QVERIFY(rig.press("-cancel"));
        QCOMPARE(rig.page->flow().stage, FlowStage::cancelled);
    }

    // Nothing ready and nothing blocked: the import is offered, and the coordinator's refusal changes nothing.
    void anEmptyPlanStaysAsItIs() {
        LocalPageRig rig;
        rig.gateway->snapshot = test::legacy::envelope({});
        QVERIFY(rig.press("-prepare"));
        // A copy, taken before the import is tried. Comparing the whole state later shows that no
        // field changed, where a look at the stage alone would miss, say, a new error code.
        const LegacyMigrationFlowState prepared = rig.page->flow();
        QCOMPARE(prepared.readyWorkCount, 0);
        QVERIFY(rig.tick());
        QVERIFY(rig.press("-import"));
        QCOMPARE(rig.page->flow(), prepared);
        QVERIFY(rig.page->acknowledged());
        QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), 0);
    }

    // With an earlier import the confirmation asks to replace, and the import passes the flag.
    void theReplaceVariant() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        LocalPageRig rig;
        // The earlier import runs on the coordinator, past the page's buttons. The page must
        // follow all the same, since its done button is pressed next.
        rig.confirm(run(rig.coordinator->prepare()));
        QVERIFY(rig.press("-done"));
        run(rig.coordinator->prepare());
        QVERIFY(rig.find<QWidget>("-replace-warning") != nullptr);
        QCOMPARE(rig.find<QCheckBox>("-acknowledgement")->text(),
                 QStringLiteral("I understand that the previously migrated works will be replaced"));
        QCOMPARE(rig.find("-import")->text(), QStringLiteral("Replace and import"));
        QVERIFY(rig.tick());
        QVERIFY(rig.press("-import"));
        // Replaced, not skipped as an earlier import would be without the flag.
        QCOMPARE(rig.page->flow().materializationStatus,
                 std::optional(LegacyImportMaterializationStatus::materialized));
    }

    void aNewStateClearsTheTick() {
        LocalPageRig rig;
        QVERIFY(rig.press("-prepare"));
        QVERIFY(rig.tick());
        // The second preparation ends in the same stage as the first, yet the tick was given for
        // the earlier plan and must not count for the new one. The page's flag, the box and the
        // button are checked one by one, as they could drift apart.
        run(rig.coordinator->prepare());
        QVERIFY(!rig.page->acknowledged());
        QVERIFY(!rig.find<QCheckBox>("-acknowledgement")->isChecked());
        QVERIFY(!rig.enabled("-import"));
        // So does another coordinator.
        QVERIFY(rig.tick());
        // Nothing has been prepared on this coordinator, so the page has to go back to idle when
        // it is given it.
        CoordinatorRig other;
        rig.page->setCoordinator(other.coordinator);
        QVERIFY(!rig.page->acknowledged());
        QCOMPARE(rig.page->flow().stage, FlowStage::idle);
        // The other rig is declared last and therefore destroyed first. The page gets its own
        // coordinator back before that, so it is not left with one that is gone.
        rig.page->setCoordinator(rig.coordinator);
    }

    void aFailedImportIsRetriedOrCancelled() {
        LocalPageRig rig;
        // Done before the preparation, which still succeeds; it is the import that fails on it.
        const QString characterId = rig.occupyFirstCharacterId();
        QVERIFY(rig.press("-prepare"));
        QVERIFY(rig.tick());
        QVERIFY(rig.press("-import"));
        QCOMPARE(rig.page->flow().stage, FlowStage::failed);
        QVERIFY(rig.find<QLabel>("-error-code") != nullptr);
        // Trying a failed import again needs a tick of its own: the first one, under another name,
        // does not enable the retry.
        QVERIFY(!rig.enabled("-retry"));
        QVERIFY(rig.tick("-retry-acknowledgement"));
        QVERIFY(rig.enabled("-retry"));
        QVERIFY(rig.press("-cancel"));
        QCOMPARE(rig.page->flow().stage, FlowStage::cancelled);
        // Cancelling after a failure still shows where the backup is and offers a new start.
        QVERIFY(rig.find<QWidget>("-backup") != nullptr);
        QVERIFY(rig.find("-restart") != nullptr);
        Q_UNUSED(characterId);
    }

    void aFailedPreparationIsRetried() {
        LocalPageRig rig;
        rig.gateway->captureFailure = [] {
            throw LegacyMigrationExportException(QStringLiteral("no storage"));
        };
        QVERIFY(rig.press("-prepare"));
        QCOMPARE(rig.page->flow().lastErrorCode, std::optional<QString>("backup_export_failed"));
        // A failed preparation has no plan to agree to, so its retry asks for no tick, unlike that
        // of a failed import.
        QVERIFY(rig.find<QCheckBox>("-retry-acknowledgement") == nullptr);
        // With the failure cleared the retry runs the preparation again and reaches the
        // confirmation.
        rig.gateway->captureFailure = nullptr;
        QVERIFY(rig.press("-retry"));
        QCOMPARE(rig.page->flow().stage, FlowStage::awaitingConfirmation);
    }

    void reopeningShowsTheHeldConfirmation() {
        LocalPageRig rig;
        QVERIFY(rig.press("-prepare"));
        // Taken from the first page and compared with what the second one shows. The new page must
        // pick up the stage from the coordinator instead of starting at idle; the tick is then
        // given anew.
        const LegacyMigrationFlowState held = rig.page->flow();
        rig.open();
        QCOMPARE(rig.page->flow(), held);
        QVERIFY(rig.find("-import") != nullptr);
        QVERIFY(rig.tick());
        QVERIFY(rig.press("-import"));
        rig.open();
        QCOMPARE(rig.page->flow().stage, FlowStage::completed);
        QVERIFY(rig.find("-done") != nullptr);
    }

    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    // The seven stage cards and the confirmation's variants, for a person to look at.
    void pictures() {
        QFETCH(QString, language);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        // The checks inside return from this lambda only. A failed picture is recorded as a
        // failure, but the test goes on to the next one.
        const auto shot = [&language](LocalPageRig& rig, const QString& name) {
            // Old widgets are removed and waiting events handled first, so the picture shows the
            // new stage alone and laid out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            QVERIFY(!test::saveProductScreenshot(
                         rig.window, QStringLiteral("migration/legacy-migration-") + name + u'-' + language)
                         .isEmpty());
            // The one thing about the pictures that is judged without a person: any button
            // reported as illegible fails the test, with the list as its message.
            const QStringList illegible = test::illegibleButtons(rig.window);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        {
            LocalPageRig rig;
            shot(rig, QStringLiteral("idle"));
            // The latch stops the capture halfway, so the exporting stage lasts long enough for
            // its picture. The button is clicked directly because press() would wait for a rest
            // that cannot come before the release.
            rig.gateway->holdCapture = std::make_shared<test::Latch>();
            rig.find("-prepare")->click();
            QTRY_COMPARE(rig.page->flow().stage, FlowStage::exportingBackup);
            shot(rig, QStringLiteral("preparing"));
            rig.gateway->holdCapture->release();
            QTRY_COMPARE(rig.page->flow().stage, FlowStage::awaitingConfirmation);
            // Dropped only when the capture is through, so the later preparations of this rig run
            // with no latch set.
            rig.gateway->holdCapture.reset();
            QVERIFY(rig.tick());
            shot(rig, QStringLiteral("confirmation"));
            {
                // While this object lives the import cannot get past the database and stays in its
                // importing stage. The end of the block lets it finish, which is why completion is
                // awaited outside.
                test::HeldDatabase held(*rig.db);
                rig.find("-import")->click();
                QTRY_COMPARE(rig.page->flow().stage, FlowStage::importing);
                shot(rig, QStringLiteral("importing"));
            }
            QTRY_COMPARE(rig.page->flow().stage, FlowStage::completed);
            shot(rig, QStringLiteral("completed"));
            // The import just completed makes this second preparation the replacing variant, so
            // one rig gives both confirmation pictures.
            run(rig.coordinator->prepare());
            shot(rig, QStringLiteral("confirmation-replace"));
            QVERIFY(rig.press("-cancel"));
            shot(rig, QStringLiteral("cancelled"));
            rig.gateway->captureFailure = [] {
                throw LegacyMigrationExportException(QStringLiteral("no storage"));
            };
            QVERIFY(rig.press("-restart"));
            shot(rig, QStringLiteral("failed-preparation"));
        }
        {
            // A new rig, since the occupied id has to be in place before the first import.
            LocalPageRig rig;
            rig.occupyFirstCharacterId();
            QVERIFY(rig.press("-prepare"));
            QVERIFY(rig.tick());
            QVERIFY(rig.press("-import"));
            QVERIFY(rig.tick("-retry-acknowledgement"));
            shot(rig, QStringLiteral("failed-import"));
        }
        {
            LocalPageRig rig;
            rig.gateway->snapshot = files_fixtures::envelopeOf(files_fixtures::blockedOnlyBooks());
            QVERIFY(rig.press("-prepare"));
            shot(rig, QStringLiteral("confirmation-blocked"));
        }
    }
};

QUILLORY_TEST_CLASS(LegacyMigrationPageTest)
#include "legacy_migration_page_test.moc"
