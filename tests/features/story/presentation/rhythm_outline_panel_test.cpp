/*
 * Drives a rhythm outline panel on its own, without the workspace around it, and checks its node
 * count, row heights, taps, chevron clicks and pictures in two languages. The fixture plays the
 * owner: the panel emits entryToggled, the fixture works out a new collapsed list and hands it
 * back through setCollapsedNodeIds, and the checks then read the tree view. Node ids are turned
 * into model indexes before each tap, and signal spies record what the panel reports.
 */
#include "product_look.h"
#include "rhythm_outline_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_outline_panel.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_outline_panel_test {

using namespace quillory::test::rhythm_outline;

// Stages s1 (two beats) and s2, eight chapters of which 5-8 are in no beat, one written by the AI.
struct PanelFixture {
    // The outline comes first because the default collapsed ids are worked out from its root. The
    // panel is shown last, once it has its rows and its collapsed ids.
    PanelFixture() {
        OutlineRows rows = overlappingTree();
        outline = rows.outline();
        std::vector<database::StoryChapter> chapters = bodyChapters(8);
        chapters[1].summarySource = QStringLiteral("ai");
        panel.resize(300, 640);
        panel.setOutline(outline, RhythmOutlineChapters(chapters));
        collapsed = rhythmDefaultCollapsedNodeIds(outline->root());
        panel.setCollapsedNodeIds(collapsed);
        // The workspace's rules, as the owner applies them.
        QObject::connect(&panel, &RhythmOutlinePanel::entryToggled, [this](const QString& id, bool expanded) {
            const QModelIndex index = panel.model()->indexOfNode(id);
            if (expanded) {
                // Opening one entry can close others, so the helper's result replaces the whole
                // list; closing only adds one id.
                collapsed = rhythmExpandedNodeIds(collapsed, *panel.model()->nodeAt(index), true, *outline);
            } else if (!collapsed.contains(id)) {
                // The contains check above keeps an id from being listed twice.
                collapsed.append(id);
            }
            panel.setCollapsedNodeIds(collapsed);
        });
        panel.show();
    }
    // Asks the view rather than the collapsed list, so a list the panel failed to apply makes the
    // check fail.
    bool expanded(const QString& id) const { return panel.view()->isExpanded(panel.model()->indexOfNode(id)); }

    std::shared_ptr<const RhythmTreeOutline> outline;
    RhythmOutlinePanel panel;
    QStringList collapsed;
};

}  // namespace rhythm_outline_panel_test

using namespace rhythm_outline_panel_test;

class RhythmOutlinePanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheOutlineAndItsCount() {
        // The count text is compared word for word, so the language is fixed before the panel is
        // built.
        const test::ScopedLanguage english(QStringLiteral("en"));
        PanelFixture fixture;
        // The book and its four nodes; chapter rows and the group are not counted.
        QCOMPARE(fixture.panel.nodeCountText(), QStringLiteral("5 nodes"));
        QVERIFY(fixture.expanded(QStringLiteral("book")));
        QVERIFY(!fixture.expanded(QStringLiteral("s1")));
        QVERIFY(fixture.expanded(kRhythmUnassignedChaptersId));
        const QModelIndex beat = fixture.panel.model()->indexOfNode(QStringLiteral("m1"));
        QCOMPARE(fixture.panel.view()->itemDelegate()->sizeHint({}, beat).height(), 48);
        fixture.panel.setTextScale(1.5);
        // At scale 1.5 the row grows from 48 to 64, not to 72: the height is not simply multiplied
        // by the text scale.
        QCOMPARE(fixture.panel.view()->itemDelegate()->sizeHint({}, beat).height(), 64);
    }

    void tapsSelectOpenAndToggle() {
        PanelFixture fixture;
        QSignalSpy selected(&fixture.panel, &RhythmOutlinePanel::nodeSelected);
        QSignalSpy opened(&fixture.panel, &RhythmOutlinePanel::nodeOpened);
        QSignalSpy chapters(&fixture.panel, &RhythmOutlinePanel::chapterOpened);
        RhythmOutlineModel& model = *fixture.panel.model();
        fixture.panel.tapEntry(model.indexOfNode(QStringLiteral("s1")), false);
        // takeFirst also empties the spy, so the zero count further down covers the taps on m1,
        // ch0 and the group.
        QCOMPARE(selected.takeFirst().at(0).toString(), QStringLiteral("s1"));
        fixture.panel.doubleTapEntry(model.indexOfNode(QStringLiteral("m1")));
        QCOMPARE(opened.takeFirst().at(0).toString(), QStringLiteral("m1"));
        fixture.panel.tapEntry(model.indexOfNode(QStringLiteral("ch0")), false);
        QCOMPARE(chapters.takeFirst().at(0).toString(), QStringLiteral("ch0"));
        // The group neither selects nor opens; its toggle closes it.
        const QModelIndex group = model.indexOfNode(kRhythmUnassignedChaptersId);
        fixture.panel.tapEntry(group, false);
        fixture.panel.doubleTapEntry(group);
        QCOMPARE(selected.count() + opened.count(), 0);
        // The second argument tells a tap on the toggle (true) from a tap on the rest of the row
        // (false).
        fixture.panel.tapEntry(group, true);
        QVERIFY(!fixture.expanded(kRhythmUnassignedChaptersId));
        // Opening the group again closes every stage; opening s1 leaves the group alone.
        fixture.panel.tapEntry(model.indexOfNode(QStringLiteral("s1")), true);
        QVERIFY(fixture.expanded(QStringLiteral("s1")));
        QVERIFY(!fixture.expanded(kRhythmUnassignedChaptersId));
        fixture.panel.tapEntry(group, true);
        QVERIFY(fixture.expanded(kRhythmUnassignedChaptersId));
        QVERIFY(!fixture.expanded(QStringLiteral("s1")));
    }

    void aPressOnTheChevronToggles() {
        PanelFixture fixture;
        QTreeView* view = fixture.panel.view();
        const QRect row = view->visualRect(fixture.panel.model()->indexOfNode(QStringLiteral("s1")));
        QSignalSpy selected(&fixture.panel, &RhythmOutlinePanel::nodeSelected);
        // An x of 20 from the row's left edge hits the chevron; the later click at 120 hits the
        // row itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 20, row.center().y()));
        QTRY_VERIFY(fixture.expanded(QStringLiteral("s1")));
        QCOMPARE(selected.count(), 0);
        // The rectangle taken before the toggle still fits, because the beats of s1 open below its
        // row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 120, row.center().y()));
        QCOMPARE(selected.count(), 1);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        // The look and the language are set before the fixture, so the panel is built with both.
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        PanelFixture fixture;
        fixture.panel.tapEntry(fixture.panel.model()->indexOfNode(QStringLiteral("s1")), true);
        fixture.panel.setSelectedNodeId(QStringLiteral("m1"));
        const QString path =
            test::saveProductScreenshot(fixture.panel, QStringLiteral("story/rhythm-outline-panel-%1").arg(language));
        // Only the file's existence is checked; the picture is not compared with another.
        QVERIFY(QFileInfo::exists(path));
    }
};

QUILLORY_TEST_CLASS(RhythmOutlinePanelTest)
#include "rhythm_outline_panel_test.moc"
