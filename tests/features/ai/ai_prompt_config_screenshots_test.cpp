/*
 * Opens the AI settings page in Chinese and English and saves a picture of its six groups, then of
 * the title preferences, the whole-book tab and two editor tabs. The pictures are not compared
 * with anything: a test fails if a file is missing or a button counts as illegible.
 */
#include "ai_prompt_config_fixture.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include <QFileInfo>
#include <QScrollArea>

using namespace quillory;
using namespace quillory::ai;
using quillory::ai::config_test::ConfigRig;

// Each group of the AI settings page at the tour's window size, in both languages.
class AiPromptConfigScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyGroupAndTheWholeBookTab_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << "zh";
        QTest::newRow("en") << "en";
    }
    void everyGroupAndTheWholeBookTab() {
        QFETCH(QString, language);
        // The look and the language are declared before the rig, so they are in place when the
        // window is built and outlast it on the way out.
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage scope(language);
        ConfigRig rig;
        rig.window.resize(1280, 720);
        rig.open();
        const auto shoot = [&rig, &language](const QString& name) {
            // Waits until the group has a view and its fade is over, or the picture would mix two
            // tabs.
            QTRY_VERIFY(rig.page->groupView(rig.page->currentGroup()) != nullptr &&
                        !rig.page->groupView(rig.page->currentGroup())->isFading());
            // Group 0 in Chinese gives ai/prompt_config_group_0_zh.
            QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(
                rig.window, QStringLiteral("ai/prompt_config_%1_%2").arg(name, language))));
            const QStringList illegible = quillory::test::illegibleButtons(rig.window);
            QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        };
        for (int group = 0; group < 6; ++group) {
            rig.showGroup(group);
            shoot(QStringLiteral("group_%1").arg(group));
            // A failed check inside shoot leaves just the lambda, so the loop has to ask for
            // itself.
            if (QTest::currentTestFailed()) return;
        }
        // The title group's output preferences, scrolled into view.
        rig.showGroup(4);
        auto* titleTab = qobject_cast<QScrollArea*>(rig.page->groupView(4)->currentContent());
        QVERIFY(titleTab != nullptr);
        titleTab->ensureWidgetVisible(rig.find<QWidget>(QStringLiteral("ai-title-prefs-card")), 0, 0);
        shoot(QStringLiteral("title_preferences"));
        rig.showGroup(1, QStringLiteral("wholeBookOverview"));
        shoot(QStringLiteral("whole_book"));
        rig.showGroup(2, QStringLiteral("expand"));
        shoot(QStringLiteral("editor_expand"));
        rig.showGroup(2, QStringLiteral("polish"));
        shoot(QStringLiteral("editor_polish"));
    }
};

QUILLORY_TEST_CLASS(AiPromptConfigScreenshotsTest)
#include "ai_prompt_config_screenshots_test.moc"
