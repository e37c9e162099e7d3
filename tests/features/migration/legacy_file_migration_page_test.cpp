/*
 * Drives the two import pages through their real widgets: pick a file, tick the acknowledgement,
 * import, then read the stage, message and codes the page shows. PageRig puts a page over real
 * coordinators and a test workspace, while the file dialogs are scripted through a queue of paths.
 * An answer has to be queued before the button that opens the dialog is pressed, since press()
 * waits until the page has left its busy stages. Widgets are found by object name, so a missing
 * widget is how a test sees that a stage does not offer an action.
 */
#include "test_registry.h"

#include "features/migration/application/legacy_archive_file_migration_coordinator.h"
#include "features/migration/application/legacy_qdoc_cloud_file_migration_coordinator.h"
#include "features/migration/data/legacy_people_receipt.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "features/migration/presentation/legacy_file_failure_presentation.h"
#include "features/migration/presentation/legacy_file_migration_pages.h"
#include "l10n/localized_text.h"
#include "legacy_file_fixtures.h"
#include "legacy_import_workspace.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shell/app_file_picker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <deque>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;
using namespace quillory::test::legacy_files;
using Stage = LegacyFileMigrationPage::Stage;

namespace legacy_file_page_test {

// Answers each dialog with the next path; an empty one cancels.
class ScriptedDialogs final : public app::FileDialogs {
public:
    // Records the request even when the answer is a cancel, so tests can count how often the
    // dialog opened and look at its filters. With an empty queue it cancels as well.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        requests.push_back(request);
        std::optional<QStringList> answer;
        if (!answers.empty()) {
            const QString path = answers.front();
            answers.pop_front();
            if (!path.isEmpty()) answer = QStringList{path};
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    std::deque<QString> answers;
    std::vector<app::FileDialogRequest> requests;
};

// The base builds the database, files and clock first, and the members below come up in
// declaration order before the constructor body runs. That is why open() can already use the
// factories and the picker there.
struct PageRig : Workspace {
    explicit PageRig(bool archive) : archive(archive) {
        window.resize(720, 560);
        open();
        window.show();
    }
    // A fresh page over fresh coordinators, as when the route opens again.
    void open() {
        // Deletes the old page first, which does nothing on the first call, when page is null. The
        // workspace and window stay, so the new page meets whatever was imported before; pops is
        // not reset either.
        delete page;
        auto pop = [this] { ++pops; };
        if (archive) {
            page = new LegacyArchiveFileMigrationPage(std::make_shared<LegacyArchiveFileMigrationCoordinator>(factories),
                                                      picker, pop, &window);
        } else {
            page = new LegacyQdocCloudFileMigrationPage(
                std::make_shared<LegacyQdocCloudFileMigrationCoordinator>(factories), picker, pop, &window);
        }
        page->resize(window.size());
        page->show();
    }
    // Takes the page down while the picker, factories and window still exist. Deleting it also
    // removes it from the window's children, so the window does not delete it a second time.
    ~PageRig() { delete page; }

    bool archive;
    QWidget window;
    LegacyFileMigrationFactories factories = legacyFileMigrationFactories(db, files, clock);
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<app::AppFilePicker> picker = std::make_shared<app::AppFilePicker>(dialogs);
    LegacyFileMigrationPage* page = nullptr;
    int pops = 0;

