/*
 * Runs the story graph health check against small works built in a fixture and compares its
 * scores, severities, finding titles and texts with expected values. Most tests fill a
 * HealthStory, call report() and pick one section out of the result by its position. Two tests
 * drive StoryGraphHealthCheck directly, because they expect it to throw. The last groups also
 * exercise the scoring and severity rollup on hand-made reports, and the text in a second
 * language. Every test starts in English, since expected titles are matched word for word.
 */
#include "test_registry.h"

#include "graph_health_fixture.h"

#include "data/database/database_error.h"
#include "features/story/application/graph_health_sections.h"
#include "features/story/domain/story_domain_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// The enumerators are indexes into the report's sections, so their order must match the order in
// which the check emits them. The enum is unscoped so that a value converts straight to the index
// taken by at().
enum Section { Characters, Rhythm, Relationships, WorldRules, Progression, Factions };

// Titles keep the order of the findings, so comparing the list checks which findings appear, how
// many there are and their sequence.
QStringList healthTitles(const GraphHealthSectionReport& section) {
    QStringList titles;
    for (const GraphHealthFinding& finding : section.findings) titles << finding.title;
    return titles;
}

// Joins the severities in finding order, for example "critical,warning". A section without
// findings gives an empty string, which is how a data row says that nothing should be reported.
QString healthSeverities(const GraphHealthSectionReport& section) {
    QStringList names;
    for (const GraphHealthFinding& finding : section.findings) {
        names << (finding.severity == GraphHealthSeverity::critical  ? QStringLiteral("critical")
                  : finding.severity == GraphHealthSeverity::warning ? QStringLiteral("warning")
                                                                     : QStringLiteral("info"));
    }
    return names.join(u',');
}

