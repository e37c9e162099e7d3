/*
 * Exercises the storage of the settings document against a real temporary database, from the
 * repository and its prefix query up to the notifier that publishes updates. A notifier must be
 * seeded with a repository and a document before its updates reach the table; from then on an
 * update changes the value in memory, emits the signal and saves the whole document. Most tests
 * end by reopening the database and loading through a fresh repository, so the result comes from
 * stored rows and not from memory. Failures are provoked by a trigger that rejects one key.
 */
#include "test_registry.h"

#include "data/database/database_error.h"
#include "features/settings/application/app_settings_notifier.h"
#include "data/database/app_settings_prefix_query.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "held_database.h"
#include "settings_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace quillory::settings;
using namespace quillory::settings::test;
namespace database = quillory::database;

namespace {

// Makes every insert of one key fail, so a batch breaks in its middle.
void refuseKey(database::AppDatabase& db, const QString& key) {
    // A trigger body cannot take bound arguments; the keys here are ours and hold no quotes.
    run(db.execute(QStringLiteral("CREATE TRIGGER refuse_key BEFORE INSERT ON app_settings_entries "
                                  "WHEN NEW.key = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(key)));
}

// Must follow refuseKey: without IF EXISTS the drop fails when there is no such trigger. The
// trigger is part of the schema, so it outlasts a reopen and keeps rejecting its key until dropped
// here. Its fixed name also means only one key can be refused at a time.
void allowAllKeys(database::AppDatabase& db) { run(db.execute(QStringLiteral("DROP TRIGGER refuse_key"))); }

// The error a task ends with, or nothing when it succeeded.
std::optional<database::DatabaseError> failureOf(QCoro::Task<void> task) {
    try {
        // Running the task to its end is what brings its exception out here. Only database errors
        // become a return value; any other exception passes through and fails the test.
        run(std::move(task));
    } catch (const database::DatabaseError& error) {
        return error;
    }
    return std::nullopt;
}

// The order of the members matters: they are initialized as declared, and the repository is built
// from the database and the clock above it.
struct Session {
    TempSettingsDatabase storage;
    FixedClock clock;
    std::shared_ptr<DatabaseAppSettingsRepository> repository =
        std::make_shared<DatabaseAppSettingsRepository>(storage.db, clock);

    // Replaces only this session's repository. A notifier seeded earlier is not told about the new
    // one, so call this after the last update of a test.
    AppSettingsState loadAfterRestart() {
        storage.reopen();
        repository = std::make_shared<DatabaseAppSettingsRepository>(storage.db, clock);
        return run(repository->load());
    }
};

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake. Each test builds its own storage, so none depends on rows left by another.
class AppSettingsStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no rows to read, load yields the defaults instead of failing.
    void emptyTableLoadsTheBuiltInDocument() {
        Session session;
        QCOMPARE(run(session.repository->load()), AppSettingsState());
    }

    void saveWritesAllKeysInOneBatch() {
        Session session;
        session.storage.put(u"ai.model"_qs, u"\"x\""_qs);
        // This key shares the "settings." prefix but is not part of the saved document, so a save
        // must leave it alone just like the unrelated key above.
        session.storage.put(u"settings.appearance.theme_mode"_qs, u"\"dark\""_qs);
        // The notice of the rows put above is queued; let it pass first.
        QCoreApplication::processEvents();
        QSignalSpy notifications(session.storage.db.get(), &database::AppDatabase::tablesChanged);

        AppSettingsState state;
        state.penName = u"Quill"_qs;
        state.autosaveDelayMillis = 1200;
        run(session.repository->save(state));

        const std::vector<database::AppSettingsEntry> entries =
            run(session.storage.db->selectRows<database::AppSettingsEntry>());
        // The two rows put by hand plus the 21 keys of the document make 23.
        QCOMPARE(entries.size(), std::size_t(23));
        // A saved row carries the clock's time, which tells it apart from the rows put by hand.
        // Counting 21 shows that every document key was written, including those still at their
        // defaults, and that the other two rows were not touched.
        const qsizetype written = std::count_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.updatedAt == session.clock.now;
        });
        QCOMPARE(written, qsizetype(21));
        const QHash<QString, QString> rows = session.storage.rows();
        QCOMPARE(rows.value(u"ai.model"_qs), u"\"x\""_qs);
        QCOMPARE(rows.value(u"settings.appearance.theme_mode"_qs), u"\"dark\""_qs);
        QCOMPARE(rows.value(u"settings.editor.autosave_delay_ms"_qs), u"1200"_qs);

        // The wait ends as soon as the count reaches one, so events are processed once more to
        // catch a late second notice. One notice for 21 rows shows that they were written as one
        // batch.
        QTRY_COMPARE(notifications.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(notifications.count(), 1);
        QCOMPARE(session.loadAfterRestart(), state);
    }

    void aFailedBatchChangesNoRow() {
        Session session;
        AppSettingsState first;
        first.penName = u"First"_qs;
        run(session.repository->save(first));
        const QHash<QString, QString> before = session.storage.rows();

        // The first save already stored this key, yet the trigger still fires, because it runs
        // before the attempted insert and not only for new keys.
        refuseKey(*session.storage.db, u"settings.stats.show_overview_card"_qs);
        AppSettingsState second = first;
        second.penName = u"Second"_qs;
        second.preferGridView = true;
        session.clock.now += 5;
        QVERIFY(failureOf(session.repository->save(second)).has_value());
        // The new pen name and grid setting must be rolled back together with the refused key; a
        // partly applied batch would show up as a changed value here.
        QCOMPARE(session.storage.rows(), before);
        QCOMPARE(session.loadAfterRestart(), first);
    }

    void prefixReadsCompareLiterally_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        // Read as a LIKE pattern, "user_a." would also match "userXa.k" and "user%a.k", since the
        // underscore stands for any one character there.
        QTest::newRow("underscore") << u"user_a."_qs << QStringList{u"user_a.k"_qs};
        QTest::newRow("percent") << u"user%"_qs << QStringList{u"user%a.k"_qs};
        QTest::newRow("case matters") << u"User"_qs << QStringList{u"User.k"_qs};
        QTest::newRow("non-ascii") << u"名_"_qs << QStringList{u"名_前"_qs};
        QTest::newRow("whole key") << u"userXa.k"_qs << QStringList{u"userXa.k"_qs};
        // The expected lists are in key order by character code: "U" comes before "u", and "%"
        // before "X" before "_". The rows are inserted in another order, so this also checks the
        // sorting.
        QTest::newRow("empty matches all")
            << QString() << QStringList{u"User.k"_qs,   u"user%a.k"_qs, u"userXa.k"_qs,
                                        u"user_a.k"_qs, u"名X前"_qs,    u"名_前"_qs};
    }

    void prefixReadsCompareLiterally() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        TempSettingsDatabase storage;
        for (const QString& key :
             {u"user_a.k"_qs, u"userXa.k"_qs, u"user%a.k"_qs, u"User.k"_qs, u"名_前"_qs, u"名X前"_qs}) {
            storage.put(key, u"1"_qs);
        }
        QStringList keys;
        for (const database::AppSettingsEntry& entry :
             run(database::selectAppSettingsWithPrefix(*storage.db, prefix))) {
            keys.append(entry.key);
        }
        QCOMPARE(keys, expected);
    }

