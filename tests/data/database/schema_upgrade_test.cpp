/*
 * Builds SQLite files at earlier schema versions, opens them through AppDatabase and checks that
 * each ends at kSchemaVersion. initTestCase creates a fresh file first, and its schema, written
 * out as text lines by schemaOf, is the reference for the later comparisons. Old files are
 * prepared and inspected through plain SqlConnection objects, because the first statement sent to
 * an AppDatabase already runs the upgrade. For that reason the tests hold each AppDatabase in its
 * own block and look at the file once that block has ended.
 */
#include "test_registry.h"

#include "database_fixture.h"
#include "historical_schema.h"

#include "data/database/schema_migration.h"
#include "data/database/sql_connection.h"
#include "data/database/table_indexes.h"

#include <QFile>
#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

using StepList = std::vector<int>;

// Tables and their columns (name, type, NOT NULL, default, key), sorted: an
// upgraded table has its added columns last, a fresh one in declared order.
QStringList schemaOf(const QString& path) {
    SqlConnection connection(path);
    connection.open();
    QStringList tables;
    // The result lists tables by name first and everything else by name after them, so two schemas
    // can be compared as plain lists.
    const SqlResult names =
        connection.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const SqlRow& name : names.rows) {
        const QString table = std::get<QString>(name[0]);
        const SqlResult info =
            connection.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                            "FROM pragma_table_info(?)"),
                             {table});
        QStringList columns;
        for (const SqlRow& row : info.rows) {
            // dflt_value is the default's SQL text, or NULL when the column has none, which is
            // shown as "-". A column declared title TEXT NOT NULL therefore reads "title TEXT 1 -
            // 0", while an empty-string default still shows its two quotes.
            const auto* defaultValue = std::get_if<QString>(&row[3]);
            columns << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(std::get<QString>(row[0]), std::get<QString>(row[1]))
                           .arg(std::get<qint64>(row[2]))
                           .arg(defaultValue != nullptr ? *defaultValue : QStringLiteral("-"))
                           .arg(std::get<qint64>(row[4]));
        }
        columns.sort();
        tables << table + QLatin1String(": ") + columns.join(QLatin1String(", "));
    }
    // Automatic indexes belong to UNIQUE and PRIMARY KEY constraints and have generated names, so
    // they are left out. Views and triggers would be listed too, with nothing between the
    // brackets, so an unexpected one also makes the comparison fail.
    const SqlResult others =
        connection.query(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type <> 'table' AND "
                                        "name NOT LIKE 'sqlite_autoindex_%' ORDER BY name"));
    for (const SqlRow& row : others.rows) {
        const QString name = std::get<QString>(row[1]);
        QStringList keys;
        // Unlike the table columns, index columns stay in their own order: an index on (a, b)
        // serves other queries than one on (b, a), so a swap has to show up as a difference.
        for (const SqlRow& key : connection.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                                  {name}).rows) {
            keys << std::get<QString>(key[0]);
        }
        tables << std::get<QString>(row[0]) + QLatin1Char(' ') + name + QLatin1String(" on ") +
                      std::get<QString>(row[2]) + QLatin1String(" (") + keys.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return tables;
}

// A file that cannot be opened gives an empty array, the same as a file with no content.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one statement on a connection of its own, past AppDatabase, so a file can be changed
// without starting its upgrade.
void execute(const QString& path, const QString& sql) {
    SqlConnection connection(path);
    connection.open();
    connection.execute(sql);
}

// One row in each table that later steps widen, with the columns every
// version since 3 (4 for the published units) already had.
void insertOldRows(const QString& path, int version) {
    SqlConnection connection(path);
    connection.open();
    // Columns added by later versions are deliberately not named. They get their values from the
    // upgrade, and the tests compare those values with the expected defaults, while 10 and 'One'
    // must come through unchanged.
    connection.execute(QStringLiteral(
        "INSERT INTO story_works (id, title, created_at, updated_at) VALUES ('w1', 'Old', 10, 20)"));
    connection.execute(
        QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, created_at, updated_at) "
                       "VALUES ('c1', 'w1', 'One', 0, 10, 20)"));
    connection.execute(
        QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) "
                       "VALUES ('g1', 'w1', 'bond', 'Bonds', 10, 20)"));
    if (version >= 4) {
        connection.execute(QStringLiteral(
            "INSERT INTO story_published_units (id, revision_id, title, sort_order, created_at) "
            "VALUES ('u1', 'r1', 'One', 0, 10)"));
    }
}

}  // namespace