    // Start of the object names, as in legacy-cloud-file-import; textPrefix below is the matching
    // start of the text keys, as in migrationCloudFileAlreadyImported.
    QString prefix() const { return archive ? QStringLiteral("legacy-archive-file") : QStringLiteral("legacy-cloud-file"); }
    QString textPrefix() const { return archive ? QStringLiteral("migrationArchiveFile") : QStringLiteral("migrationCloudFile"); }
    // The archive name is in capitals while the dialog's filter is lower case, so the archive rows
    // also check that the page accepts the extension in capitals.
    QString fixtureName() const { return archive ? QStringLiteral("BOOK.QNLEGACY") : QStringLiteral("book.qdoc"); }
    QByteArray fixture() const { return archive ? twoWorkArchive() : firstWorkQdoc(); }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = this->path + QStringLiteral("/picked/") + name;
        writeFile(path, bytes);
        return path;
    }
    // Null when the page has no child of that name and type. Tests read this as the action not
    // being offered, so a renamed object turns a presence check into a failure but lets an absence
    // check pass.
    template <class T = QAbstractButton>
    T* find(const QString& suffix) const {
        return page->findChild<T*>(prefix() + suffix);
    }
    QString message() const {
        const auto* label = find<QLabel>(QStringLiteral("-message"));
        return label ? label->text() : QString();
    }
    // Presses a button and waits until the page leaves its busy stages.
    bool press(const QString& suffix) {
        // A missing or disabled button gives false instead of a click, so QVERIFY around press()
        // also checks that the action was available. The wait runs the event loop; on its timeout
        // the result is false too. It fits actions that end outside the two busy stages, -done
        // among them.
        QAbstractButton* button = find(suffix);
        if (button == nullptr || !button->isEnabled()) return false;
        button->click();
        return QTest::qWaitFor([this] { return page->stage() != Stage::selecting && page->stage() != Stage::importing; });
    }
    // Picks a file with the given name and content, from whichever stage offers a pick.
    bool pick(const QString& name, const QByteArray& bytes) {
        // The path is queued before the press because the dialog takes it during the click or the
        // wait. Of the three buttons the first one present is used; the idle, preview and failed
        // stages offer -select, -choose-another and -retry in that order. With none present the
        // path stays in the queue.
        dialogs->answers.push_back(file(name, bytes));
        for (const char* suffix : {"-select", "-choose-another", "-retry"}) {
            if (find(QLatin1String(suffix)) != nullptr) return press(QLatin1String(suffix));
        }
        return false;
    }
    bool tick() {
        auto* box = find<QCheckBox>(QStringLiteral("-acknowledge"));
        if (box == nullptr) return false;
        box->setChecked(true);
        return true;
    }
    // An idea block of the author's own work holds the id of a character to import.
    void occupyFirstCharacterId() {
        // Planning the people of the one-work document gives the id the later import will want.
        // The same id serves the archive page, whose import then meets the same collision.
        run(materializer.materialize(quillory::test::legacy_plans::threeWorkPlan()));
        const LegacySnapshotExtraction decoded = LegacyQdocCloudFileDecoder().decode(firstWorkQdoc());
        const QString characterId =
            LegacyPeoplePreflightPlanner().build(decoded.payload(), decoded.source()).works().front().characters.front().targetCharacterId;
        run(db->execute(QStringLiteral("UPDATE story_blocks SET id = ? WHERE id = (SELECT id FROM story_blocks WHERE "
                                       "kind = 'idea' ORDER BY id LIMIT 1)"),
                        database::sqlArgs(characterId)));
    }
    qint64 count(const QString& sql) { return std::get<qint64>(run(db->select(sql)).rows.front().front()); }
    // The file imported through another coordinator, as another window would.
    void importElsewhere(const QByteArray& bytes) {
        // A coordinator of its own keeps its own plan, so the plan waiting behind the page stays
        // as it is while the works arrive. The two prepare calls take name and bytes in opposite
        // order.
        if (archive) {
            LegacyArchiveFileMigrationCoordinator other(factories);
            const LegacyArchiveFileMigrationPreview preview = run(other.prepare(bytes, QStringLiteral("other")));
            run(other.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId));
        } else {
            LegacyQdocCloudFileMigrationCoordinator other(factories);
            const LegacyQdocCloudFileMigrationPreview preview = run(other.prepare(QStringLiteral("other"), bytes));
            run(other.importAfterExplicitConfirmation(preview.fingerprint, preview.previewId));
        }
    }
};

}  // namespace legacy_file_page_test

using namespace legacy_file_page_test;

class LegacyFileMigrationPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickTickAndImport_data();
    void pickTickAndImport();
    void refusedFiles_data();
    void refusedFiles();
    void peopleWarningIsShown_data();
    void peopleWarningIsShown();
    void failurePresentation_data();
    void failurePresentation();
    void pictures_data();
    void pictures();
};