    void anUpdateIsPublishedBeforeItsWriteCompletes() {
        Session session;
        AppSettingsNotifier notifier;
        notifier.seed(session.repository, run(session.repository->load()));
        // Created after the seed, so that the signal counted below can only come from the update.
        QSignalSpy published(&notifier, &AppSettingsNotifier::changed);
        // The write waits behind the held database, so it cannot be done before the checks.
        quillory::test::HeldDatabase held(*session.storage.db);

        // The update runs up to its first wait during this call, which is why the signal and the
        // new value can be checked before the task is run.
        QCoro::Task<void> update = notifier.updateAutosaveDelayMillis(50);
        QCOMPARE(published.count(), 1);
        QCOMPARE(published.at(0).at(0).value<AppSettingsState>().autosaveDelayMillis, qint64(50));
        QCOMPARE(notifier.value().autosaveDelayMillis, qint64(50));
        QVERIFY(!update.isReady());
        // Must come before running the task, which would otherwise wait for a write that is still
        // held back.
        held.release();
        run(std::move(update));

        QCOMPARE(session.storage.rows().value(u"settings.editor.autosave_delay_ms"_qs), u"50"_qs);
        QCOMPARE(session.loadAfterRestart(), notifier.value());
    }

    void aFailedSaveIsReportedAndHealedByTheNextOne() {
        Session session;
        AppSettingsNotifier notifier;
        notifier.seed(session.repository, AppSettingsState());
        run(notifier.updatePenName(u"Ann"_qs));

        refuseKey(*session.storage.db, u"settings.editor.autosave_enabled"_qs);
        const std::optional<database::DatabaseError> error = failureOf(notifier.updateAutosaveEnabled(false));
        QVERIFY(error.has_value());
        // A failed save does not take back the value in memory, so notifier and table disagree
        // until a later save succeeds.
        QCOMPARE(notifier.value().autosaveEnabled, false);
        const AppSettingsState stored = run(session.repository->load());
        QCOMPARE(stored.autosaveEnabled, true);
        QCOMPARE(stored.penName, u"Ann"_qs);

        allowAllKeys(*session.storage.db);
        // This update touches another field, but it saves the whole document and so also stores
        // the autosave value that failed before.
        run(notifier.updatePreferGridView(true));
        const AppSettingsState healed = session.loadAfterRestart();
        QCOMPARE(healed.autosaveEnabled, false);
        QCOMPARE(healed.preferGridView, true);
        QCOMPARE(healed, notifier.value());
    }

