#include "test_registry.h"

#include "database_fixture.h"

#include "data/database/schema_migration.h"
#include "data/database/sql_connection.h"
#include "data/database/table_changes.h"
#include "data/database/table_indexes.h"

#include <QTest>

using namespace quillory::database;
using namespace quillory::database::test;

namespace {

QString columnSignature(AppDatabase& db, const QString& table) {
    const SqlResult info = run(db.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)));
    QStringList columns;
    for (const SqlRow& row : info.rows) {
        QString text = std::get<QString>(row[1]) + QLatin1Char(' ') + std::get<QString>(row[2]);
        if (std::get<qint64>(row[3]) != 0) {
            text += QLatin1String(" nn");
        }
        // SQLite gives the default as SQL text, so a number arrives as a string as well and a text
        // default keeps its quotes. Without a default the value is NULL, get_if returns null and
        // nothing is added.
        if (const auto* defaultValue = std::get_if<QString>(&row[4])) {
            text += QLatin1String(" = ") + *defaultValue;
        }
        // This field is the column's place in the primary key, counted from 1, and 0 for a column
        // outside it; a test for 1 would miss the later columns of a compound key.
        if (std::get<qint64>(row[5]) != 0) {
            text += QLatin1String(" pk");
        }
        columns << text;
    }
    return columns.join(QLatin1Char('|'));
}

QString foreignKeySignature(AppDatabase& db, const QString& table) {
    const SqlResult keys = run(db.select(
        QStringLiteral("SELECT f.\"from\", f.\"table\", f.\"to\", f.on_delete "
                       "FROM pragma_foreign_key_list(?) f JOIN pragma_table_info(?) c ON c.name = f.\"from\" "
                       "ORDER BY c.cid"),
        {table, table}));
    QStringList references;
    for (const SqlRow& row : keys.rows) {
        QString text = std::get<QString>(row[0]) + QLatin1Char('>') + std::get<QString>(row[1]) +
                       QLatin1Char('.') + std::get<QString>(row[2]);
        // The other delete actions leave no mark, so a reference without " cascade" says only that
        // its action is not CASCADE.
        if (std::get<QString>(row[3]) == QLatin1String("CASCADE")) {
            text += QLatin1String(" cascade");
        }
        references << text;
    }
    return references.join(QLatin1Char('|'));
}

// Uses a bare SqlConnection, so no migration hook runs: the file holds the marker table and the
// given user version, and none of the story tables. Counting marker later forces an AppDatabase to
// open the file and shows that its content is still there.
void createFileAtVersion(const QString& path, int version) {
    SqlConnection connection(path);
    connection.open();
    connection.execute(QStringLiteral("CREATE TABLE marker (x INTEGER)"));
    connection.setUserVersion(version);
}

}  // namespace

class DatabaseSchemaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFreshFileHasTheTablesInOrderThenTheIndexesAndVersion18() {
        TempDatabase temp;
        // In sqlite_master the rowid follows the order of creation in a fresh file, so sorting by
        // it makes the order of the CREATE statements part of the check. The indexes SQLite makes
        // by itself for primary keys and unique columns are filtered out, as the expected list
        // does not name them.
        const SqlResult objects = run(temp.db->select(
            QStringLiteral("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_autoindex_%' "
                           "ORDER BY rowid")));
        QStringList created;
        for (const SqlRow& row : objects.rows) {
            created << std::get<QString>(row[0]) + QLatin1Char(' ') + std::get<QString>(row[1]);
        }
        QStringList expected;
        for (const TableInfo* table : allTables()) {
            expected << QStringLiteral("table ") + table->name();
        }
        // The expected names come from the same lists that describe the schema, so a table dropped
        // from allTables() could go unnoticed by the comparison alone. The fixed sizes catch that:
        // 20 tables, then 33 entries with the 13 indexes.
        QCOMPARE(expected.size(), 20);
        for (const TableIndex& index : allIndexes()) {
            expected << QStringLiteral("index ") + QLatin1String(index.name);
        }
        QCOMPARE(expected.size(), 33);
        QCOMPARE(created, expected);
        // The version is read from the file by path, so the database is closed first.
        temp.db->close();
        QCOMPARE(userVersionOf(temp.path), 18);
    }

    // A run's items are read by run in time order, all of them or one kind;
    // an index serves each read in its order, with no sort of its own.
    void runItemsAreIndexedForEachRead_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("indexColumns");
        QTest::addColumn<QString>("query");
        const QStringList byRun{QStringLiteral("run_id"), QStringLiteral("created_at")};
        // An SQLite index entry ends with the rowid of its row. With run_id held to one value,
        // entries of (run_id, created_at) are therefore already in the order "created_at, rowid",
        // and no sort is needed.
        QTest::newRow("a run's items") << QStringLiteral("ai_analysis_run_items_by_run") << byRun
                                       << QStringLiteral("WHERE run_id = ? ORDER BY created_at, rowid");
        // The action test cannot narrow the index search; it is applied to each row found, which
        // leaves the order intact.
        QTest::newRow("its reversible items")
            << QStringLiteral("ai_analysis_run_items_by_run") << byRun
            << QStringLiteral("WHERE run_id = ? AND action <> 'skip' ORDER BY created_at, rowid");
        // Here kind has to stand before created_at in the index. With both run_id and kind fixed,
        // the matching entries lie side by side and in time order.
        QTest::newRow("one kind of them")
            << QStringLiteral("ai_analysis_run_items_by_run_kind")
            << QStringList{QStringLiteral("run_id"), QStringLiteral("kind"), QStringLiteral("created_at")}
            << QStringLiteral("WHERE run_id = ? AND kind = ? ORDER BY created_at, rowid");
    }

    void runItemsAreIndexedForEachRead() {
        QFETCH(QString, index);
        QFETCH(QStringList, indexColumns);
        QFETCH(QString, query);
        TempDatabase temp;
        const SqlResult columns = run(temp.db->select(
            QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), sqlArgs(index)));
        QStringList names;
        for (const SqlRow& row : columns.rows) {
            names << std::get<QString>(row[0]);
        }
        QCOMPARE(names, indexColumns);
        // The parentheses matter: they ask for as many copies of "x" as there are question marks,
        // while braces could be read as a list of two elements. The values have no bearing on the
        // result, since EXPLAIN QUERY PLAN describes the statement without running it.
        const SqlArgs placeholders(static_cast<std::size_t>(query.count(QLatin1Char('?'))), QStringLiteral("x"));
        const SqlResult plan = run(temp.db->select(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM ai_analysis_run_items ") + query, placeholders));
        QString details;
        for (const SqlRow& row : plan.rows) {
            details += std::get<QString>(row.back()) + QLatin1Char(';');
        }
        // The " (" after the name does two jobs. It keeps ai_analysis_run_items_by_run from
        // matching the longer ai_analysis_run_items_by_run_kind, and SQLite prints it for a search
        // with conditions on the index, so a walk through the whole index does not pass.
        QVERIFY2(details.contains(QStringLiteral("USING INDEX %1 (").arg(index)), qPrintable(details));
        // SQLite reports a separate sorting step as "USE TEMP B-TREE FOR ORDER BY", so the absence
        // of these words means that the index delivers the order.
        QVERIFY2(!details.contains(QLatin1String("TEMP B-TREE")), qPrintable(details));
        temp.db->close();
    }

    // The hot reads of the story tables as the repositories send them: each
    // searches its index instead of scanning the table, and where the index
    // holds the order asked for, no sort follows.
    void hotStoryReadsUseTheirIndexes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("indexes");
        // True demands a plan without a sorting step, and a statement without ORDER BY meets that
        // easily. False makes no demand at all: a sort may then appear in the plan but does not
        // have to.
        QTest::addColumn<bool>("sorted");
        // Returns a real QStringList because QTest checks that the type streamed into a row is
        // exactly that of its column.
        const auto uses = [](std::initializer_list<const char*> names) {
            QStringList list;
            for (const char* name : names) list << QString::fromLatin1(name);
            return list;
        };
        QTest::newRow("the chapters of a work in order")
            << QStringLiteral("SELECT * FROM story_chapters WHERE work_id = ? ORDER BY sort_order ASC")
            << uses({"story_chapters_by_work"}) << true;
        QTest::newRow("the chapter order before an insertion")
            << QStringLiteral("SELECT sort_order, kind FROM story_chapters WHERE work_id = ? ORDER BY sort_order ASC")
            << uses({"story_chapters_by_work"}) << true;
        QTest::newRow("the totals of a work")
            << QStringLiteral("SELECT COALESCE(SUM(word_count), 0), COUNT(*) FROM story_chapters WHERE work_id = ?")
            << uses({"story_chapters_by_work"}) << true;
        // An UPDATE can be explained like a read, and the shared database stays unchanged because
        // the statement is not carried out.
        QTest::newRow("the shift of an insertion")
            << QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE work_id = ? AND sort_order >= ?")
            << uses({"story_chapters_by_work"}) << true;
        QTest::newRow("a work's blocks")
            << QStringLiteral("SELECT * FROM story_blocks WHERE work_id = ?") << uses({"story_blocks_by_work"}) << true;
        // Both sort columns run downwards, so the index can simply be read backwards. A mixed
        // order, such as created_at DESC with rowid ASC, would not match that backward walk and
        // would bring a sort.
        QTest::newRow("a work's blocks of one kind, newest first")
            << QStringLiteral("SELECT * FROM story_blocks WHERE work_id = ? AND kind = ? ORDER BY created_at DESC, rowid DESC")
            << uses({"story_blocks_by_work"}) << true;
        QTest::newRow("a chapter's blocks")
            << QStringLiteral("SELECT * FROM story_blocks WHERE chapter_id = ?") << uses({"story_blocks_by_chapter"}) << true;
        QTest::newRow("a work's graphs")
            << QStringLiteral("SELECT * FROM story_graphs WHERE work_id = ? ORDER BY created_at ASC")
            << uses({"story_graphs_by_work"}) << true;
        // Finds the nodes of all graphs of one work, so two indexes are needed: one for the
        // graphs, one for the nodes of each. The rows of several graphs then have to be merged
        // into one order, hence no demand against a sort. Rows with invalid JSON are let through
        // by the NOT json_valid tests instead of being judged by their content. For the range test
        // with ?3 = 5, a block from 3 to 8 matches and one from 6 to 9 does not.
        QTest::newRow("graph nodes for one chapter")
            << QStringLiteral(
                   "SELECT n.*, b.\"work_id\" AS \"block_work_id\", b.\"payload_json\" AS \"block_payload_json\" "
                   "FROM story_graph_nodes n LEFT JOIN story_blocks b ON b.id = n.block_id "
                   "WHERE n.graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?1) "
                   "AND (NOT json_valid(n.payload_json) OR json_extract(n.payload_json, '$.chapterId') = ?2 "
                   "OR (b.work_id = ?1 AND (NOT json_valid(b.payload_json) "
                   "OR (json_type(b.payload_json, '$.startChapter') = 'integer' "
                   "AND json_type(b.payload_json, '$.endChapter') = 'integer' "
                   "AND json_extract(b.payload_json, '$.startChapter') BETWEEN 1 AND ?3 "
                   "AND json_extract(b.payload_json, '$.endChapter') >= ?3)))) "
                   "ORDER BY n.sort_order ASC, n.created_at ASC")
            << uses({"story_graph_nodes_by_graph", "story_graphs_by_work"}) << false;
        QTest::newRow("a graph's nodes in order")
            << QStringLiteral("SELECT * FROM story_graph_nodes WHERE graph_id = ? ORDER BY sort_order ASC, created_at ASC")
            << uses({"story_graph_nodes_by_graph"}) << true;
        // Entries with the same block_id lie in rowid order within the index, so LIMIT 1 can stop
        // at the first one without sorting.
        QTest::newRow("the graph of a block's node")
            << QStringLiteral("SELECT graph_id FROM story_graph_nodes WHERE block_id = ? ORDER BY rowid LIMIT 1")
            << uses({"story_graph_nodes_by_block"}) << true;
        QTest::newRow("a graph's edges in order")
            << QStringLiteral("SELECT * FROM story_graph_edges WHERE graph_id = ? ORDER BY created_at ASC")
            << uses({"story_graph_edges_by_graph"}) << true;
        // The two sort columns run in opposite directions, updated_at down and id up, so this row
        // accepts a sort.
        QTest::newRow("the suggestions of a work, newest first")
            << QStringLiteral("SELECT * FROM story_suggestions WHERE work_id = ? ORDER BY updated_at DESC, id ASC")
            << uses({"story_suggestions_by_work"}) << false;
        QTest::newRow("the suggestions of a chapter's text")
            << QStringLiteral("SELECT * FROM story_suggestions WHERE work_id = ? AND chapter_id = ? AND context_hash = ? "
                              "AND kind IN ('ai_analyzeChapter', 'character_extract', 'relationship_extract') "
                              "ORDER BY created_at ASC, id ASC")
            << uses({"story_suggestions_by_chapter"}) << false;
        // The list of chapter ids travels as one JSON parameter that json_each unfolds into rows.
        // The statement text thus stays the same for a list of any length, and the plan contains a
        // scan of json_each, which the test makes an exception for.
        QTest::newRow("the analyses of chapters")
            << QStringLiteral("SELECT id, chapter_id, context_hash FROM story_suggestions "
                              "WHERE kind = ? AND chapter_id IN (SELECT value FROM json_each(?)) "
                              "ORDER BY created_at DESC, rowid DESC")
            << uses({"story_suggestions_by_chapter"}) << false;
        // With the order coming from the index, LIMIT 1 reads a single entry; with a sort, SQLite
        // would first have to go through the chapter's whole history.
        QTest::newRow("a chapter's newest snapshot")
            << QStringLiteral("SELECT * FROM story_content_snapshots WHERE chapter_id = ? ORDER BY created_at DESC LIMIT 1")
            << uses({"story_content_snapshots_by_chapter"}) << true;
        QTest::newRow("a chapter's history")
            << QStringLiteral("SELECT * FROM story_content_snapshots WHERE chapter_id = ? ORDER BY created_at DESC")
            << uses({"story_content_snapshots_by_chapter"}) << true;
        // A work's reader annotations are its rows, newest updated first.
        QTest::newRow("a work's annotations")
            << QStringLiteral("SELECT * FROM reader_annotations WHERE work_id = ? ORDER BY updated_at DESC, rowid DESC")
            << uses({"reader_annotations_by_work"}) << true;
    }
    void hotStoryReadsUseTheirIndexes() {
        QFETCH(QString, sql);
        QFETCH(QStringList, indexes);
        QFETCH(bool, sorted);
        // One database serves all the data rows, because building the schema anew for each would
        // add nothing: the plans are taken from an empty database and the explained statements do
        // not run.
        if (!shared_) {
            shared_ = std::make_unique<TempDatabase>();
        }
        // One empty text per parameter, numbered ("?3") or not.
        int parameters = int(sql.count(QLatin1Char('?')));
        // Numbered parameters may repeat, so counting question marks would give too many values.
        // The graph node query has five of them but uses ?1 to ?3, and the loop, coming down from
        // 9, stops at 3. It looks for single digits, so a statement here may number its parameters
        // up to ?9.
        for (int n = 9; n >= 1; --n) {
            if (sql.contains(QLatin1Char('?') + QString::number(n))) {
                parameters = n;
                break;
            }
        }
        const SqlArgs arguments(std::size_t(parameters), SqlValue{QString()});
        const SqlResult plan = run(shared_->db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, arguments));
        QStringList steps;
        for (const SqlRow& row : plan.rows) {
            steps << std::get<QString>(row.back());
        }
        const QString details = steps.join(QLatin1Char(';'));
        for (const QString& index : std::as_const(indexes)) {
            // Looking for "INDEX " in front accepts a covering index as well. The space behind the
            // name rules out a longer name with the same beginning, and also a name that ends its
            // step, as it does when an index is walked without a condition.
            QVERIFY2(details.contains(QLatin1String("INDEX ") + index + QLatin1Char(' ')), qPrintable(details));
        }
        for (const QString& step : std::as_const(steps)) {
            // A step that starts with "SCAN " walks a whole table or index. The one exception is
            // json_each, whose rows are the parameter's own list and have to be read in full.
            QVERIFY2(!step.startsWith(QLatin1String("SCAN ")) || step.contains(QLatin1String("json_each")),
                     qPrintable(details));
        }
        if (sorted) {
            QVERIFY2(!details.contains(QLatin1String("TEMP B-TREE")), qPrintable(details));
        }
    }

    // The tag of each row is the table name itself and is used to query the schema, so it cannot
    // be reworded freely. The 20 rows match the 20 tables counted in the test of a fresh file. A
    // new or changed column has to be entered here at its place in the declaration order.
    void tableColumnsAndReferences_data() {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("references");
        QTest::newRow("app_settings_entries")
            << QStringLiteral("key TEXT nn pk|value_json TEXT nn|updated_at INTEGER nn")
            << QStringLiteral("");
        QTest::newRow("sync_queue_entries")
            << QStringLiteral(
                   "id TEXT nn pk|entity_type TEXT nn|entity_id TEXT nn|action TEXT nn|payload_json TEXT "
                   "nn|created_at INTEGER nn|processed_at INTEGER")
            << QStringLiteral("");
        // A column without " nn" may be NULL. The planned numbers can thus stay unset, whereas
        // word_count and chapter_count start at 0.
        QTest::newRow("story_works")
            << QStringLiteral(
                   "id TEXT nn pk|title TEXT nn|author TEXT nn = ''|subtitle TEXT nn = ''|summary TEXT nn = "
                   "''|cover_uri TEXT|status TEXT nn = 'draft'|primary_genre TEXT nn = ''|tags_json TEXT nn "
                   "= '[]'|word_count INTEGER nn = 0|chapter_count INTEGER nn = 0|planned_word_count "
                   "INTEGER|planned_words_per_chapter INTEGER|planned_chapter_count INTEGER|revision INTEGER "
                   "nn = 1|last_opened_at INTEGER|source_type TEXT nn = 'user'|created_at INTEGER "
                   "nn|updated_at INTEGER nn")
            << QStringLiteral("");
        // The reference column is also the primary key, so a work has at most one row here.
        QTest::newRow("story_work_covers")
            << QStringLiteral(
                   "work_id TEXT nn pk|cover_id TEXT nn|design_path TEXT|image_path TEXT|thumbnail_path "
                   "TEXT|storage_type TEXT nn = 'local'|metadata_json TEXT nn = '{}'|created_at INTEGER "
                   "nn|updated_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id");
        // parent_id has no reference, so the database does not check that the chapter it names
        // exists.
        QTest::newRow("story_chapters")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|parent_id TEXT|kind TEXT nn = 'chapter'|title TEXT "
                   "nn|sort_order INTEGER nn|status TEXT nn = 'draft'|content_path TEXT|content_format "
                   "TEXT|content_hash TEXT|word_count INTEGER nn = 0|summary TEXT nn = ''|summary_source "
                   "TEXT nn = 'manual'|summary_updated_at INTEGER|revision INTEGER nn = 1|last_edited_at "
                   "INTEGER|created_at INTEGER nn|updated_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id");
        // The chapter reference is the only one among these tables marked as cascading: deleting a
        // chapter makes SQLite remove its card without a statement of its own. The widening test
        // at the end covers the change notice for this.
        QTest::newRow("story_chapter_cards")
            << QStringLiteral(
                   "chapter_id TEXT nn pk|work_id TEXT nn|function_kind TEXT nn = ''|signals_json TEXT nn = "
                   "'{}'|open_threads_json TEXT nn = '[]'|content_hash TEXT nn = ''|updated_at INTEGER nn")
            << QStringLiteral("chapter_id>story_chapters.id cascade|work_id>story_works.id");
        // chapter_id carries no reference, so a block can name a chapter that has no row, and
        // deleting a chapter is not held up by its blocks.
        QTest::newRow("story_blocks")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|chapter_id TEXT|kind TEXT nn|title TEXT nn = ''|summary "
                   "TEXT nn = ''|payload_json TEXT nn = '{}'|source_type TEXT nn = 'manual'|source_ref_json "
                   "TEXT nn = '[]'|source_hash TEXT|confidence REAL|revision INTEGER nn = 1|created_at "
                   "INTEGER nn|updated_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id");
        QTest::newRow("story_graphs")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|kind TEXT nn|title TEXT nn|status TEXT nn = "
                   "'draft'|revision INTEGER nn = 1|active_snapshot_id TEXT|payload_json TEXT nn = "
                   "'{}'|created_at INTEGER nn|updated_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id");
        // block_id is free of a reference as well, which is why the node query above uses a LEFT
        // JOIN: a node without a stored block still has to appear.
        QTest::newRow("story_graph_nodes")
            << QStringLiteral(
                   "id TEXT nn pk|graph_id TEXT nn|block_id TEXT|node_type TEXT nn|label TEXT "
                   "nn|payload_json TEXT nn = '{}'|sort_order INTEGER nn = 0|created_at INTEGER "
                   "nn|updated_at INTEGER nn")
            << QStringLiteral("graph_id>story_graphs.id");
        // Both ends of an edge refer to story_graph_nodes. Where foreign keys are enforced, the
        // graph and its nodes must be stored before the edges and be deleted after them.
        QTest::newRow("story_graph_edges")
            << QStringLiteral(
                   "id TEXT nn pk|graph_id TEXT nn|from_node_id TEXT nn|to_node_id TEXT nn|edge_type TEXT "
                   "nn|label TEXT nn = ''|payload_json TEXT nn = '{}'|created_at INTEGER nn|updated_at "
                   "INTEGER nn")
            << QStringLiteral(
                   "graph_id>story_graphs.id|from_node_id>story_graph_nodes.id|to_node_id>story_graph_nodes."
                   "id");
        QTest::newRow("story_projections")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|chapter_id TEXT|kind TEXT nn|input_hash TEXT "
                   "nn|payload_json TEXT nn = '{}'|generated_at INTEGER nn|expires_at INTEGER")
            << QStringLiteral("work_id>story_works.id");
        QTest::newRow("story_suggestions")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|chapter_id TEXT|kind TEXT nn|target_type TEXT nn|target_id "
                   "TEXT|status TEXT nn = 'proposed'|prompt_json TEXT nn = '{}'|payload_json TEXT nn = "
                   "'{}'|context_hash TEXT|created_at INTEGER nn|updated_at INTEGER nn|applied_at INTEGER")
            << QStringLiteral("work_id>story_works.id");
        QTest::newRow("ai_analysis_runs")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|mode TEXT nn|status TEXT nn|total_chapters INTEGER nn = "
                   "0|completed_chapters INTEGER nn = 0|failed_chapters INTEGER nn = "
                   "0|last_chapter_sort_order INTEGER nn = -1|last_state_json TEXT nn = '{}'|preflight_json "
                   "TEXT nn = '{}'|progress_json TEXT nn = '{}'|options_json TEXT nn = '{}'|metrics_json "
                   "TEXT nn = '{}'|started_at INTEGER nn|finished_at INTEGER|paused_at INTEGER|error TEXT")
            << QStringLiteral("work_id>story_works.id");
        QTest::newRow("ai_analysis_run_items")
            << QStringLiteral(
                   "id TEXT nn pk|run_id TEXT nn|chapter_id TEXT|kind TEXT nn|target_id TEXT|action TEXT "
                   "nn|suggestion_id TEXT|before_json TEXT nn = '{}'|after_json TEXT nn = '{}'|evidence_json "
                   "TEXT nn = '{}'|confidence REAL|created_at INTEGER nn")
            << QStringLiteral("run_id>ai_analysis_runs.id");
        // Unlike the cards, snapshots refer to their chapter without a cascade, so the database
        // does not remove them along with it.
        QTest::newRow("story_content_snapshots")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|chapter_id TEXT nn|snapshot_path TEXT nn|content_hash TEXT "
                   "nn|reason TEXT nn = 'autosave'|created_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id|chapter_id>story_chapters.id");
        // current_revision_id has no reference, while the revisions refer back to this table. A
        // published work can therefore be stored before its first revision exists.
        QTest::newRow("story_published_works")
            << QStringLiteral(
                   "id TEXT nn pk|work_id TEXT nn|title TEXT nn|status TEXT nn = 'draft'|current_revision_id "
                   "TEXT|created_at INTEGER nn|updated_at INTEGER nn")
            << QStringLiteral("work_id>story_works.id");
        QTest::newRow("story_published_revisions")
            << QStringLiteral(
                   "id TEXT nn pk|published_work_id TEXT nn|work_id TEXT nn|revision_number INTEGER nn|title "
                   "TEXT nn|snapshot_json TEXT nn = '{}'|status TEXT nn = 'ready'|created_at INTEGER nn")
            << QStringLiteral("published_work_id>story_published_works.id|work_id>story_works.id");
        QTest::newRow("story_published_units")
            << QStringLiteral(
                   "id TEXT nn pk|revision_id TEXT nn|chapter_id TEXT|kind TEXT nn = 'chapter'|title TEXT "
                   "nn|sort_order INTEGER nn|content_markdown TEXT nn = ''|word_count INTEGER nn = "
                   "0|created_at INTEGER nn")
            << QStringLiteral("revision_id>story_published_revisions.id");
        QTest::newRow("story_published_assets")
            << QStringLiteral(
                   "id TEXT nn pk|revision_id TEXT nn|asset_type TEXT nn|asset_uri TEXT nn|metadata_json "
                   "TEXT nn = '{}'|created_at INTEGER nn")
            << QStringLiteral("revision_id>story_published_revisions.id");
        // work_id stands without a reference here, so annotations can be kept for a work that has
        // no row in story_works.
        QTest::newRow("reader_annotations")
            << QStringLiteral(
                   "key TEXT nn pk|work_id TEXT nn|annotation_id TEXT nn|chapter_id TEXT nn = ''|annotation_json "
                   "TEXT nn|updated_at INTEGER nn")
            << QStringLiteral("");
    }

    void tableColumnsAndReferences() {
        QFETCH(QString, columns);
        QFETCH(QString, references);
        if (!shared_) {
            shared_ = std::make_unique<TempDatabase>();
        }
        const QString table = QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(columnSignature(*shared_->db, table), columns);
        QCOMPARE(foreignKeySignature(*shared_->db, table), references);
    }

    void aFileAtVersion18RunsNoHook() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app_flutter.sqlite"));
        createFileAtVersion(path, 18);
        int hooks = 0;
        AppDatabase db(path, MigrationStrategy{[&](SqlConnection&) { ++hooks; },
                                               [&](SqlConnection&, int, int) { ++hooks; }});
        // The count has to come before the check of hooks, because the file is opened by the first
        // statement; without it the counter would be 0 in any case.
        QCOMPARE(countRows(db, QStringLiteral("marker")), 0);
        QCOMPARE(hooks, 0);
    }

    void aFileAboveVersion18RunsNoStepAndIsRecordedAs18() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app_flutter.sqlite"));
        createFileAtVersion(path, 20);
        {
            // The inner block ends the AppDatabase before the version is read from the file. The
            // failing select on story_works shows that the creation step was skipped too, and the
            // version still goes from 20 down to 18.
            AppDatabase db(path);
            QCOMPARE(countRows(db, QStringLiteral("marker")), 0);
            const auto missing =
                failureOf<DatabaseError>(db.select(QStringLiteral("SELECT * FROM story_works")));
            QVERIFY(missing.has_value());
        }
        QCOMPARE(userVersionOf(path), 18);
    }

    void anOlderFileWithoutItsTablesFailsAndKeepsItsVersion() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app_flutter.sqlite"));
        // Version 5 is below 18, so the upgrade runs and meets a file that holds nothing but
        // marker. The error names the first table it needs, and the version stays 5, so the file
        // does not count as upgraded.
        createFileAtVersion(path, 5);
        {
            AppDatabase db(path);
            const auto error = failureOf<DatabaseOpenError>(db.select(QStringLiteral("SELECT 1")));
            QVERIFY(error.has_value());
            QVERIFY2(error->message().contains(QLatin1String("no such table: story_works")),
                     qPrintable(error->message()));
        }
        QCOMPARE(userVersionOf(path), 5);
    }

    void aFailingHookLeavesTheVersionAndKeepsFailing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app_flutter.sqlite"));
        int attempts = 0;
        {
            // A new file has user version 0 and goes through the first hook, the one for creation;
            // upgradeSchema just fills the second place.
            AppDatabase db(path,
                           MigrationStrategy{[&](SqlConnection& connection) {
                                                 ++attempts;
                                                 connection.execute(QStringLiteral("CREATE TABLE first (x)"));
                                                 // The statement before this one succeeds, so the
                                                 // hook fails midway and not at its very first step.
                                                 connection.execute(QStringLiteral("CREATE TABLE broken ("));
                                             },
                                             upgradeSchema});
            const auto first = failureOf<DatabaseOpenError>(db.select(QStringLiteral("SELECT 1")));
            const auto second = failureOf<DatabaseOpenError>(db.select(QStringLiteral("SELECT 1")));
            QVERIFY(first && second);
            QCOMPARE(second->message(), first->message());
            QCOMPARE(first->code(), QStringLiteral("database_open_failed"));
        }
        // Two statements were sent but the hook ran once: the second call got the stored failure,
        // with the same message, instead of a new attempt.
        QCOMPARE(attempts, 1);
        QCOMPARE(userVersionOf(path), 0);
    }

    void wideningAddsCardDeletesToChapterDeletes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("widened");
        QTest::newRow("delete") << int(ChangeKind::Delete) << true;
        // An unknown change may have been a delete, so it is widened like one.
        QTest::newRow("unknown") << int(ChangeKind::Unknown) << true;
        QTest::newRow("insert") << int(ChangeKind::Insert) << false;
        QTest::newRow("update") << int(ChangeKind::Update) << false;
    }

    void wideningAddsCardDeletesToChapterDeletes() {
        QFETCH(int, kind);
        QFETCH(bool, widened);
        // Two changes go in. For a delete or unknown change of story_chapters a third comes out,
        // the delete of story_chapter_cards, which stands for the rows that SQLite's cascade
        // removes. For an insert or update the size stays 2.
        const TableChanges result =
            widenTableChanges({{QStringLiteral("story_works"), ChangeKind::Update},
                               {QStringLiteral("story_chapters"), static_cast<ChangeKind>(kind)}});
        // The exact size shows that nothing beyond the card entry is added, which the contains
        // checks alone could not tell.
        QCOMPARE(result.items().size(), widened ? 3U : 2U);
        QCOMPARE(result.contains({QStringLiteral("story_chapter_cards"), ChangeKind::Delete}), widened);
        QVERIFY(result.contains({QStringLiteral("story_works"), ChangeKind::Update}));
    }

private:
    // Created by whichever of the two sharing tests runs first and kept between their data rows,
    // since Qt runs all test functions on one object. A test that writes needs its own
    // TempDatabase, or its changes would reach the others.
    std::unique_ptr<TempDatabase> shared_;
};

QUILLORY_TEST_CLASS(DatabaseSchemaTest)
#include "database_schema_test.moc"