void LegacyFileMigrationPageTest::pickTickAndImport_data() {
    QTest::addColumn<bool>("archive");
    QTest::newRow("archive") << true;
    QTest::newRow("qdoc") << false;
}

void LegacyFileMigrationPageTest::pickTickAndImport() {
    QFETCH(bool, archive);
    const test::ScopedLanguage english(QStringLiteral("en"));
    PageRig rig(archive);
    // A cancelled dialog gives idle with no message of its own.
    const QString idleText = rig.message();
    rig.dialogs->answers.push_back(QString());
    QVERIFY(rig.press(QStringLiteral("-select")));
    QCOMPARE(rig.page->stage(), Stage::idle);
    QCOMPARE(rig.message(), idleText);
    QCOMPARE(rig.dialogs->requests.back().nameFilters.join(u' '),
             archive ? QStringLiteral("*.qnlegacy") : QStringLiteral("*.qdoc"));

    QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
    QCOMPARE(rig.page->stage(), Stage::preview);
    QVERIFY(!rig.find(QStringLiteral("-import"))->isEnabled());
    QVERIFY(rig.tick());
    QVERIFY(rig.find(QStringLiteral("-import"))->isEnabled());
    // Each pick clears the tick.
    rig.dialogs->answers.push_back(rig.file(rig.fixtureName(), rig.fixture()));
    // The second pick uses the same name and bytes, so the cleared tick comes from picking again
    // and not from a change in the file.
    QVERIFY(rig.press(QStringLiteral("-choose-another")));
    QCOMPARE(rig.page->stage(), Stage::preview);
    QVERIFY(!rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->isChecked());
    QVERIFY(!rig.find(QStringLiteral("-import"))->isEnabled());
    QVERIFY(rig.tick());
    QVERIFY(rig.press(QStringLiteral("-import")));
    QCOMPARE(rig.page->stage(), Stage::completed);
    QVERIFY(rig.find<QLabel>(QStringLiteral("-people-warning")) == nullptr);
    QCOMPARE(rig.count(QStringLiteral("SELECT COUNT(*) FROM story_works")), archive ? 2 : 1);
    QVERIFY(rig.press(QStringLiteral("-done")));
    QCOMPARE(rig.pops, 1);
}

// An empty code marks the row that is previewed instead of refused. The two oversized rows carry
// no bytes because the test sets the file size itself, keyed on the name starting with big.
void LegacyFileMigrationPageTest::refusedFiles_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");
    // The content is a good archive and the name alone is wrong, so the refusal must come from the
    // extension.
    QTest::newRow("a zip is no archive") << true << "book.zip" << twoWorkArchive() << "archive_file_extension_invalid"
                                         << "migrationArchiveFileInvalidOrChanged";
    QTest::newRow("not an archive") << true << "book.qnlegacy" << QByteArray("PK\x03\x04 broken")
                                    << "archive_file_validation_failed" << "migrationArchiveFileInvalidOrChanged";
    // The bytes FF and FE occur nowhere in valid UTF-8. Such a file ends under the
    // unexpected-failure code and the general message, not under the decode code.
    QTest::newRow("bad UTF-8") << false << "book.qdoc" << QByteArray("{\"book\":\"\xff\xfe\"}")
                               << "unexpected_cloud_file_migration_failure" << "migrationCloudFileFailed";
    QTest::newRow("a blocked work") << false << "book.qdoc" << blockedQdoc() << QString() << QString();
    QTest::newRow("oversized archive") << true << "big.qnlegacy" << QByteArray() << "archive_file_too_large"
                                       << "migrationArchiveFileFailed";
    QTest::newRow("oversized document") << false << "big.qdoc" << QByteArray() << "cloud_file_too_large"
                                        << "migrationCloudFileFailed";
}