    void aFailedSaveLeavesTheStoredDocumentAfterRestart() {
        Session session;
        AppSettingsNotifier notifier;
        notifier.seed(session.repository, AppSettingsState());
        run(notifier.updatePreferDescendingSort(true));
        // Copied before the failing update, because afterwards the notifier holds the pen name
        // "Lost".
        const AppSettingsState saved = notifier.value();

        refuseKey(*session.storage.db, u"settings.profile.pen_name"_qs);
        QVERIFY(failureOf(notifier.updatePenName(u"Lost"_qs)).has_value());
        QCOMPARE(session.loadAfterRestart(), saved);
    }

    void updatesBeforeSeedAreShownButNotStored() {
        Session session;
        AppSettingsNotifier notifier;
        QCOMPARE(notifier.value(), AppSettingsState());
        // Without a repository the task still completes without error; the value changes only in
        // memory.
        run(notifier.updatePenName(u"Early"_qs));
        QCOMPARE(notifier.value().penName, u"Early"_qs);
        QVERIFY(session.storage.rows().isEmpty());

        QSignalSpy published(&notifier, &AppSettingsNotifier::changed);
        // Seeding replaces the whole document, so "Early" is dropped in favour of the defaults
        // loaded from the empty table. It announces the change once and writes nothing itself.
        notifier.seed(session.repository, run(session.repository->load()));
        QCOMPARE(published.count(), 1);
        QCOMPARE(notifier.value(), AppSettingsState());
        QVERIFY(session.storage.rows().isEmpty());
    }

    void updatesStoreTheirValueAsGiven() {
        Session session;
        AppSettingsNotifier notifier;
        AppSettingsState seeded;
        seeded.workspaceRootPath = u"/books"_qs;
        notifier.seed(session.repository, seeded);

        // Text is trimmed at both ends before it is kept, including the ideographic space U+3000,
        // while the space inside the name stays. A name of blanks alone becomes empty.
        run(notifier.updatePenName(u" \u3000Pen Name  "_qs));
        QCOMPARE(notifier.value().penName, u"Pen Name"_qs);
        run(notifier.updateAccountDisplayName(u"   "_qs));
        QCOMPARE(notifier.value().accountDisplayName, QString());
        run(notifier.updateEditorKeySoundVolume(1.5));
        QCOMPARE(notifier.value().editorKeySoundVolume, 1.5);
        run(notifier.updateSnapshotRetentionCount(0));
        run(notifier.clearWorkspaceRootPath());
        run(notifier.updateShowStatsOverviewCard());
        run(notifier.updateShowStatsOverviewCard());
        QCOMPARE(notifier.value().showStatsOverviewCard, false);

        const QHash<QString, QString> rows = session.storage.rows();
        QCOMPARE(rows.value(u"settings.profile.pen_name"_qs), u"\"Pen Name\""_qs);
        // An empty text is stored as two quotes, whereas the cleared path below is stored as null.
        // A missing row would give an empty string and fail either comparison.
        QCOMPARE(rows.value(u"settings.profile.account_display_name"_qs), u"\"\""_qs);
        QCOMPARE(rows.value(u"settings.editor.key_sound_volume"_qs), u"1.5"_qs);
        QCOMPARE(rows.value(u"settings.workspace.root_path"_qs), u"null"_qs);
        QCOMPARE(rows.value(u"settings.stats.show_overview_card"_qs), u"false"_qs);

        AppSettingsState expected = notifier.value();
        // The volume is not limited on update or save, so the row holds 1.5, but loading brings it
        // back as 1.0. All other fields must return as the notifier holds them.
        expected.editorKeySoundVolume = 1.0;
        QCOMPARE(session.loadAfterRestart(), expected);
    }

    void backToBackUpdatesEndAsTheLastDocument() {
        Session session;
        AppSettingsNotifier notifier;
        notifier.seed(session.repository, AppSettingsState());
        QCoro::Task<void> first = notifier.updateLocaleSetting(AppLocaleSetting::En);
        // Started while the first task may still be pending. Its document already includes the new
        // locale, so it must be the one that lands last; in the opposite order the first document
        // would overwrite the sound style.
        QCoro::Task<void> second = notifier.updateEditorKeySoundStyle(EditorKeySoundStyle::Soft);
        QCOMPARE(notifier.value().localeSetting, AppLocaleSetting::En);
        QCOMPARE(notifier.value().editorKeySoundStyle, EditorKeySoundStyle::Soft);
        run(std::move(first));
        run(std::move(second));
        QCOMPARE(session.loadAfterRestart(), notifier.value());
    }
};

QUILLORY_TEST_CLASS(AppSettingsStorageTest)
#include "app_settings_storage_test.moc"
