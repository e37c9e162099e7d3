/*
 * Checks how a chapter's analysis state is shown: the badge with its label, icon, tooltip and
 * colours, and the hint line that goes with it. The tests build a snapshot from a chapter id, a
 * state and a word count, and hand the same one to both widgets. Their texts follow the app-wide
 * locale, so a ScopedLocale has to be set before the widgets are built and stay alive while texts
 * are compared.
 */
#include "product_look.h"
#include "review_metatypes.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/presentation/chapter_analysis_status_badge.h"
#include "l10n/app_language.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

namespace quillory::ai::test {

using appearance::AppIconRole;
using story::ChapterAnalysisState;
using story::ChapterAnalysisStatusSnapshot;

namespace {

// The app's locale for the life of the object.
class ScopedLocale {
public:
    // before_ is filled in the initialiser list, so it holds the old locale by the time the body
    // replaces it.
    explicit ScopedLocale(const QString& name) : before_(l10n::AppLanguage::current()) {
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(name));
    }
    // Puts back what was current at construction. Nested objects therefore have to end in reverse
    // order, as local variables do.
    ~ScopedLocale() { l10n::AppLanguage::setCurrent(before_); }

private:
    l10n::LocaleTag before_;
};

}  // namespace

class ChapterAnalysisStatusBadgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows also spread the ways a locale can be written, with a hyphen or an underscore and
    // with or without a region. zh_Hant and zh-TW get the same simplified texts as zh_CN, and
    // French falls back to English.
    void eachState_data() {
        QTest::addColumn<ChapterAnalysisState>("state");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<AppIconRole>("icon");
        QTest::addColumn<QString>("hint");
        using enum ChapterAnalysisState;
        QTest::newRow("unanalyzed") << Unanalyzed << "zh_CN" << "未分析" << AppIconRole::analytics << "还没有章分析结果。";
        // The one state without a hint; its empty text selects the hidden case below.
        QTest::newRow("analyzed") << Analyzed << "en_US" << "Analyzed" << AppIconRole::verified << "";
        QTest::newRow("stale") << Stale << "zh_Hant" << "已过期" << AppIconRole::update << "正文已变更，建议重新分析。";
        QTest::newRow("insufficient") << Insufficient << "en" << "Too Short" << AppIconRole::shortText
                                      << "Below 100 words. Wait for more content before analyzing.";
        QTest::newRow("analyzing, zh-TW") << Analyzing << "zh-TW" << "分析中" << AppIconRole::hourglass
                                          << "正在分析中，可稍后回来审核结果。";
        QTest::newRow("analyzing, French") << Analyzing << "fr_FR" << "Analyzing" << AppIconRole::hourglass
                                           << "Analysis is running. Review the result in a moment.";
    }
    void eachState() {
        QFETCH(ChapterAnalysisState, state);
        QFETCH(QString, locale);
        QFETCH(QString, hint);
        const ScopedLocale scoped(locale);
        // The state is taken as given and not worked out from the count: the row for Insufficient
        // has 500 words too and still reads "Too Short".
        const ChapterAnalysisStatusSnapshot snapshot(QStringLiteral("c1"), state, 500);
        ChapterAnalysisStatusBadge badge(snapshot);
        QTEST(badge.label(), "label");
        QTEST(badge.style().icon, "icon");
        QCOMPARE(badge.objectName(), QStringLiteral("chapter-analysis-status-c1"));
        // detail() uses the current locale, so the comparison holds only while scoped is alive.
        QCOMPARE(badge.toolTip(), ChapterAnalysisStatusStrings::current().detail(snapshot));
        QWidget slot;
        // The line needs a parent. Without one it would be a window, which counts as hidden until
        // it is shown, and isHidden() would say nothing about the hint.
        auto* line = new ChapterAnalysisStatusHint(snapshot, &slot);
        QCOMPARE(line->text(), hint);
        QCOMPARE(line->isHidden(), hint.isEmpty());
        // An empty line is also capped at zero size.
        if (hint.isEmpty()) QCOMPARE(line->maximumSize(), QSize(0, 0));
    }

    // The detail names both the chapter's own count, 37, and the threshold of 100, so the count
    // must reach the text.
    void theShortDetailCountsTheWords_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("detail");
        QTest::newRow("Chinese") << "zh" << "当前约 37 字，低于 100 字分析门槛。";
        QTest::newRow("English") << "en_GB"
                                 << "This chapter has about 37 words, below the 100-word analysis threshold.";
    }
    void theShortDetailCountsTheWords() {
        QFETCH(QString, locale);
        const ScopedLocale scoped(locale);
        const ChapterAnalysisStatusBadge badge(
            ChapterAnalysisStatusSnapshot(QStringLiteral("c1"), ChapterAnalysisState::Insufficient, 37));
        QTEST(badge.toolTip(), "detail");
    }

    // Colours are compared with roles of the current scheme and not with fixed values, so the test
    // holds when the theme's colours change.
    void stylesFollowTheTheme() {
        const appearance::AppColorScheme& c = cards::cardTheme().scheme();
        const ChapterAnalysisBadgeStyle analysed = chapterAnalysisBadgeStyle(ChapterAnalysisState::Analyzed, c);
        QCOMPARE(analysed.background, c.secondaryContainer);
        QCOMPARE(analysed.border, appearance::withAlpha(c.secondary, 0.30));
        QCOMPARE(analysed.foreground, c.onSecondaryContainer);
        const ChapterAnalysisBadgeStyle none = chapterAnalysisBadgeStyle(ChapterAnalysisState::Unanalyzed, c);
        QCOMPARE(none.background, c.surfaceContainerHighest);
        QCOMPARE(none.border, c.outlineVariant);
        QCOMPARE(chapterAnalysisBadgeStyle(ChapterAnalysisState::Insufficient, c).border,
                 appearance::withAlpha(c.error, 0.22));
    }

    void twoChaptersHaveTwoKeys() {
        // State and word count are equal in both, so only the chapter id can make the names
        // differ.
        const ChapterAnalysisStatusBadge first(ChapterAnalysisStatusSnapshot(QStringLiteral("a"), ChapterAnalysisState::Stale, 1));
        const ChapterAnalysisStatusBadge second(ChapterAnalysisStatusSnapshot(QStringLiteral("b"), ChapterAnalysisState::Stale, 1));
        QVERIFY(first.objectName() != second.objectName());
        QVERIFY(second.objectName().endsWith(u"-b"));
    }

    void screenshot() {
        const quillory::test::ScopedProductLook look;
        const ScopedLocale chinese(QStringLiteral("zh"));
        QWidget strip;
        auto* column = new QVBoxLayout(&strip);
        using enum ChapterAnalysisState;
        int n = 0;
        for (const ChapterAnalysisState state : {Unanalyzed, Analyzed, Stale, Insufficient, Analyzing}) {
            // The counter gives the ids c1 to c5, so no two badges in the strip share an object
            // name.
            const ChapterAnalysisStatusSnapshot snapshot(QStringLiteral("c%1").arg(++n), state, 37);
            // The widgets are made without a parent; the layout hands them to the strip, which
            // deletes them. Left alignment keeps a badge at its own width, where it would
            // otherwise stretch across the column.
            column->addWidget(new ChapterAnalysisStatusBadge(snapshot), 0, Qt::AlignLeft);
            column->addWidget(new ChapterAnalysisStatusHint(snapshot));
        }
        // The height is asked for after all rows are in, so that the strip has room for every one.
        strip.resize(360, strip.sizeHint().height());
        strip.show();
        // Waits until the strip is really on screen before the picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(strip, QStringLiteral("ai/chapter_analysis_status_badges"))));
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisStatusBadgeTest)

}  // namespace quillory::ai::test

#include "chapter_analysis_status_badge_test.moc"