// Returns the first finding with exactly this title, or null when there is none. The pointer
// refers into the section passed in, so that section must be a named object that outlives its use.
const GraphHealthFinding* healthFinding(const GraphHealthSectionReport& section, const QString& title) {
    for (const GraphHealthFinding& finding : section.findings) {
        if (finding.title == title) return &finding;
    }
    return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. As the class carries Q_OBJECT and is defined in a source file, the
// generated moc file has to be included at the end.
class GraphHealthCheckTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so a language
    // chosen for one case does not carry over to the next.
    void init() { language_ = std::make_unique<HealthScopedLanguage>(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void charactersSection_data() {
        QTest::addColumn<QStringList>("tiers");  // "tier" or "tier:sparse"
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("severities");
        // The rows show what a finding costs: a single warning leaves 88 and a single info leaves
        // 97, so 12 and 3 points. An empty cast is the exception and drops straight to 0.
        QTest::newRow("none") << QStringList{} << 0 << "critical,warning";
        QTest::newRow("one lead") << QStringList{"lead"} << 100 << "";
        QTest::newRow("three leads") << QStringList{"lead", "lead", "lead"} << 88 << "warning";
        // With four characters and no secondaryLead an info appears. The three-lead row has no
        // secondaryLead either but expects just its one warning, so a cast of three is still too
        // small for this finding.
        QTest::newRow("four without secondary") << QStringList{"lead", "supporting", "supporting", "supporting"}
                                                << 97 << "info";
        QTest::newRow("one sparse of four") << QStringList{"lead", "secondaryLead", "supporting", "supporting:sparse"}
                                            << 97 << "info";
        // The share of sparse characters decides the severity: one in four is an info, two in four
        // a warning.
        QTest::newRow("two sparse of four")
            << QStringList{"lead", "secondaryLead", "supporting:sparse", "supporting:sparse"} << 88 << "warning";
    }
    void charactersSection() {
        QFETCH(QStringList, tiers);
        QFETCH(int, score);
        QFETCH(QString, severities);
        HealthStory story;
        int n = 0;
        for (const QString& tier : tiers) {
            // "supporting:sparse" splits into two parts, and the presence of a second part leaves
            // the summary empty. The counter gives every character its own id, c1, c2 and so on,
            // because tiers repeat within a row.
            const QStringList parts = tier.split(u':');
            story.character(QStringLiteral("c%1").arg(++n), parts[0],
                            parts.size() > 1 ? QString() : QStringLiteral("A summary"));
        }
        // The section is copied out on purpose: report() returns a temporary, and a reference into
        // its sections would dangle after this statement.
        const GraphHealthSectionReport section = story.report().sections.at(Characters);
        QCOMPARE(section.score, score);
        QCOMPARE(healthSeverities(section), severities);
    }

    void workWithoutGraphs() {
        HealthStory story;
        const GraphHealthReport report = story.report();
        QCOMPARE(report.sections.size(), std::size_t(6));
        QList<int> scores;
        for (const GraphHealthSectionReport& section : report.sections) scores << section.score;
        // Sections without any graph still appear and still get a score. The six values add up to
        // 353, and 353 / 6 = 58.83 rounds to the 59 expected for the whole report.
        QCOMPARE(scores, (QList<int>{0, 33, 77, 79, 82, 82}));
        QCOMPARE(report.score, 59);
        QCOMPARE(report.severity(), GraphHealthSeverity::critical);
        QCOMPARE(report.sections.at(Rhythm).summary, QStringLiteral("No rhythm tree created."));
    }

    void missingWork() {
        HealthStory story;
        StoryGraphHealthCheck check(story.repository);
        // The check is created without trouble for any id. The missing work shows up when run()
        // drives the check, so the exception has to be expected around that call.
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError, run(check.run(QStringLiteral("absent"))));
    }

    void rhythmRanges_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QStringList>("titles");
        const QString gaps = QStringLiteral("Minor-beat coverage has gaps");
        const QString overlaps = QStringLiteral("Minor-beat ranges overlap");
        const QString invalid = QStringLiteral("Some minor beats lack chapter ranges");
        // Chapter 11 belongs to neither beat, which is the gap. In the next row both beats claim
        // chapter 10, and they are listed in descending order to show that the ranges are compared
        // by chapter and not by position.
        QTest::newRow("gap") << QStringList{"1-10", "12-20"} << QStringList{gaps};
        QTest::newRow("overlap") << QStringList{"10-20", "1-10"} << QStringList{overlaps};
        QTest::newRow("adjoining") << QStringList{"1-10", "11-20"} << QStringList{};
        // Chapters 1 to 4 have no beat here, yet no gap is expected: gaps are looked for between
        // beats, not before the first one.
        QTest::newRow("first beat at five") << QStringList{"5-10", "11-20"} << QStringList{};
        // A reversed range counts as missing, and so does one that starts at 0, since chapters
        // count from 1. Two bad beats in one tree still produce a single finding.
        QTest::newRow("end before start") << QStringList{"1-10", "3-2"} << QStringList{invalid};
        QTest::newRow("start at zero") << QStringList{"0-4", "-"} << QStringList{invalid};
        QTest::newRow("no beats") << QStringList{} << QStringList{QStringLiteral("No minor-beat tier")};
    }
    void rhythmRanges() {
        QFETCH(QStringList, ranges);
        QFETCH(QStringList, titles);
        HealthStory story;
        story.rhythmTree(ranges);
        const GraphHealthSectionReport section = story.report().sections.at(Rhythm);
        QCOMPARE(healthTitles(section), titles);
        QCOMPARE(section.summary, QStringLiteral("1 root, 1 major, %1 minor nodes.").arg(ranges.size()));
    }

    void rhythmCoverage_data() {
        QTest::addColumn<int>("bodyChapters");
        QTest::addColumn<bool>("appendix");
        QTest::addColumn<int>("deletedChapter");  // 0: none
        QTest::addColumn<QString>("beats");
        QTest::addColumn<QString>("detail");  // empty: no coverage warning
        QTest::newRow("drafted past the beats")
            << 12 << false << 0 << "1-10"
            << "The draft has 12 chapters but the rhythm tree only covers up to chapter 10.";
        QTest::newRow("covered") << 12 << false << 0 << "1-12" << "";
        QTest::newRow("appendix behind covered chapters") << 10 << true << 0 << "1-10" << "";
        // Deleting chapter 5 of 12 leaves eleven chapters, but the last one is still number 12.
        // Coverage is measured against that highest number; a plain count of 11 would fit the 1-11
        // beat and hide the uncovered last chapter.
        QTest::newRow("deleted middle chapter")
            << 12 << false << 5 << "1-11"
            << "The draft has 12 chapters but the rhythm tree only covers up to chapter 11.";
    }
    void rhythmCoverage() {
        QFETCH(int, bodyChapters);
        QFETCH(bool, appendix);
        QFETCH(int, deletedChapter);
        QFETCH(QString, beats);
        QFETCH(QString, detail);
        HealthStory story;
        story.chapters(bodyChapters);
        // An appendix must not raise the chapter number that the beats have to reach: ten body
        // chapters plus an appendix are fully covered by 1-10.
        if (appendix) story.chapters(1, library::NouvraChapterKind::Appendix);
        if (deletedChapter > 0) {
            // Deletion needs the stored id, which is looked up through the chapter list. The row's
            // chapter number starts at 1 and the list index at 0.
            const std::vector<database::StoryChapter> chapters = run(story.repository->listChapters(kWork));
            run(story.repository->deleteChapter(chapters.at(deletedChapter - 1).id));
        }
        story.rhythmTree({beats});
        const GraphHealthSectionReport section = story.report().sections.at(Rhythm);
        const GraphHealthFinding* finding = healthFinding(section, QStringLiteral("Drafted chapters exceed rhythm coverage"));
        // A missing finding becomes a null QString, which compares equal to the empty detail of
        // the rows that expect no warning.
        QCOMPARE(finding ? finding->detail : QString(), detail);
    }

    void plannedWorkWithoutRanges() {
        HealthStory story;
        // The update has no WHERE clause and so sets the planned length on every work in this
        // test's database. It has to run before report() reads the work.
        story.space->sql(QStringLiteral("UPDATE story_works SET planned_chapter_count = 30"));
        story.rhythmTree({QStringLiteral("-")});
        const GraphHealthSectionReport section = story.report().sections.at(Rhythm);
        QCOMPARE(healthTitles(section), (QStringList{QStringLiteral("Some minor beats lack chapter ranges"),
                                                     QStringLiteral("Rhythm tree is not mapped to chapter numbers")}));
        // Two findings cost 15 points together, which is one warning (12) and one info (3).
        QCOMPARE(section.score, 85);
    }

    void newestGraphOfAKindIsExamined() {
        HealthStory story;
        // The older tree has a gap at chapter 11 and the newer one has none. An empty result
        // therefore proves that the older tree is neither chosen nor merged with the newer, as
        // merging would also create overlaps.
        story.rhythmTree({QStringLiteral("1-10"), QStringLiteral("12-20")}, QStringLiteral("older"));
        story.rhythmTree({QStringLiteral("1-20")}, QStringLiteral("newer"));
        QCOMPARE(healthTitles(story.report().sections.at(Rhythm)), QStringList{});
    }

    void relationships() {
        HealthStory story;
        story.character(QStringLiteral("lead"), QStringLiteral("lead"));
        story.character(QStringLiteral("second"), QStringLiteral("secondaryLead"));
        story.graph(QStringLiteral("bond"), QStringLiteral("bond"));
        story.node(QStringLiteral("bond"), QStringLiteral("anchor"), QStringLiteral("bond_protagonist"), QStringLiteral("{}"));
        // The column names its character through its block's payload.
        story.block(QStringLiteral("column-block"), QStringLiteral("bond"), QString(),
                    QStringLiteral(R"({"characterBlockId":" lead "})"));
        story.node(QStringLiteral("bond"), QStringLiteral("column"), QStringLiteral("bond_character"),
                   QStringLiteral("{}"), QStringLiteral("column-block"));
        // This column has no block and no event refers to it, so it triggers the finding about
        // columns without events.
        story.node(QStringLiteral("bond"), QStringLiteral("silent"), QStringLiteral("bond_character"), QStringLiteral("{}"));
        story.block(QStringLiteral("event-block"), QStringLiteral("bond"), QStringLiteral("They meet"),
                    QStringLiteral(R"({"rhythmNodeId":"beat","rhythmPointStatus":"valid"})"));
        // The node's own keys win over its block's.
        story.node(QStringLiteral("bond"), QStringLiteral("event"), QStringLiteral("bond_event"),
                   QStringLiteral(R"({"characterGraphNodeId":"column","rhythmPointStatus":" invalid "})"),
                   QStringLiteral("event-block"));
        // With neither a block nor a rhythmNodeId, this event supplies the finding about missing
        // anchors.
        story.node(QStringLiteral("bond"), QStringLiteral("bare"), QStringLiteral("bond_event"),
                   QStringLiteral(R"({"characterGraphNodeId":"column"})"));
        const GraphHealthSectionReport section = story.report().sections.at(Relationships);
        QCOMPARE(healthTitles(section),
                 (QStringList{QStringLiteral("Some character columns have no events"),
                              QStringLiteral("Relationship events lack rhythm anchors"),
                              QStringLiteral("Relationship events have stale anchors"),
                              QStringLiteral("Relationship event descriptions are thin"),
                              QStringLiteral("Some core characters are missing from the graph")}));
        QCOMPARE(section.summary, QStringLiteral("1 lead anchor, 2 character columns, 2 events."));
        // One deduction per finding, 33 points in all, which leaves 67.
        QCOMPARE(section.score, 100 - 3 - 12 - 12 - 3 - 3);
    }

    void worldGraph() {
        HealthStory story;
        const QString world = QStringLiteral("world");
        story.graph(world, QStringLiteral("world"));
        story.block(QStringLiteral("rule-block"), QStringLiteral("world_rule"), QStringLiteral("Magic costs blood"),
                    QStringLiteral(R"({"content":"Every spell costs blood"})"), QStringLiteral("user"));
        story.node(world, QStringLiteral("rule"), QStringLiteral("world_rule"), QStringLiteral("{}"),
                   QStringLiteral("rule-block"));
        // In ladder order the power values are 10, none, 10.7 and 8. The fraction is cut off, so
        // 10.7 duplicates the first 10; rounding to 11 would not. The stage without a value is
        // skipped: read as 0 it would add a second decrease, but just the step from 10 to 8 is
        // expected.
        const QString stages[] = {QStringLiteral(R"({"category":"growth","powerValue":10})"),
                                  QStringLiteral(R"({"category":"growth"})"),
                                  QStringLiteral(R"({"category":"growth","powerValue":10.7})"),
                                  QStringLiteral(R"({"category":"growth","powerValue":8})")};
        // The padded " Iron " must count as a duplicate of "Iron", so names are trimmed before
        // they are compared.
        const QString labels[] = {QStringLiteral("Iron"), QStringLiteral("Bronze"), QStringLiteral(" Iron "),
                                  QStringLiteral("Gold")};
        for (int i = 0; i < 4; ++i) {
            story.node(world, QStringLiteral("stage%1").arg(i), QStringLiteral("world_rule"), stages[i], std::nullopt,
                       i, labels[i]);
        }
        story.node(world, QStringLiteral("north"), QStringLiteral("world_rule"), QStringLiteral(R"({"category":"region"})"));
        story.node(world, QStringLiteral("south"), QStringLiteral("world_rule"), QStringLiteral(R"({"category":"region"})"));
        story.node(world, QStringLiteral("guild"), QStringLiteral("world_rule"),
                   QStringLiteral(R"({"category":"faction","content":"Traders"})"));
        story.node(world, QStringLiteral("rebels"), QStringLiteral("world_rule"), QStringLiteral(R"({"category":"faction"})"));
        // This edge is the one membership in the graph. It places guild in north, which leaves
        // rebels without a region and south without a faction.
        story.edge(world, QStringLiteral("north"), QStringLiteral("guild"), QStringLiteral("contains"));
        const GraphHealthReport report = story.report();

        // References are fine here because report is a named local that lives to the end of the
        // test.
        const GraphHealthSectionReport& rules = report.sections.at(WorldRules);
        // Every world_rule node counts as a rule whatever its category: one plain rule, four
        // stages, two regions and two factions make 9.
        QCOMPARE(rules.summary, QStringLiteral("9 formal rules, 0 synced constraints."));
        QCOMPARE(healthTitles(rules), QStringList{QStringLiteral("Some world rules are incomplete")});

        const GraphHealthSectionReport& progression = report.sections.at(Progression);
        QCOMPARE(progression.summary, QStringLiteral("4 stage nodes."));
        QCOMPARE(healthTitles(progression), (QStringList{QStringLiteral("Power values are out of order"),
                                                          QStringLiteral("Duplicate power values"),
                                                          QStringLiteral("Duplicate stage names")}));
        QCOMPARE(progression.findings.at(0).detail,
                 QStringLiteral("Found 1 places where powerValue decreases, so the ladder is distorted."));

        const GraphHealthSectionReport& factions = report.sections.at(Factions);
        QCOMPARE(factions.summary, QStringLiteral("2 regions, 2 factions, 1 membership edges."));
        QCOMPARE(healthTitles(factions), (QStringList{QStringLiteral("Some factions have no region"),
                                                       QStringLiteral("Some regions are empty shells"),
                                                       QStringLiteral("Some faction profiles are thin")}));
    }

    void wrongPayloadTypeFailsTheCheck() {
        HealthStory story;
        story.graph(QStringLiteral("rhythm"), QStringLiteral("rhythm_tree"));
        // startChapter is text although it looks like a number. The check must refuse it instead
        // of converting it or treating the beat as one without a range.
        story.node(QStringLiteral("rhythm"), QStringLiteral("beat"), QStringLiteral("rhythm_minor"),
                   QStringLiteral(R"({"startChapter":"3","endChapter":4})"));
        StoryGraphHealthCheck check(story.repository);
        try {
            run(check.run(kWork));
            // QFAIL records the failure and leaves the test if nothing was thrown. An exception of
            // another type is not caught below, so it fails the test too.
            QFAIL("the check passed a text range");
        } catch (const StoryPayloadTypeError& error) {
            QCOMPARE(error.key(), QStringLiteral("startChapter"));
        }
    }

    void reportScore_data() {
        QTest::addColumn<QList<int>>("sections");
        QTest::addColumn<int>("score");
        // The sections add up to 597, and 597 / 6 = 99.5 must become 100. The next row gives 591 /
        // 6 = 98.5, which must become 99; rounding halves to the even number would yield 98 there,
        // so the pair pins rounding up.
        QTest::newRow("99.5") << QList<int>{100, 100, 100, 100, 100, 97} << 100;
        QTest::newRow("98.5") << QList<int>{100, 100, 100, 100, 97, 94} << 99;
        QTest::newRow("whole") << QList<int>{0, 33, 77, 79, 82, 83} << 59;
    }
    void reportScore() {
        QFETCH(QList<int>, sections);
        QFETCH(int, score);
        std::vector<GraphHealthSectionReport> reports;
        // Just the score is set, as the report score is expected to depend on nothing else in a
        // section.
        for (int section : sections) reports.push_back({.score = section});
        QCOMPARE(graphHealthReportScore(reports), score);
    }

    void severity() {
        GraphHealthReport report;
        report.sections.resize(6);
        // Six sections without findings rate as info, the lowest level, so an empty report needs
        // no special value.
        QCOMPARE(report.severity(), GraphHealthSeverity::info);
        report.sections[1].findings.push_back({.severity = GraphHealthSeverity::info});
        report.sections[4].findings.push_back({.severity = GraphHealthSeverity::info});
        QCOMPARE(report.severity(), GraphHealthSeverity::info);
        // The single warning sits in the last section, behind two infos in earlier ones, so the
        // report must take the highest severity across all sections and not the first or the most
        // frequent.
        report.sections[5].findings.push_back({.severity = GraphHealthSeverity::warning});
        QCOMPARE(report.sections[5].severity(), GraphHealthSeverity::warning);
        QCOMPARE(report.severity(), GraphHealthSeverity::warning);
    }

    void reportLanguage() {
        HealthStory story;
        story.rhythmTree({QStringLiteral("1-10"), QStringLiteral("12-20")});
        const GraphHealthReport english = story.report();
        // Declared outside the inner scope so that it outlives the Chinese language guard. The
        // comparisons below run after that guard is gone, which shows that the texts are fixed
        // while the report is built and not translated when read.
        GraphHealthReport chinese;
        {
            const HealthScopedLanguage zh(QStringLiteral("zh-CN"));
            chinese = story.report();
        }
        // Language may change the wording but must not influence the score.
        QCOMPARE(english.score, chinese.score);
        QCOMPARE(english.sections.at(Rhythm).title, QStringLiteral("Rhythm tree"));
        QCOMPARE(chinese.sections.at(Rhythm).title, QStringLiteral("节奏树"));
        QCOMPARE(chinese.sections.at(Rhythm).summary, QStringLiteral("根节点 1 个，大节奏 1 个，小节奏 2 个。"));
        QCOMPARE(chinese.sections.at(Rhythm).findings.at(0).detail,
                 QStringLiteral("当前检测到 1 处章节范围空档，小节奏对正文的覆盖不连续。"));
        QCOMPARE(chinese.sections.at(Characters).findings.at(0).title, QStringLiteral("角色资料仍为空"));
    }

private:
    // Holds the English guard from init to cleanup. A pointer is used because the guard has to be
    // created and destroyed for each test, while the test object itself lives through all of them.
    std::unique_ptr<HealthScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(GraphHealthCheckTest)

#include "graph_health_check_test.moc"
