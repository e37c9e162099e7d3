/*
 * Checks how typed rows and value sets travel to SQLite and back: required columns, defaults,
 * partial updates, batches, JSON output and text. Most tests write through a companion value set,
 * read the row type back and compare its fields, each on a temporary database of its own. Missing
 * required values must be refused before any SQL runs, whereas constraint failures come back from
 * SQLite as a DatabaseError.
 */
#include "test_registry.h"

#include "database_fixture.h"

#include "core/json.h"

#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

// Each case builds a value set that lacks one required column. (Value sets
// are built outside co_await: GCC 12 cannot keep QStringLiteral temporaries
// in a coroutine's await expression.)
QCoro::Task<void> insertLacking(AppDatabase& db, const QString& caseName) {
    const StoryWorksCompanion untitled{.id = QStringLiteral("w"), .createdAt = 1, .updatedAt = 1};
    const StoryChaptersCompanion untitledChapter{.id = QStringLiteral("c"),
                                                 .workId = QStringLiteral("w"),
                                                 .sortOrder = 0,
                                                 .createdAt = 1,
                                                 .updatedAt = 1};
    // An edge without toNodeId, its far end.
    const StoryGraphEdgesCompanion halfEdge{.id = QStringLiteral("e"),
                                            .graphId = QStringLiteral("g"),
                                            .fromNodeId = QStringLiteral("a"),
                                            .edgeType = QStringLiteral("contains"),
                                            .createdAt = 1,
                                            .updatedAt = 1};
    const AppSettingsEntriesCompanion noValue{.key = QStringLiteral("ai.enabled"), .updatedAt = 1};
    // The first row is complete and only the second lacks updatedAt, so the check has to look at
    // the whole batch before the first row is written.
    const std::vector<StoryWorksCompanion> batch{
        work(QStringLiteral("a")), {.id = QStringLiteral("b"), .title = QStringLiteral("B"), .createdAt = 1}};
    // The names are the data tags of the test below and must match them exactly. An unknown name
    // would run nothing, and the test would then fail because no error was returned.
    if (caseName == QLatin1String("work title")) {
        co_await db.insert(untitled);
    } else if (caseName == QLatin1String("chapter title")) {
        co_await db.insert(untitledChapter);
    } else if (caseName == QLatin1String("edge to node")) {
        co_await db.insert(halfEdge);
    } else if (caseName == QLatin1String("settings value")) {
        co_await db.upsert(noValue);
    } else if (caseName == QLatin1String("batch second row")) {
        co_await db.insertAll(batch);
    }
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the one it
// is named after.
class TableRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each tag also selects the case in insertLacking. The column is given in its SQL spelling, as
    // the error message reports it: to_node_id, not toNodeId.
    void insertLackingARequiredColumnFailsBeforeAnySql_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("table");
        QTest::newRow("work title") << "title"
                                    << "story_works";
        QTest::newRow("chapter title") << "title"
                                       << "story_chapters";
        QTest::newRow("edge to node") << "to_node_id"
                                      << "story_graph_edges";
        QTest::newRow("settings value") << "value_json"
                                        << "app_settings_entries";
        QTest::newRow("batch second row") << "updated_at"
                                          << "story_works";
    }

    void insertLackingARequiredColumnFailsBeforeAnySql() {
        QFETCH(QString, column);
        QFETCH(QString, table);
        // A file that cannot be opened: any statement that reached the
        // worker would fail with the open error instead.
        QTemporaryDir dir;
        AppDatabase broken(dir.path());
        const auto error =
            failureOf<InvalidDataError>(insertLacking(broken, QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(error.has_value());
        // The message names the missing column, so a check that stopped at some other column would
        // fail here.
        QCOMPARE(error->message(), QStringLiteral("invalid data: ") + column);
        QCOMPARE(error->code(), QStringLiteral("invalid_data"));

        TempDatabase temp;
        // The same call on a working database, to show that nothing was stored. This matters most
        // for the batch, whose first row would have been accepted on its own.
        QVERIFY(failureOf<InvalidDataError>(
            insertLacking(*temp.db, QString::fromLatin1(QTest::currentDataTag()))));
        QCOMPARE(countRows(*temp.db, table), 0);
    }

    void insertWithRequiredColumnsOnlyStoresTheDefaults() {
        TempDatabase temp;
        // The helper's second argument sets both timestamps, which is why createdAt and updatedAt
        // are each expected to be 500.
        run(temp.db->insert(work(QStringLiteral("w1"), 500)));
        const StoryWork stored =
            run(temp.db->selectSingle<StoryWork>(QStringLiteral("WHERE id = ?"), {QStringLiteral("w1")}));
        // Every field is spelled out, including those the insert left to the table's defaults,
        // such as status "draft", tagsJson "[]" and revision 1. A changed default has to be
        // changed here as well.
        const StoryWork expected{.id = QStringLiteral("w1"),
                                 .title = QStringLiteral("Work w1"),
                                 .author = {},
                                 .subtitle = {},
                                 .summary = {},
                                 .coverUri = std::nullopt,
                                 .status = QStringLiteral("draft"),
                                 .primaryGenre = {},
                                 .tagsJson = QStringLiteral("[]"),
                                 .wordCount = 0,
                                 .chapterCount = 0,
                                 .plannedWordCount = std::nullopt,
                                 .plannedWordsPerChapter = std::nullopt,
                                 .plannedChapterCount = std::nullopt,
                                 .revision = 1,
                                 .lastOpenedAt = std::nullopt,
                                 .sourceType = QStringLiteral("user"),
                                 .createdAt = 500,
                                 .updatedAt = 500};
        // Comparing the texts first makes a failure print both rows; the == below then checks the
        // row type's own comparison.
        QCOMPARE(stored.toString(), expected.toString());
        QVERIFY(stored == expected);

        run(temp.db->insert(chapter(QStringLiteral("c1"), QStringLiteral("w1"))));
        // An empty clause selects from the whole table, which is enough here because it holds
        // exactly one chapter.
        const StoryChapter storedChapter = run(temp.db->selectSingle<StoryChapter>({}));
        QCOMPARE(storedChapter.kind, QStringLiteral("chapter"));
        QCOMPARE(storedChapter.status, QStringLiteral("draft"));
        QCOMPARE(storedChapter.summarySource, QStringLiteral("manual"));
        QCOMPARE(storedChapter.revision, 1);
        QVERIFY(!storedChapter.lastEditedAt.has_value());
    }

    void rowJsonHasOneMemberPerFieldInColumnOrder() {
        const StoryChapterCard cardRow{.chapterId = QStringLiteral("c"),
                                       .workId = QStringLiteral("w"),
                                       .functionKind = QStringLiteral("turn"),
                                       .signalsJson = QStringLiteral("{}"),
                                       .openThreadsJson = QStringLiteral("[]"),
                                       .contentHash = QStringLiteral("811c9dc5"),
                                       .updatedAt = 7};
        // The whole text is compared, so a renamed, missing or reordered member fails. signalsJson
        // and openThreadsJson stay strings that contain JSON and are not nested as objects.
        QCOMPARE(quillory::json::dumpCompactText(cardRow.toJson()),
                 QStringLiteral(R"({"chapterId":"c","workId":"w","functionKind":"turn","signalsJson":"{}",)"
                                R"("openThreadsJson":"[]","contentHash":"811c9dc5","updatedAt":7})"));
        const StoryBlock block{.id = QStringLiteral("b"), .confidence = 0.5};
        const auto blockJson = block.toJson();
        // A field without a value is written as null and not left out, so the set of members does
        // not depend on the data.
        QVERIFY(blockJson["chapterId"].is_null());
        QVERIFY(blockJson["confidence"].is_number_float());
        // Shows that members keep column order: sorted by name, chapterId would come before id.
        QCOMPARE(blockJson.begin().key(), std::string("id"));
    }

    void updateChangesOnlyPresentColumnsAndUpsertKeepsOneRow() {
        TempDatabase temp;
        AppDatabase& db = *temp.db;
        run(db.insert(work(QStringLiteral("w1"))));
        // Only the members set here are written. The title and the creation time of 1000 that the
        // helper stored must still be there afterwards.
        const qint64 changed = run(db.update(
            StoryWorksCompanion{.summary = QStringLiteral("New"), .coverUri = nullptr, .updatedAt = 2000},
            QStringLiteral("id = ?"), {QStringLiteral("w1")}));
        // The update returns the number of rows it changed.
        QCOMPARE(changed, 1);
        const StoryWork updated = run(db.selectSingle<StoryWork>({}));
        QCOMPARE(updated.summary, QStringLiteral("New"));
        QCOMPARE(updated.title, QStringLiteral("Work w1"));
        QCOMPARE(updated.createdAt, 1000);
        QCOMPARE(updated.updatedAt, 2000);

        const AppSettingsEntry first{
            .key = QStringLiteral("ai.enabled"), .valueJson = QStringLiteral("true"), .updatedAt = 1};
        // The first upsert finds no row and inserts one. The second has the same key and
        // overwrites the value and the time, "true" and 1 becoming "false" and 2.
        run(db.upsert(AppSettingsEntriesCompanion::fromRow(first)));
        run(db.upsert(AppSettingsEntriesCompanion{
            .key = QStringLiteral("ai.enabled"), .valueJson = QStringLiteral("false"), .updatedAt = 2}));
        // A new key, so this adds the second of the two entries expected below.
        run(db.insertOrReplace(
            AppSettingsEntriesCompanion{.key = QStringLiteral("settings.editor.font_scale"),
                                        .valueJson = QStringLiteral("1.2"),
                                        .updatedAt = 3}));
        const std::vector<AppSettingsEntry> entries =
            run(db.selectRows<AppSettingsEntry>(QStringLiteral("ORDER BY key")));
        QCOMPARE(entries.size(), 2U);
        QCOMPARE(entries[0].valueJson, QStringLiteral("false"));
        QCOMPARE(entries[0].updatedAt, 2);
        // selectFirst reports a missing row as an empty result, where selectSingle fails with
        // RowNotFoundError.
        QVERIFY(!run(db.selectFirst<AppSettingsEntry>(QStringLiteral("WHERE key = ?"),
                                                      {QStringLiteral("reader.style")})));
    }

    void aBatchOfRowsNamingDifferentColumnsStoresEachAsGiven() {
        TempDatabase temp;
        std::vector<StoryChaptersCompanion> batch;
        for (int index = 0; index < 6; ++index) {
            // Row 0 names the basic columns, rows 1 and 2 add two more, row 3 goes back to the
            // basic set, row 4 repeats the larger one and row 5 adds only a summary. A statement
            // reused for the wrong set would put values into the wrong columns.
            StoryChaptersCompanion row =
                chapter(QStringLiteral("c%1").arg(index), QStringLiteral("w"), index);
            // Shapes change between rows, and a shape comes back after another.
            if (index == 1 || index == 2 || index == 4) {
                row.revision = 2;
                row.lastEditedAt = 100 + index;
            }
            if (index == 5) row.summary = QStringLiteral("last");
            batch.push_back(row);
        }
        run(temp.db->insertAll(batch));
        const std::vector<StoryChapter> stored =
            run(temp.db->selectRows<StoryChapter>(QStringLiteral("ORDER BY id")));
        QCOMPARE(stored.size(), 6U);
        for (int index = 0; index < 6; ++index) {
            // Must name the same rows as the condition in the loop above. The others fall back to
            // the defaults: revision 1 and no edit time.
            const bool edited = index == 1 || index == 2 || index == 4;
            QCOMPARE(stored[index].id, QStringLiteral("c%1").arg(index));
            QCOMPARE(stored[index].sortOrder, index);
            QCOMPARE(stored[index].revision, edited ? 2 : 1);
            QCOMPARE(stored[index].lastEditedAt, edited ? std::optional<qint64>(100 + index) : std::nullopt);
            QCOMPARE(stored[index].summary, index == 5 ? QStringLiteral("last") : QString());
        }
    }

    void aFailingBatchStoresNothing() {
        TempDatabase temp;
        // Both rows have the id "a", so the first insert succeeds and the second breaks the key.
        // The count of 0 below shows that the first was undone too.
        const auto error = failureOf<DatabaseError>(temp.db->insertAll(
            std::vector<StoryWorksCompanion>{work(QStringLiteral("a")), work(QStringLiteral("a"))}));
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), QStringLiteral("sql_error"));
        QCOMPARE(countRows(*temp.db, QStringLiteral("story_works")), 0);
    }

    void readingRowsChecksTheirColumns() {
        TempDatabase temp;
        const auto missingRow = failureOf<RowNotFoundError>(temp.db->selectSingle<StoryWork>({}));
        QVERIFY(missingRow.has_value());
        QCOMPARE(missingRow->code(), QStringLiteral("row_not_found"));

        // The aliases carry a table prefix, as a join would use to keep equal column names apart,
        // and the required key is NULL.
        const SqlResult nullKey = run(temp.db->select(
            QStringLiteral("SELECT NULL AS \"s.key\", 'v' AS \"s.value_json\", 1 AS \"s.updated_at\"")));
        // With the prefix the column is found, but its NULL is refused. In the next check the
        // prefix is missing, so no column called plain "key" exists.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, AppDatabase::rowsOf<AppSettingsEntry>(nullKey, u"s."));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, AppDatabase::rowsOf<AppSettingsEntry>(nullKey));

        const SqlResult joined = run(temp.db->select(
            QStringLiteral("SELECT 'k' AS \"s.key\", 'v' AS \"s.value_json\", 1 AS \"s.updated_at\"")));
        // The same shape with a real key, which shows that the failures above came from the NULL
        // and the missing prefix and not from the query.
        const auto rows = AppDatabase::rowsOf<AppSettingsEntry>(joined, u"s.");
        QCOMPARE(rows.size(), 1U);
        QCOMPARE(rows[0].key, QStringLiteral("k"));
    }

    // Texts are read in rows one after another, each column's like its
    // neighbours or not: every one comes back as it was written.
    void textsReadBackAsWritten_data() {
        QTest::addColumn<QStringList>("texts");
        // Long enough that the third text in its row agrees with its neighbour for 200 characters
        // and differs only by the one added at the end.
        const QString longText = QString(200, QLatin1Char('a'));
        QTest::newRow("one text repeated") << QStringList{u"run-1"_qs, u"run-1"_qs, u"run-1"_qs};
        QTest::newRow("two texts in turn") << QStringList{u"a"_qs, u"b"_qs, u"a"_qs, u"b"_qs};
        // The shorter text matches the start of its neighbour, so a comparison that ignored length
        // would take the two for equal.
        QTest::newRow("a prefix between") << QStringList{u"abc"_qs, u"ab"_qs, u"abc"_qs};
        // Null QStrings have to be stored as empty text and not as NULL, because std::get<QString>
        // in the test would throw on a NULL.
        QTest::newRow("empty texts between") << QStringList{u"x"_qs, QString(), u"x"_qs, QString()};
        QTest::newRow("long texts") << QStringList{longText, longText, longText + u"b"_qs};
        QTest::newRow("Chinese") << QStringList{u"林远"_qs, u"林远"_qs, u"雨夜之后"_qs};
        // The _qs literal keeps its full length, so each text has three characters and the two
        // differ only after the NUL. Reading up to the first NUL would return "a" for both.
        QTest::newRow("an inner NUL") << QStringList{u"a\0b"_qs, u"a\0c"_qs};
    }

    void textsReadBackAsWritten() {
        QFETCH(QStringList, texts);
        TempDatabase temp;
        // The keys k0, k1 and so on sort in list order as long as a row has no more than ten
        // texts; k10 would come before k2.
        for (int i = 0; i < texts.size(); ++i) {
            run(temp.db->execute(
                QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES (?, ?, ?)"),
                sqlArgs(QStringLiteral("k%1").arg(i), texts.at(i), qint64{1})));
        }
        // All texts are read by one query, so each value directly follows its neighbour from the
        // list.
        const SqlResult result =
            run(temp.db->select(QStringLiteral("SELECT value_json FROM app_settings_entries ORDER BY key")));
        QStringList read;
        for (const SqlRow& row : result.rows) {
            read << std::get<QString>(row.at(0));
        }
        QCOMPARE(read, texts);
    }
};

QUILLORY_TEST_CLASS(TableRowsTest)
#include "table_rows_test.moc"