void LegacyFileMigrationPageTest::refusedFiles() {
    QFETCH(bool, archive);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(QString, key);
    const test::ScopedLanguage english(QStringLiteral("en"));
    PageRig rig(archive);
    QString path;
    if (name.startsWith(u"big")) {
        // Sparse past the limit: refused from its size, never read.
        path = rig.file(name, QByteArray());
        QFile big(path);
        // One byte over the limit, the smallest size that must be refused. Resizing extends the
        // empty file without writing data into it.
        QVERIFY(big.open(QIODevice::ReadWrite) && big.resize(LegacyFileMigrationPage::kMaxFileBytes + 1));
    } else {
        path = rig.file(name, bytes);
    }
    rig.dialogs->answers.push_back(path);
    QVERIFY(rig.press(QStringLiteral("-select")));
    if (code.isEmpty()) {
        // Previewed, but nothing to tick or import; another file can be chosen.
        QCOMPARE(rig.page->stage(), Stage::preview);
        QVERIFY(rig.find<QLabel>(QStringLiteral("-blocked")) != nullptr);
        QVERIFY(rig.find<QCheckBox>(QStringLiteral("-acknowledge")) == nullptr);
        QVERIFY(rig.find(QStringLiteral("-import")) == nullptr);
        QVERIFY(rig.find(QStringLiteral("-choose-another")) != nullptr);
        return;
    }
    // The same code is checked in three places: from errorCode(), through the translated message,
    // and raw in the support line. The raw form matters for codes that share a general message, as
    // the too-large one does.
    QCOMPARE(rig.page->stage(), Stage::failed);
    QCOMPARE(rig.page->errorCode(), std::optional<QString>(code));
    QCOMPARE(rig.message(), l10n::textOf(key));
    QVERIFY(rig.find<QLabel>(QStringLiteral("-support-code"))->text().contains(code));
    // Retry is a new pick: the dialog opens again.
    const std::size_t asked = rig.dialogs->requests.size();
    rig.dialogs->answers.push_back(QString());
    QVERIFY(rig.press(QStringLiteral("-retry")));
    QCOMPARE(rig.dialogs->requests.size(), asked + 1);
    QCOMPARE(rig.page->stage(), Stage::idle);
}

void LegacyFileMigrationPageTest::peopleWarningIsShown_data() { pickTickAndImport_data(); }

// The colliding id is in place before the file is picked. The import still reaches completed,
// because a failed people step is a warning on top of imported works and not a failure of the
// page.
void LegacyFileMigrationPageTest::peopleWarningIsShown() {
    QFETCH(bool, archive);
    const test::ScopedLanguage english(QStringLiteral("en"));
    PageRig rig(archive);
    rig.occupyFirstCharacterId();
    QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
    QVERIFY(rig.tick());
    QVERIFY(rig.press(QStringLiteral("-import")));
    QCOMPARE(rig.page->stage(), Stage::completed);
    const auto* warning = rig.find<QLabel>(QStringLiteral("-people-warning"));
    QVERIFY(warning != nullptr);
    QVERIFY(warning->text().contains(LegacyPeopleMaterializationException::kTargetIdCollision));
}

