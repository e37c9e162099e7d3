/*
 * Checks the wording of the graph health report in English and Chinese, then the sheet that hosts
 * it. Both tests use one fixed report whose own strings are English, so whatever changes with the
 * language is text the widget adds around them. Labels are found by object name, or by their exact
 * text where the test has no name for them.
 */
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/story/presentation/graph_health_report_content.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

// Two sections of a report built in English: one warning scoring 76, one
// without findings.
GraphHealthReport healthEnglishReport() {
    // The score is set by hand and not computed here. 88 is the average of the two section scores:
    // (76 + 100) / 2.
    GraphHealthReport report;
    report.score = 88;
    report.sections.push_back({.title = QStringLiteral("Rhythm tree"),
                               .summary = QStringLiteral("1 root, 2 major, 5 minor nodes."),
                               .score = 76,
                               .findings = {{GraphHealthSeverity::warning, QStringLiteral("Minor-beat ranges overlap"),
                                             QStringLiteral("Found 1 overlapping minor-beat ranges."),
                                             QStringLiteral("Tighten adjacent ranges.")},
                                            {GraphHealthSeverity::warning, QStringLiteral("Minor-beat coverage has gaps"),
                                             QStringLiteral("Found 1 gaps in chapter coverage."),
                                             QStringLiteral("Close the gaps.")}}});
    // The findings are left empty on purpose: this section yields the Info badge and the line
    // saying that no issues were found.
    report.sections.push_back({.title = QStringLiteral("Factions"),
                               .summary = QStringLiteral("2 regions, 3 factions, 3 membership edges."),
                               .score = 100});
    return report;
}

// Searches all descendants. A name that matches nothing gives an empty list, which then fails the
// comparison in the test.
QStringList healthTexts(const QWidget& root, const QString& name) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>(name)) texts << label->text();
    return texts;
}

// Needs the full text of a label to match; a label that merely contains the text does not count.
bool healthShowsText(const QWidget& root, const QString& text) {
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

}  // namespace

class GraphHealthReportContentTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsFollowTheScreen_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("overall");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QString>("suggestion");
        QTest::addColumn<QString>("empty");
        // The highest severity comes from the findings, here Warning. Badges follow the order of
        // the sections.
        QTest::newRow("en") << "en" << "Overall score 88 with highest severity Warning."
                            << QStringList{"Warning · 76", "Info · 100"} << "Suggestion: Tighten adjacent ranges."
                            << "No notable structural issues found.";
        // Only the words around the suggestion are translated; the suggestion itself keeps its
        // English text.
        QTest::newRow("zh") << "zh" << "当前总分 88，最高风险级别为 警告。"
                            << QStringList{"警告 · 76 分", "提示 · 100 分"} << "建议：Tighten adjacent ranges."
                            << "当前未发现明显结构问题。";
    }
    void labelsFollowTheScreen() {
        QFETCH(QString, language);
        QFETCH(QString, overall);
        QFETCH(QStringList, badges);
        QFETCH(QString, suggestion);
        QFETCH(QString, empty);
        // Set before the widget is built, since the labels are read right after construction.
        const test::ScopedLanguage scoped(language);
        const GraphHealthReportContent content(healthEnglishReport());
        QCOMPARE(healthTexts(content, QStringLiteral("graph-health-overall")), QStringList{overall});
        QCOMPARE(healthTexts(content, QStringLiteral("graph-health-badge")), badges);
        // Both findings carry a suggestion, and only the first is compared. value(0) gives an
        // empty string if there is none, so a missing label fails the comparison instead of
        // reading out of range.
        QCOMPARE(healthTexts(content, QStringLiteral("graph-health-suggestion")).value(0), suggestion);
        QCOMPARE(healthTexts(content, QStringLiteral("graph-health-score")), QStringList{QStringLiteral("88")});
        QVERIFY(healthShowsText(content, empty));
        // The findings stay in the language they were built in.
        QVERIFY(healthShowsText(content, QStringLiteral("Minor-beat ranges overlap")));
    }

    void sheet_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void sheet() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        test::rhythm_sheets::SheetHost host;
        QCoro::Task<void> shown = showGraphHealthReportSheet(&host.window, healthEnglishReport());
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        // A reference into the panel, so the options are checked before the panel is dismissed.
        const app::AppPanelOptions& options = panel->options();
        QCOMPARE(options.maxWidth, 640.0);
        QVERIFY(!options.showHeader);
        QCOMPARE(options.maxHeightFraction, std::optional<double>(0.82));
        QVERIFY(panel->findChild<GraphHealthReportContent*>() != nullptr);
        // The opening effects must be gone from both the panel and its card before the screenshot
        // is taken.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(host.window, QStringLiteral("story/graph-health-sheet-%1").arg(language))));
        QVERIFY(panel->dismiss());
        // Waits for the sheet's task to finish while the host and its window still exist.
        QTRY_VERIFY(shown.isReady());
    }
};

QUILLORY_TEST_CLASS(GraphHealthReportContentTest)

#include "graph_health_report_content_test.moc"
