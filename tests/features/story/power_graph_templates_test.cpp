/*
 * Pins the built-in ladder and world rule templates and the rule that picks the power value of a
 * stage. The template tests read fixed tables and check their size, order and fallbacks, so a
 * changed table needs a matching change here. The value tests feed a proposal, the values in use
 * and an optional neighbour on either side to one function, and check both the number and whether
 * it was inferred.
 */
#include "test_registry.h"

#include "features/story/domain/power_graph_templates.h"
#include "features/story/domain/power_stage_value.h"
#include "features/story/domain/world_rule_templates.h"

#include <QTest>

using namespace quillory::story;

// Lets the test columns below carry these types. The declarations have to stand at file scope,
// before the class that uses them.
Q_DECLARE_METATYPE(std::set<long long>)
Q_DECLARE_METATYPE(std::optional<long long>)

class PowerGraphTemplatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyLadderRisesFromOneToHundred() {
        const std::vector<PowerGraphTemplate>& ladders = powerGraphTemplates();
        QCOMPARE(ladders.size(), size_t(11));
        // Stage counts in table order: a ladder that is added, removed or moved shifts the entries
        // here too.
        const std::vector<size_t> counts = {9, 10, 10, 11, 9, 8, 9, 8, 8, 7, 7};
        for (size_t i = 0; i < ladders.size(); ++i) {
            const std::vector<PowerStageTemplate>& stages = ladders[i].stages;
            QCOMPARE(stages.size(), counts[i]);
            QCOMPARE(stages.front().powerValue, 1);
            QCOMPARE(stages.back().powerValue, 100);
            // Starts at the second stage and looks back one. The rise has to be strict, so two
            // stages of equal power fail.
            for (size_t s = 1; s < stages.size(); ++s) QVERIFY(stages[s - 1].powerValue < stages[s].powerValue);
        }
        // An unknown id gives the default ladder instead of an error, and so does the empty id
        // used two lines further down.
        QCOMPARE(findPowerTemplateOrDefault(u"nope").templateId, QStringLiteral("xiuxian-classic"));
        QCOMPARE(findPowerTemplateOrDefault(u"evidence-ladder").stages[2].name, QStringLiteral("档案原件"));
        QCOMPARE(powerStageSeedText(findPowerTemplateOrDefault(u"").stages[4]), QStringLiteral("化神期（战力 55/100）"));
    }

    void worldRulesFollowTheLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        // Letter case and region must not matter: "EN-us" still gets the English rules. Japanese
        // and an empty code get the Chinese ones.
        QTest::newRow("EN-us") << "EN-us" << "AI Writing Rules";
        QTest::newRow("zh") << "zh" << "AI写作规范";
        QTest::newRow("ja") << "ja" << "AI写作规范";
        QTest::newRow("empty") << "" << "AI写作规范";
    }
    void worldRulesFollowTheLanguage() {
        QFETCH(QString, code);
        QFETCH(QString, title);
        const std::vector<WorldRuleTemplate>& rules = worldRuleTemplatesForLanguage(code);
        QCOMPARE(rules.size(), size_t(1));
        QCOMPARE(rules.front().templateId, QStringLiteral("sys_ai_writing_norms"));
        QCOMPARE(rules.front().title, title);
        QVERIFY(rules.front().referenceWorks.isEmpty());
    }

    void stageValues_data() {
        QTest::addColumn<long long>("proposed");
        QTest::addColumn<std::set<long long>>("used");
        QTest::addColumn<std::optional<long long>>("below");
        QTest::addColumn<std::optional<long long>>("above");
        QTest::addColumn<long long>("value");
        QTest::addColumn<bool>("inferred");
        const std::optional<long long> none;
        // 40 and 41 are in use, so the proposal moves up to the next free number, 42. It still
        // counts as proposed, not inferred.
        QTest::newRow("40 taken with 41") << 40LL << std::set<long long>{40, 41} << none << none << 42LL << false;
        // There is no room above 100, so the value stays 100 although another stage already has
        // it.
        QTest::newRow("100 taken") << 100LL << std::set<long long>{100} << none << none << 100LL << false;
        // A proposal of 0 counts as none, so the value is inferred. With 33 as the neighbour
        // below, 37 fits between it and the next used value, 50.
        QTest::newRow("below 33") << 0LL << std::set<long long>{33, 50} << std::optional<long long>(33) << none << 37LL << true;
        // Without neighbours the value goes above the highest one in use: 55 + 8 = 63. With no
        // stages at all the next row gets 8.
        QTest::newRow("no match over 10 20 55") << 0LL << std::set<long long>{10, 20, 55} << none << none << 63LL << true;
        QTest::newRow("no stages") << 0LL << std::set<long long>{} << none << none << 8LL << true;
        QTest::newRow("above 3") << -2LL << std::set<long long>{3} << none << std::optional<long long>(3) << 1LL << true;
        // A proposal over the top is cut to 100 and still counts as proposed.
        QTest::newRow("250") << 250LL << std::set<long long>{} << none << none << 100LL << false;
        // The lowest proposal that is taken as given, next to the rows with 0 and -2 where the
        // value is inferred.
        QTest::newRow("1 proposed") << 1LL << std::set<long long>{} << none << none << 1LL << false;
    }
    void stageValues() {
        QFETCH(long long, proposed);
        QFETCH(std::set<long long>, used);
        QFETCH(std::optional<long long>, below);
        QFETCH(std::optional<long long>, above);
        QFETCH(long long, value);
        QFETCH(bool, inferred);
        const PowerStageValue chosen =
            choosePowerStageValue({.proposed = proposed, .used = used, .belowValue = below, .aboveValue = above});
        QCOMPARE(chosen.value, value);
        QCOMPARE(chosen.inferred, inferred);
    }
};

QUILLORY_TEST_CLASS(PowerGraphTemplatesTest)

#include "power_graph_templates_test.moc"
