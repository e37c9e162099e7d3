/*
 * Checks the button rail at the right of the work page, together with the panel shell, popup
 * header and placeholder used beside it. RecordedRail builds a rail whose two callbacks append to
 * lists, so a test can tell the moment the pointer goes down from the completed press. Most of the
 * tests read the buttons' keys, labels, enabled state or selection straight from the rail. Those
 * that check positions, send mouse events or take a picture show it first and wait for it to be
 * exposed.
 */
#include "test_registry.h"

#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/desktop/presentation/desktop_work_rail.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <vector>

using namespace quillory;
using namespace quillory::desktop;

namespace work_rail_test {

// A rail with every press recorded.
struct RecordedRail {
    // Both callbacks keep this, so a RecordedRail has to stay where it was built for as long as
    // its rail can report a press.
    explicit RecordedRail(bool hasChapter) {
        DesktopWorkRightRailInputs inputs;
        inputs.moreKey = QStringLiteral("desktop-chapter-more");
        inputs.hasChapter = hasChapter;
        inputs.onPressed = [this](DesktopRailEntry entry) { pressed.push_back(entry); };
        inputs.onPointerDown = [this](DesktopRailCommand command, QPoint) { pointerDowns.push_back(command); };
        rail = std::make_unique<DesktopWorkRightRail>(std::move(inputs));
        // The fixed height of 720 is what the check on the bottom button counts from.
        rail->resize(DesktopWorkRightRail::kWidth, 720);
    }
    // Held by pointer so that the screenshot test can hand the rail over to a window.
    std::unique_ptr<DesktopWorkRightRail> rail;
    std::vector<DesktopRailEntry> pressed;
    std::vector<DesktopRailCommand> pointerDowns;
};

}  // namespace work_rail_test

using work_rail_test::RecordedRail;

// Lets the entry type travel through a test data column as a QVariant. The macro must stand
// outside any namespace, with the full type name, ahead of the tests that use it.
Q_DECLARE_METATYPE(quillory::desktop::DesktopRailEntry)

class DesktopWorkRailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesComeInRailOrder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        RecordedRail space(true);
        QStringList keys;
        QStringList labels;
        for (const DesktopRailButton* button : space.rail->buttons()) {
            keys << button->objectName();
            labels << button->toolTip();
        }
        // The order is part of the check. The cover key lacks the desktop-rail prefix, and the
        // last key is the moreKey that RecordedRail passed in.
        QCOMPARE(keys, (QStringList{"desktop-rail-chapterAnalysis", "desktop-rail-bookAnalysis",
                                    "desktop-rail-aiWorkbench", "desktop-rail-characters", "desktop-rail-relations",
                                    "desktop-rail-outline", "desktop-rail-world", "desktop-rail-foreshadowing",
                                    "desktop-cover-source-picker", "desktop-rail-annotations", "desktop-rail-search",
                                    "desktop-rail-editorSettings",
                                    "desktop-rail-generalSettings", "desktop-chapter-more"}));
        // Labels stand in the same order as the keys, so the ninth key, the cover picker, goes
        // with Cover.
        QCOMPARE(labels, (QStringList{"Chapter analysis", "Book analysis", "AI workbench", "Character library",
                                      "Relationships", "Story outline", "World building", "Foreshadowing", "Cover",
                                      "Annotations", "Search", "Editor settings", "Bookmarks & notes", "More actions"}));
        QCOMPARE(space.rail->objectName(), QStringLiteral("desktop-work-right-rail"));
        QCOMPARE(desktopWorkPanelKey(DesktopWorkPanel::editorSettings),
                 QStringLiteral("desktop-work-panel-editorSettings"));
        // The first group hangs from the top, the settings from the bottom, the free space between.
        space.rail->show();
        QVERIFY(QTest::qWaitForWindowExposed(space.rail.get()));
        QCOMPARE(space.rail->buttons().front()->geometry(), QRect(8, 7, 36, 36));
        // bottom() is the last pixel row inside the button, so 1 is added: the button ends at 707,
        // which leaves 13 free below it.
        QCOMPARE(space.rail->buttons().back()->geometry().bottom() + 1, 720 - 13);
        // Measured from the end of the cover button to the start of the first settings button, so
        // it fails if the two groups are stacked without the free space.
        QVERIFY(space.rail->buttonFor(DesktopWorkPanel::editorSettings)->y() -
                    space.rail->buttonFor(DesktopRailCommand::cover)->geometry().bottom() >
                150);
    }

    void withoutChapterOnlyChapterToolsAreDisabled_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("moreLabel");
        QTest::newRow("en") << "en" << "Create a chapter first";
        QTest::newRow("zh") << "zh" << "创建章节后可用";
    }
    // Book analysis, the cover and the settings stay enabled without a chapter, as they are absent
    // from the expected list.
    void withoutChapterOnlyChapterToolsAreDisabled() {
        QFETCH(QString, language);
        QFETCH(QString, moreLabel);
        const test::ScopedLanguage texts(language);
        RecordedRail space(false);
        QStringList disabled;
        for (const DesktopRailButton* button : space.rail->buttons()) {
            if (!button->isEnabled()) disabled << button->objectName();
        }
        QCOMPARE(disabled, (QStringList{"desktop-rail-chapterAnalysis", "desktop-rail-annotations", "desktop-rail-search",
                                        "desktop-chapter-more"}));
        QCOMPARE(space.rail->buttonFor(DesktopRailCommand::more)->toolTip(), moreLabel);

        // The same rail is updated in place; its buttons must come back to life without a new rail
        // being built.
        space.rail->setHasChapter(true);
        for (const DesktopRailButton* button : space.rail->buttons()) QVERIFY(button->isEnabled());
        // The hint to create a chapter has to give way to another label once there is one.
        QVERIFY(space.rail->buttonFor(DesktopRailCommand::more)->toolTip() != moreLabel);
    }

    void pressReportsItsEntry_data() {
        QTest::addColumn<bool>("hasChapter");
        QTest::addColumn<DesktopRailEntry>("entry");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("pointerReported");
        // Panel entries report just the finished press, while commands report the pointer going
        // down as well.
        QTest::newRow("panel") << true << DesktopRailEntry(DesktopWorkPanel::world) << true << false;
        // The cover is pressed without a chapter on purpose: it must work in a work that has none.
        QTest::newRow("cover") << false << DesktopRailEntry(DesktopRailCommand::cover) << true << true;
        QTest::newRow("more") << true << DesktopRailEntry(DesktopRailCommand::more) << true << true;
        // A disabled button reports neither the pointer nor the press.
        QTest::newRow("more without chapter") << false << DesktopRailEntry(DesktopRailCommand::more) << false << false;
        QTest::newRow("search") << true << DesktopRailEntry(DesktopRailCommand::search) << true << true;
        QTest::newRow("annotations without chapter")
            << false << DesktopRailEntry(DesktopRailCommand::annotations) << false << false;
        QTest::newRow("chapter analysis without chapter")
            << false << DesktopRailEntry(DesktopWorkPanel::chapterAnalysis) << false << false;
    }
    void pressReportsItsEntry() {
        QFETCH(bool, hasChapter);
        QFETCH(DesktopRailEntry, entry);
        QFETCH(bool, reported);
        QFETCH(bool, pointerReported);
        RecordedRail space(hasChapter);
        space.rail->show();
        QVERIFY(QTest::qWaitForWindowExposed(space.rail.get()));
        DesktopRailButton* button = space.rail->buttonFor(entry);
        QVERIFY(button != nullptr);
        // Press and release are sent separately, so the state between them can be checked.
        QTest::mousePress(button, Qt::LeftButton);
        // The pointer goes down before the action, which waits for the release.
        QCOMPARE(space.pointerDowns.size(), std::size_t(pointerReported ? 1 : 0));
        QVERIFY(space.pressed.empty());
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(space.pressed.size(), std::size_t(reported ? 1 : 0));
        // front() needs a non-empty list, so it is read just in the rows that expect a report.
        if (reported) QVERIFY(space.pressed.front() == entry);
        // The pointer list holds bare commands, so the command is wrapped as an entry before it is
        // compared.
        if (pointerReported) QVERIFY(DesktopRailEntry(space.pointerDowns.front()) == entry);
    }

    void selectionFollowsOpenPanel() {
        RecordedRail space(true);
        // Collects the key of each selected button, so a previous selection left behind would show
        // as a second entry.
        const auto selected = [&space] {
            QStringList keys;
            for (const DesktopRailButton* button : space.rail->buttons()) {
                if (button->isSelected()) keys << button->objectName();
            }
            return keys;
        };
        QVERIFY(selected().isEmpty());
        space.rail->setActivePanel(DesktopWorkPanel::relations);
        QCOMPARE(selected(), QStringList{"desktop-rail-relations"});
        space.rail->setActivePanel(DesktopWorkPanel::generalSettings);
        QCOMPARE(selected(), QStringList{"desktop-rail-generalSettings"});
        // nullopt means that no panel is open and clears the selection.
        space.rail->setActivePanel(std::nullopt);
        QVERIFY(selected().isEmpty());
    }

    void shellCloseButtonReports() {
        int closes = 0;
        // Created without a parent and handed to the shell, which becomes its ancestor and so
        // deletes it; the test must not.
        auto* content = new QWidget;
        DesktopPanelShell shell(QStringLiteral("desktop-work-panel-characters"), QStringLiteral("Character library"),
                                [&closes] { ++closes; }, content);
        QCOMPARE(shell.objectName(), QStringLiteral("desktop-work-panel-characters"));
        QCOMPARE(shell.content(), content);
        QVERIFY(shell.isAncestorOf(content));
        auto* close = shell.findChild<QToolButton*>(QStringLiteral("desktop-work-panel-close"));
        QVERIFY(close != nullptr);
        QVERIFY(!close->toolTip().isEmpty());
        // click() reaches the handler without the shell being shown, so no window is needed here.
        close->click();
        QCOMPARE(closes, 1);

        int popupCloses = 0;
        // The popup header is tested apart from any overlay, using the same close button key that
        // the overlay tests look up.
        DesktopRailPopupHeader header(QStringLiteral("AI cover"), [&popupCloses] { ++popupCloses; });
        header.findChild<QToolButton*>(QStringLiteral("desktop-rail-popup-close"))->click();
        QCOMPARE(popupCloses, 1);
    }

    void placeholderSpeaksAppLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << "Not available yet";
        QTest::newRow("zh") << "zh" << "暂未开放";
    }
    void placeholderSpeaksAppLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        const test::ScopedLanguage texts(language);
        // The message is looked up when the placeholder is built, so the language has to be set
        // before this line.
        const DesktopPanelPlaceholder placeholder(DesktopPanelPlaceholder::notAvailableMessage());
        QCOMPARE(placeholder.text(), message);
    }

    void railBesideOpenPanelScreenshot() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        RecordedRail space(true);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        // No margin on the right, so the rail sits flush against the window's edge.
        row->setContentsMargins(16, 16, 0, 16);
        row->setSpacing(12);
        // Built without a parent; adding it to the row makes it a child of the window, which
        // deletes it.
        auto* shell = new DesktopPanelShell(desktopWorkPanelKey(DesktopWorkPanel::characters),
                                            desktopWorkPanelTitle(DesktopWorkPanel::characters), [] {},
                                            new DesktopPanelPlaceholder(DesktopPanelPlaceholder::notAvailableMessage()));
        row->addWidget(shell, 1);
        // release() gives up the pointer's ownership, as the window now deletes the rail and a
        // second delete would follow otherwise. space.rail is null from here on, so the rail is
        // looked up through the window. space is declared before the window and outlives it, which
        // keeps the lists behind the callbacks valid while the rail exists.
        row->addWidget(space.rail.release());
        auto* rail = window.findChild<DesktopWorkRightRail*>();
        rail->setActivePanel(DesktopWorkPanel::characters);
        window.resize(420, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(rail->buttonFor(DesktopWorkPanel::characters)->isSelected());
        QVERIFY(!test::saveProductScreenshot(window, QStringLiteral("desktop/work_rail_with_panel")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DesktopWorkRailTest)
#include "desktop_work_rail_test.moc"
