/*
 * Checks which analysis status the repository reports for chapters, read from stored chapter and
 * suggestion rows: first one chapter per table row, then fifty chapters in one call. Each run
 * builds a StoryWorkspace, creates the work, and inserts the rows directly, so word count, hash,
 * time, status and kind are exactly those the case names. Suggestions are written as short texts
 * that the helpers unpack. The batch case also counts statements, so the reads can't quietly grow
 * with the number of chapters.
 */
#include "test_registry.h"

#include "story_graph_support.h"
#include "story_metatypes.h"

#include "features/story/domain/chapter_analysis_status.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// Stands for an absent hash, which a QString column can't hold. An empty text would be another
// case: a hash that is there but blank.
const QString kNone = QStringLiteral("<none>");

// Only the marker becomes nullopt; " " stays a one-space hash and does not turn into NULL.
std::optional<QString> optionalText(const QString& text) {
    return text == kNone ? std::nullopt : std::optional<QString>(text);
}

// Writes the row without saving any chapter text, so hash and word count can take values that
// belong to no real text.
void insertChapter(StoryWorkspace& space, const QString& id, qint64 words, std::optional<QString> hash) {
    const database::StoryChaptersCompanion row{.id = id,
                                               .workId = kWork,
                                               .title = id,
                                               .sortOrder = 0,
                                               .contentHash = std::move(hash),
                                               .wordCount = words,
                                               .createdAt = 1000,
                                               .updatedAt = 1000};
    run(space.db->insert(row));
}

// "id@createdAt@contextHash[@status[@kind]]", contextHash "<none>" for NULL.
void insertSuggestions(StoryWorkspace& space, const QString& chapterId, const QStringList& rows) {
    for (const QString& text : rows) {
        // The first three parts are required, since at() must stay in range. "s1@10@h1" gives id
        // s1, time 10 and hash h1, and leaves status and kind at their defaults.
        const QStringList parts = text.split(u'@');
        SuggestionRow row{.id = parts.at(0),
                          .chapterId = chapterId,
                          .contextHash = optionalText(parts.at(2)),
                          .createdAt = parts.at(1).toLongLong()};
        if (parts.size() > 3) {
            row.status = parts.at(3);
        }
        // A kind can only follow a status, so a row that names a kind has to spell out its status
        // too.
        if (parts.size() > 4) {
            row.kind = parts.at(4);
        }
        insertSuggestion(space, row);
    }
}

}  // namespace

class ChapterAnalysisStatusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusOfOneChapter_data() {
        using enum ChapterAnalysisState;
        QTest::addColumn<qint64>("words");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QStringList>("suggestions");
        QTest::addColumn<ChapterAnalysisState>("state");
        QTest::addColumn<QString>("suggestionId");
        // 99 and 100 words lie on either side of the limit. The hash matches in both rows, so too
        // few words outweigh a match.
        QTest::newRow("99 words, even with a match") << qint64(99) << "h1" << QStringList{"s1@10@h1"} << Insufficient << "";
        QTest::newRow("100 words, matching") << qint64(100) << "h1" << QStringList{"s1@10@h1"} << Analyzed << "s1";
        QTest::newRow("100 words, no analysis") << qint64(100) << "h1" << QStringList() << Unanalyzed << "";
        // Without a hash nothing can match, so only the existence of an analysis decides: one
        // gives Stale, none gives Unanalyzed.
        QTest::newRow("no hash, analysed before") << qint64(500) << kNone << QStringList{"s1@10@h1"} << Stale << "";
        QTest::newRow("no hash, never analysed") << qint64(500) << kNone << QStringList() << Unanalyzed << "";
        // The two hashes are equal as texts but blank, and blank is no match. The analysis still
        // exists, hence Stale.
        QTest::newRow("empty hashes never match") << qint64(500) << " " << QStringList{"s1@10@ "} << Stale << "";
        QTest::newRow("only old text analysed") << qint64(500) << "h2" << QStringList{"s1@10@h1", "s0@5@<none>"} << Stale << "";
        QTest::newRow("an older one matches")
            << qint64(500) << "h1" << QStringList{"new@20@h0", "old@10@h1"} << Analyzed << "old";
        // The times run 10, 30, 20, so b is neither the first nor the last row inserted and can
        // only win by its time.
        QTest::newRow("the newest match wins")
            << qint64(500) << "h1" << QStringList{"a@10@h1", "b@30@h1", "c@20@h1"} << Analyzed << "b";
        QTest::newRow("a rejected match counts")
            << qint64(500) << "h1" << QStringList{"r@10@h1@rejected"} << Analyzed << "r";
        QTest::newRow("spaces around hashes") << qint64(500) << " h1 " << QStringList{"s@10@\th1  "} << Analyzed << "s";
        // The hash matches, yet the result is Unanalyzed and not Stale: a row of another kind
        // doesn't even count as an earlier analysis.
        QTest::newRow("other kinds do not count")
            << qint64(500) << "h1" << QStringList{"x@10@h1@proposed@character_extract"} << Unanalyzed << "";
    }
    void statusOfOneChapter() {
        QFETCH(qint64, words);
        QFETCH(QString, hash);
        QFETCH(QStringList, suggestions);
        QFETCH(ChapterAnalysisState, state);
        QFETCH(QString, suggestionId);
        StoryWorkspace space;
        space.createWork();
        insertChapter(space, QStringLiteral("c"), words, optionalText(hash));
        insertSuggestions(space, QStringLiteral("c"), suggestions);
        const auto statuses =
            run(space.repository.analysisStatuses().getChapterAnalysisStatuses({QStringLiteral("c")}));
        QCOMPARE(statuses.size(), 1u);
        const ChapterAnalysisStatusSnapshot& status = statuses.at(QStringLiteral("c"));
        // Comparing names makes a failure readable, as in "ChapterAnalysisState.unanalyzed".
        QCOMPARE(diagnosticName(status.state()), diagnosticName(state));
        QCOMPARE(status.chapterId(), QStringLiteral("c"));
        QCOMPARE(status.wordCount(), words);
        // A null QString equals the "" of the table, so an absent id passes where no suggestion is
        // expected.
        QCOMPARE(status.suggestionId().value_or(QString()), suggestionId);
    }

    void manyChaptersInTwoQueries() {
        StoryWorkspace space;
        space.createWork();
        QStringList ids;
        for (int i = 0; i < 50; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            insertChapter(space, id, 100 + i, QStringLiteral("h%1").arg(i));
            // arg() fills every %1, so i = 7 gives "s7@7@h7", which matches the hash of c7.
            insertSuggestions(space, id, {QStringLiteral("s%1@%1@h%1").arg(i)});
            ids << id;
        }
        // Suggestions of other chapters and of the work as a whole stay out.
        insertSuggestions(space, QStringLiteral("elsewhere"), {QStringLiteral("e@1@h0")});
        // Like e, these carry h0, the hash of c0. s0 was created at 0 and e at 1, so if e leaked
        // into c0 it would be the newest match and change the id expected below.
        insertSuggestion(space, {.id = QStringLiteral("work-level"), .contextHash = QStringLiteral("h0")});
        insertSuggestion(space, {.id = QStringLiteral("empty-chapter"), .chapterId = QString(), .contextHash = QStringLiteral("h0")});
        // An unknown id is left out of the result and a repeated one counts once: 52 ids go in, 50
        // statuses come out.
        ids << QStringLiteral("missing") << QStringLiteral("c0");

        // Taken after the inserts, so the difference covers the read alone.
        const qint64 before = space.db->statementCount();
        const auto statuses = run(space.repository.analysisStatuses().getChapterAnalysisStatuses(ids));
        QCOMPARE(space.db->statementCount() - before, 2);
        QCOMPARE(statuses.size(), 50u);
        QVERIFY(!statuses.contains(QStringLiteral("missing")));
        for (int i = 0; i < 50; ++i) {
            const ChapterAnalysisStatusSnapshot& status = statuses.at(QStringLiteral("c%1").arg(i));
            QCOMPARE(status.state(), ChapterAnalysisState::Analyzed);
            QCOMPARE(status.suggestionId(), QStringLiteral("s%1").arg(i));
            QCOMPARE(status.wordCount(), 100 + i);
        }

        // An empty list of ids must not reach the database at all.
        const qint64 idle = space.db->statementCount();
        QVERIFY(run(space.repository.analysisStatuses().getChapterAnalysisStatuses({})).empty());
        QCOMPARE(space.db->statementCount(), idle);
    }

    void diagnosticNames() {
        QCOMPARE(diagnosticName(ChapterAnalysisState::Unanalyzed), QStringLiteral("ChapterAnalysisState.unanalyzed"));
        QCOMPARE(diagnosticName(ChapterAnalysisState::Analyzing), QStringLiteral("ChapterAnalysisState.analyzing"));
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisStatusTest)
#include "chapter_analysis_status_test.moc"