// Qt Test calls each private slot as a test and runs a slot ending in _data first to supply its
// rows. Every test works in a temporary directory of its own; the fresh schema is the only thing
// they share, and they only read it.
class SchemaUpgradeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. The file is not set up until a statement arrives, hence the
    // SELECT 1, and it is closed before schemaOf opens its own connection to it.
    void initTestCase() {
        freshPath_ = freshDir_.filePath(QStringLiteral("fresh.sqlite"));
        AppDatabase fresh(freshPath_);
        run(fresh.select(QStringLiteral("SELECT 1")));
        fresh.close();
        freshSchema_ = schemaOf(freshPath_);
        // Ties the reference to the declared tables and indexes. Without this count, an index
        // missing from fresh and upgraded files alike would go unnoticed, since the later tests
        // only compare one with the other.
        QCOMPARE(freshSchema_.size(), static_cast<qsizetype>(allTables().size() + allIndexes().size()));
    }

    // Each row gives a starting version and the exact steps expected from it, in order. The lists
    // are not simply the remaining numbers: version 3 goes through steps 4 and 6, which versions 1
    // and 2 skip. A new step has to be added to every row it applies to.
    void upgradesEveryRecordedVersionToTheFreshSchema_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<StepList>("steps");
        QTest::newRow("new") << 0 << StepList{};
        QTest::newRow("1") << 1 << StepList{1, 2, 3, 5, 7, 8, 15, 16, 17, 18};
        QTest::newRow("2") << 2 << StepList{2, 3, 5, 7, 8, 15, 16, 17, 18};
        QTest::newRow("3") << 3 << StepList{3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18};
        QTest::newRow("4") << 4 << StepList{4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("5") << 5 << StepList{5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("6") << 6 << StepList{6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("7") << 7 << StepList{7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("8") << 8 << StepList{8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("9") << 9 << StepList{9, 10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("10") << 10 << StepList{10, 11, 12, 14, 15, 16, 17, 18};
        QTest::newRow("11") << 11 << StepList{12, 14, 15, 16, 17, 18};
        QTest::newRow("12") << 12 << StepList{14, 15, 16, 17, 18};
        // Step 13 is expected from version 13 alone; the rows for older versions go from 12
        // straight to 14.
        QTest::newRow("13") << 13 << StepList{13, 14, 15, 16, 17, 18};
        QTest::newRow("14") << 14 << StepList{14, 15, 16, 17, 18};
        QTest::newRow("15") << 15 << StepList{16, 17, 18};
        QTest::newRow("16") << 16 << StepList{17, 18};
        QTest::newRow("17") << 17 << StepList{18};
        QTest::newRow("18") << 18 << StepList{};
        QTest::newRow("above 18") << 20 << StepList{};
    }

    // Checks the planned steps first, then performs the upgrade on a real file and compares both
    // the old rows and the final schema.
    void upgradesEveryRecordedVersionToTheFreshSchema() {
        QFETCH(int, from);
        QFETCH(StepList, steps);
        // Row 0 stands for a file that does not exist yet, so no steps are compared and nothing is
        // built; the open below creates it.
        if (from != 0) {
            QCOMPARE(upgradeStepsFrom(from), steps);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        // A version above the current one cannot be built. For row 20 the file is built at
        // kSchemaVersion and only its number is raised to 20, so the final check shows that
        // opening sets the number back.
        const int built = std::min(from, kSchemaVersion);
        if (from != 0) {
            createDatabaseAtVersion(path, built);
            execute(path, QStringLiteral("PRAGMA user_version = %1").arg(from));
        }
        if (built >= 3) {
            insertOldRows(path, built);
        }
        // The indexes an upgrade's own steps make come from those steps, not from the open.
        if (from != 0 && built < kSchemaVersion) {
            const QStringList earlier = schemaOf(path);
            for (const TableIndex& index : allIndexes()) {
                const UpgradeStep* creator = indexCreator(index);
                // Skips indexes that no step creates and those whose step does not run from this
                // version. For the others the old file must not have the index yet, otherwise the
                // final comparison could pass without the step having made it. The space after the
                // name in the filter keeps a longer name with the same beginning from matching.
                if (creator == nullptr || !creator->appliesTo(from)) continue;
                QCOMPARE(earlier.filter(QLatin1String("index ") + QLatin1String(index.name) + QLatin1Char(' ')),
                         QStringList());
            }
        }
        {
            // The block ends the database's life before the file is inspected through other
            // connections below.
            AppDatabase db(path);
            run(db.select(QStringLiteral("SELECT 1")));
            if (built >= 3) {
                const StoryWork work = run(db.selectSingle<StoryWork>(QStringLiteral("WHERE id = 'w1'")));
                // insertOldRows named none of sourceType, author and plannedWordCount, so these
                // are the values the upgrade gives to existing rows. QCOMPARE treats a null and an
                // empty QString as equal, so the author check accepts either.
                QCOMPARE(work.sourceType, QStringLiteral("user"));
                QCOMPARE(work.author, QString());
                QCOMPARE(work.plannedWordCount, std::nullopt);
                QCOMPARE(work.createdAt, 10);
                const StoryChapter chapter =
                    run(db.selectSingle<StoryChapter>(QStringLiteral("WHERE id = 'c1'")));
                QCOMPARE(chapter.kind, QStringLiteral("chapter"));
                QCOMPARE(chapter.summarySource, QStringLiteral("manual"));
                QCOMPARE(chapter.summaryUpdatedAt, std::nullopt);
                QCOMPARE(chapter.title, QStringLiteral("One"));
                const StoryGraph graph = run(db.selectSingle<StoryGraph>(QStringLiteral("WHERE id = 'g1'")));
                QCOMPARE(graph.payloadJson, QStringLiteral("{}"));
            }
            if (built >= 4) {
                const StoryPublishedUnit unit =
                    run(db.selectSingle<StoryPublishedUnit>(QStringLiteral("WHERE id = 'u1'")));
                QCOMPARE(unit.kind, QStringLiteral("chapter"));
            }
        }
        QCOMPARE(userVersionOf(path), kSchemaVersion);
        QCOMPARE(schemaOf(path), freshSchema_);
    }

    // The run items index came without a new version: a file of the current
    // version built before it gains it on its first open, and the version stays.
    // The run items' two indexes came without a version of their own.
    void aCurrentFileWithoutTheUnversionedIndexesGainsThemOnOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        createDatabaseAtVersion(path, kSchemaVersion);
        QStringList stepMade = freshSchema_;
        // The prefix matches both run item indexes, and the size check below fails if it ever
        // matches more or fewer than those two.
        stepMade.removeIf([](const QString& line) { return line.startsWith(QLatin1String("index ai_analysis_run_items_by_run")); });
        QCOMPARE(stepMade.size(), freshSchema_.size() - 2);
        // Proves that the built file really lacks the two indexes; otherwise the comparison after
        // the open would show nothing.
        QCOMPARE(schemaOf(path), stepMade);
        {
            AppDatabase db(path);
            run(db.select(QStringLiteral("SELECT 1")));
        }
        QCOMPARE(schemaOf(path), freshSchema_);
        QCOMPARE(userVersionOf(path), kSchemaVersion);
    }

    void theSummaryProbeSkipsAMissingChaptersTable() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        // From version 14 the steps 14 to 18 still have to run, now without the chapters table.
        createDatabaseAtVersion(path, 14);
        execute(path, QStringLiteral("DROP TABLE story_chapters"));
        {
            AppDatabase db(path);
            // As the first statement this triggers the upgrade, so its success means that no step
            // failed. The next check shows that the dropped table was not created again along the
            // way.
            QCOMPARE(countRows(db, QStringLiteral("story_chapter_cards")), 0);
            QVERIFY(failureOf<DatabaseError>(db.select(QStringLiteral("SELECT * FROM story_chapters"))));
        }
        QCOMPARE(userVersionOf(path), kSchemaVersion);
    }

    // The upgrade is one transaction: whichever step fails, the file stays
    // byte for byte as it was (in the rollback journal or already in the
    // write-ahead log), nothing is left beside it, and the next open retries.
    void aFailingStepLeavesTheFileUnchangedAndTheNextOpenRetries_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("repairSql");
        QTest::addColumn<QString>("failure");
        QTest::newRow("first statement") << 1 << false << QStringLiteral("DROP TABLE nouvra_documents")
                                         << QStringLiteral("CREATE TABLE nouvra_documents (id TEXT)")
                                         << QStringLiteral("nouvra_documents");
        // From version 4 the steps 4 to 12 are nine; step 14 comes tenth and meets an author
        // column that is already there.
        QTest::newRow("after nine steps")
            << 4 << false << QStringLiteral("ALTER TABLE story_works ADD COLUMN author TEXT")
            << QStringLiteral("ALTER TABLE story_works DROP COLUMN author")
            << QStringLiteral("duplicate column name: author");
        // SQLite keeps tables and indexes in one namespace, so a table that bears the index's name
        // makes CREATE INDEX fail.
        QTest::newRow("the index step after every other")
            << 3 << false << QStringLiteral("CREATE TABLE story_graph_edges_by_graph (id TEXT)")
            << QStringLiteral("DROP TABLE story_graph_edges_by_graph")
            << QStringLiteral("story_graph_edges_by_graph");
        QTest::newRow("the index step alone, in the log")
            << 16 << true << QStringLiteral("CREATE TABLE story_suggestions_by_chapter (id TEXT)")
            << QStringLiteral("DROP TABLE story_suggestions_by_chapter")
            << QStringLiteral("story_suggestions_by_chapter");
    }

    void aFailingStepLeavesTheFileUnchangedAndTheNextOpenRetries() {
        QFETCH(int, from);
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, breakSql);
        QFETCH(QString, repairSql);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        createDatabaseAtVersion(path, from);
        if (from >= 3) {
            insertOldRows(path, from);
        }
        execute(path, breakSql);
        // Write-ahead logging is recorded in the database file itself, so it outlasts this
        // connection. It has to be switched on before the bytes are read, because the switch
        // changes the file's header.
        if (writeAheadLog) {
            SqlConnection connection(path);
            connection.open();
            QVERIFY(connection.useWriteAheadLog());
        }
        // Taken after the break and the journal switch, with the connections above gone, so any
        // later difference comes from the failed open alone.
        const QByteArray before = fileBytes(path);
        {
            AppDatabase db(path);
            // The upgrade runs as part of opening, so its failure reaches the caller as a
            // DatabaseOpenError on the first statement, although SELECT 1 itself has nothing wrong
            // with it.
            const auto error = failureOf<DatabaseOpenError>(db.select(QStringLiteral("SELECT 1")));
            QVERIFY(error.has_value());
            QVERIFY2(error->message().contains(failure), qPrintable(error->message()));
        }
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFile::exists(path + QLatin1String("-journal")));
        QVERIFY(!QFile::exists(path + QLatin1String("-wal")));

        execute(path, repairSql);
        {
            AppDatabase db(path);
            // A new AppDatabase on the same path starts the upgrade over. The count can only
            // succeed once all steps have gone through.
            QCOMPARE(countRows(db, QStringLiteral("story_chapter_cards")), 0);
        }
        QCOMPARE(userVersionOf(path), kSchemaVersion);
        QCOMPARE(schemaOf(path).filter(QStringLiteral("index story_")).size(), 10);
    }

    // Version 18 moves each work's annotation list into one row per
    // annotation, the element's JSON as it was. A value that is not a list of
    // objects with distinct text ids moves nothing and stays as it was.
    void annotationListsMoveIntoRowsAndUnreadableOnesStay() {
        QTemporaryDir dir;
        const QString path = dir.filePath(AppDatabase::fileName());
        // Version 17 leaves step 18 as the only one to run.
        createDatabaseAtVersion(path, 17);
        const QString a1 = QStringLiteral("{\"id\":\"a1\",\"chapterId\":\"c1\",\"updatedAt\":5,\"body\":\"雨 \\u0041\",\"x\":260.0}");
        const QString a2 = QStringLiteral("{\"id\":\"a2\",\"chapterId\":\"c2\",\"updatedAt\":9}");
        // In order: text cut short, an object in place of a list, a list with a number among its
        // objects, the same id twice, and an id that is not text.
        const QStringList unreadable{QStringLiteral("[{"), QStringLiteral("{\"id\":\"a1\"}"),
                                     QStringLiteral("[{\"id\":\"a1\"},3]"),
                                     QStringLiteral("[{\"id\":\"a1\"},{\"id\":\"a1\"}]"),
                                     QStringLiteral("[{\"id\":7}]")};
        {
            SqlConnection connection(path);
            connection.open();
            const QString insert = QStringLiteral("INSERT INTO app_settings_entries VALUES (?, ?, 1)");
            connection.execute(insert, {QStringLiteral("reader.annotations.w1"),
                                        QLatin1Char('[') + a2 + QLatin1Char(',') + a1 + QLatin1Char(']')});
            // An empty list is readable: it yields no rows, yet its entry is removed, so w2 is
            // absent from the expected entries below.
            connection.execute(insert, {QStringLiteral("reader.annotations.w2"), QStringLiteral("[]")});
            for (qsizetype i = 0; i < unreadable.size(); ++i) {
                connection.execute(insert, {QStringLiteral("reader.annotations.bad%1").arg(i), unreadable[i]});
            }
            // A key with another prefix, which the move must leave alone.
            connection.execute(insert, {QStringLiteral("reader.bookmarks.w1"), QStringLiteral("[]")});
        }
        {
            AppDatabase db(path);
            const SqlResult rows = run(db.select(QStringLiteral(
                "SELECT key, work_id, annotation_id, chapter_id, annotation_json, updated_at FROM reader_annotations "
                "ORDER BY rowid")));
            QCOMPARE(rows.rows.size(), std::size_t(2));
            // Last of the list first: the list's front is the newer row.
            QCOMPARE(rows.rows[0], (SqlRow{QStringLiteral("w1\x1F" "a1"), QStringLiteral("w1"), QStringLiteral("a1"),
                                           QStringLiteral("c1"), a1, qint64(5)}));
            QCOMPARE(rows.rows[1], (SqlRow{QStringLiteral("w1\x1F" "a2"), QStringLiteral("w1"), QStringLiteral("a2"),
                                           QStringLiteral("c2"), a2, qint64(9)}));
            const SqlResult left = run(db.select(QStringLiteral("SELECT key, value_json FROM app_settings_entries ORDER BY key")));
            QStringList kept;
            for (const SqlRow& row : left.rows) {
                kept << std::get<QString>(row[0]) + QLatin1Char('=') + std::get<QString>(row[1]);
            }
            // This order matches ORDER BY key: bad0 to bad4 differ in one digit, and "annotations"
            // sorts before "bookmarks".
            QStringList expected;
            for (qsizetype i = 0; i < unreadable.size(); ++i) {
                expected << QStringLiteral("reader.annotations.bad%1=").arg(i) + unreadable[i];
            }
            expected << QStringLiteral("reader.bookmarks.w1=[]");
            QCOMPARE(kept, expected);
        }
        QCOMPARE(userVersionOf(path), kSchemaVersion);
    }

private:
    // Lives as long as the test object, since QTemporaryDir deletes its directory when destroyed.
    QTemporaryDir freshDir_;
    QString freshPath_;
    // Filled by initTestCase and not changed afterwards.
    QStringList freshSchema_;
};

QUILLORY_TEST_CLASS(SchemaUpgradeTest)
#include "schema_upgrade_test.moc"