// A code is put to both presenters, and they need not agree. archive_file_validation_failed is
// generic to the qdoc presenter and invalid-or-changed to the archive one;
// cloud_file_decode_failed is the other way round.
void LegacyFileMigrationPageTest::failurePresentation_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("archiveKey");
    const auto protectedKind = int(LegacyQdocCloudFileFailureKind::existingContentProtected);
    const auto invalidKind = int(LegacyQdocCloudFileFailureKind::invalidOrChangedBackup);
    const auto genericKind = int(LegacyQdocCloudFileFailureKind::generic);
    // These codes speak of ids, files or imports that are already there, and both presenters
    // answer with the protected message.
    for (const char* code : {"different_legacy_import_already_completed", "target_work_id_collision",
                             "target_chapter_id_collision", "canonical_file_content_collision",
                             "different_legacy_people_import_already_completed", "legacy_people_target_id_collision"}) {
        QTest::newRow(code) << code << protectedKind << "migrationArchiveFileExistingContentProtected";
    }
    for (const char* code : {"cloud_file_decode_failed", "cloud_file_preflight_failed", "cloud_file_people_preflight_failed",
                             "cloud_file_plan_contains_blocked_works", "cloud_file_confirmation_does_not_match_preflight"}) {
        QTest::newRow(code) << code << invalidKind << "migrationArchiveFileFailed";
    }
    for (const char* code : {"archive_file_validation_failed", "archive_file_preflight_failed",
                             "archive_file_people_preflight_failed", "archive_file_plan_contains_blocked_works",
                             "archive_file_confirmation_does_not_match_preflight", "archive_file_extension_invalid"}) {
        QTest::newRow(code) << code << genericKind << "migrationArchiveFileInvalidOrChanged";
    }
    // Codes outside the lists fall back to the general message, even a real one such as
    // cloud_file_operation_pending. Matching is exact: a single capital letter makes
    // target_work_id_collision unknown.
    QTest::newRow("unknown") << "unknown" << genericKind << "migrationArchiveFileFailed";
    QTest::newRow("unlisted") << "cloud_file_operation_pending" << genericKind << "migrationArchiveFileFailed";
    QTest::newRow("another case") << "Target_work_id_collision" << genericKind << "migrationArchiveFileFailed";
}

void LegacyFileMigrationPageTest::failurePresentation() {
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(QString, archiveKey);
    QCOMPARE(int(legacyQdocCloudFileFailureKind(code)), kind);
    // Indexed by the kind's integer value, so the order must follow the enum: protected, invalid,
    // generic. A kind of 1, for instance, picks migrationCloudFileInvalidOrChanged.
    static const QStringList kKeys = {QStringLiteral("migrationCloudFileExistingContentProtected"),
                                      QStringLiteral("migrationCloudFileInvalidOrChanged"),
                                      QStringLiteral("migrationCloudFileFailed")};
    QCOMPARE(legacyQdocCloudFileFailureMessageKey(code), kKeys[kind]);
    QCOMPARE(legacyArchiveFileFailureMessageKey(code), archiveKey);
}

void LegacyFileMigrationPageTest::pictures_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
}

// Every stage worth seeing of both pages, for a person to look at.
void LegacyFileMigrationPageTest::pictures() {
    QFETCH(QString, language);
    const test::ScopedLanguage texts(language);
    const test::ScopedProductLook look;
    // Names a picture by page, stage and language, such as migration/legacy-cloud-file-idle-en.
    // QVERIFY returns from the lambda alone: a failure in it is recorded and the walk through the
    // stages goes on.
    const auto shot = [&language](PageRig& rig, const QString& name) {
        QTest::qWait(20);
        QVERIFY(!test::saveProductScreenshot(rig.window, QStringLiteral("migration/") + rig.prefix() + u'-' + name + u'-' +
                                                             language)
                     .isEmpty());
        const QStringList illegible = test::illegibleButtons(rig.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    };
    // One workspace per kind is walked through idle, ready, blocked, failed, completed and already
    // imported. The order matters: a pick goes through the button that the stage before left on
    // the page, and the already-imported preview needs the completed import.
    for (const bool archive : {false, true}) {
        PageRig rig(archive);
        shot(rig, QStringLiteral("idle"));
        QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
        QVERIFY(rig.tick());
        shot(rig, QStringLiteral("ready"));
        rig.dialogs->answers.push_back(rig.file(rig.fixtureName(), archive ? blockedArchive() : blockedQdoc()));
        QVERIFY(rig.press(QStringLiteral("-choose-another")));
        shot(rig, QStringLiteral("blocked"));
        QVERIFY(rig.pick(QStringLiteral("broken.") + (archive ? QStringLiteral("qnlegacy") : QStringLiteral("qdoc")), QByteArray("{")));
        shot(rig, QStringLiteral("failed-invalid"));
        rig.dialogs->answers.push_back(rig.file(rig.fixtureName(), rig.fixture()));
        QVERIFY(rig.press(QStringLiteral("-retry")));
        QVERIFY(rig.tick());
        QVERIFY(rig.press(QStringLiteral("-import")));
        shot(rig, QStringLiteral("completed"));
        // The same file again: the preview says its works are here already, not that they are added.
        rig.open();
        QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
        QCOMPARE(rig.find<QLabel>(QStringLiteral("-plan"))->text(), l10n::textOf(rig.textPrefix() + QStringLiteral("AlreadyImported")));
        QCOMPARE(rig.find<QCheckBox>(QStringLiteral("-acknowledge"))->text(),
                 l10n::textOf(rig.textPrefix() + QStringLiteral("AcknowledgeAgain")));
        shot(rig, QStringLiteral("already-imported"));
    }
    // A new rig starts without the works of the loop above, and the occupied id is set before the
    // import so that the people step fails and stays pending.
    for (const bool archive : {false, true}) {
        PageRig rig(archive);
        rig.occupyFirstCharacterId();
        QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
        QVERIFY(rig.tick());
        QVERIFY(rig.press(QStringLiteral("-import")));
        shot(rig, QStringLiteral("completed-warning"));
        // The same file again offers to add the people the first import left out.
        rig.open();
        QVERIFY(rig.pick(rig.fixtureName(), rig.fixture()));
        QCOMPARE(rig.find<QLabel>(QStringLiteral("-plan"))->text(), l10n::textOf(rig.textPrefix() + QStringLiteral("PeoplePending")));
        QVERIFY(rig.find(QStringLiteral("-import")) != nullptr);
        shot(rig, QStringLiteral("people-pending"));
        // A changed copy of the same legacy work is refused before it is confirmed: the author's works are protected.
        rig.open();
        // The fixture's works are in this workspace now, so the changed books want ids that are
        // taken. The count in the text is the number of works: 2 for the archive, 1 for the qdoc.
        QVERIFY(rig.pick(rig.fixtureName(), archive ? fixtures::archive(extractionOf({book("b1", 3, true, 2, 1), book("b2", 1, false, 0, 0)}))
                                                    : fixtures::legacyBookQdoc(book("b1", 3, true, 2, 1))));
        QCOMPARE(rig.page->stage(), Stage::preview);
        QCOMPARE(rig.find<QLabel>(QStringLiteral("-plan"))->text(),
                 l10n::textOf(rig.textPrefix() + QStringLiteral("WorksAlreadyHere"),
                              {{QStringLiteral("count"), QString::number(archive ? 2 : 1)}}));
        QVERIFY(rig.find(QStringLiteral("-import")) == nullptr);
        QVERIFY(!rig.tick());
        shot(rig, QStringLiteral("works-already-here"));
        // Works that arrive between the preview and the confirmation are protected too.
        PageRig late(archive);
        // This second rig holds no imported works yet, so the same changed file that was refused
        // above can be ticked here.
        const QByteArray changed = archive ? fixtures::archive(extractionOf({book("b1", 3, true, 2, 1), book("b2", 1, false, 0, 0)}))
                                           : fixtures::legacyBookQdoc(book("b1", 3, true, 2, 1));
        QVERIFY(late.pick(late.fixtureName(), changed));
        QVERIFY(late.tick());
        // Brings in the fixture's works after the preview was made. The check at the import itself
        // has to catch this, since the preview on the page is out of date by now.
        late.importElsewhere(late.fixture());
        QVERIFY(late.press(QStringLiteral("-import")));
        QCOMPARE(late.page->stage(), Stage::failed);
        shot(late, QStringLiteral("failed-protected"));
        // Too large a file: the generic failure.
        const QString big = late.file(QStringLiteral("big.") + (archive ? QStringLiteral("qnlegacy") : QStringLiteral("qdoc")), QByteArray());
        // The path is queued and -retry pressed by hand, as pick() writes the content itself and
        // could not set the size.
        QFile file(big);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(LegacyFileMigrationPage::kMaxFileBytes + 1));
        late.dialogs->answers.push_back(big);
        QVERIFY(late.press(QStringLiteral("-retry")));
        shot(late, QStringLiteral("failed-generic"));
    }
}

QUILLORY_TEST_CLASS(LegacyFileMigrationPageTest)
#include "legacy_file_migration_page_test.moc"
