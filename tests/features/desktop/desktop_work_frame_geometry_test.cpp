/*
 * Checks the arithmetic that places the tree, editor, rail and side panel in a desktop work frame,
 * without creating a widget. The first tests call the single resolve and resize functions with
 * explicit column widths; the later ones build inputs through one helper, run computeFrameGeometry
 * and compare the result. QTest fills the rows of each test from the slot of the same name ending
 * in _data. Expected values are pixel literals, so changing a width, margin or limit in the
 * geometry means recalculating the rows it touches.
 */
#include "test_registry.h"

#include "features/desktop/application/desktop_work_frame_geometry.h"

#include <QTest>

#include <map>

using namespace quillory;
using desktop::DesktopFrameGeometry;
using desktop::DesktopFrameGeometryInputs;

namespace desktop_frame_geometry_test {

// Has to equal the tree width that DesktopFrameGeometryInputs starts with: frameInputs does not
// set it, and columnWidths compares the computed column with this constant.
constexpr double kTree = 260;
// Follows the production constant, but the layers rows spell the rail out as 52 px (1400 - 52 =
// 1348), so a new rail width also changes those literals.
constexpr double kRail = desktop::kDesktopWorkRailWidth;

// A 900-px-high frame with the stored defaults (tree 260, editor 760, panel 400).
DesktopFrameGeometryInputs frameInputs(double width, bool outlineOpen, bool railOpen, bool widePanel,
                                       bool chapterOpen) {
    DesktopFrameGeometryInputs inputs;
    inputs.width = width;
    inputs.height = 900;
    inputs.outlineOpen = outlineOpen;
    inputs.railOpen = railOpen;
    inputs.widePanel = widePanel;
    inputs.chapterOpen = chapterOpen;
    return inputs;
}

// Turns the layer name of a test row into a rectangle through member pointers. A new rectangle
// needs an entry here before a row can name it.
QRectF layerOf(const DesktopFrameGeometry& geometry, const QString& layer) {
    static const std::map<QString, QRectF DesktopFrameGeometry::*> layers{
        {"editor", &DesktopFrameGeometry::editor},
        {"emptyLanding", &DesktopFrameGeometry::emptyLanding},
        {"outlineColumn", &DesktopFrameGeometry::outlineColumn},
        {"outlineResizeStrip", &DesktopFrameGeometry::outlineResizeStrip},
        {"rail", &DesktopFrameGeometry::rail},
        {"outlineHandle", &DesktopFrameGeometry::outlineHandle},
        {"railHandle", &DesktopFrameGeometry::railHandle},
        {"editorResizeLeft", &DesktopFrameGeometry::editorResizeLeft},
        {"editorResizeRight", &DesktopFrameGeometry::editorResizeRight},
        {"scrim", &DesktopFrameGeometry::scrim},
        {"panelColumn", &DesktopFrameGeometry::panelColumn},
        {"inspectorResizeStrip", &DesktopFrameGeometry::inspectorResizeStrip},
        {"panelContent", &DesktopFrameGeometry::panelContent},
        {"coverPanel", &DesktopFrameGeometry::coverPanel},
    };
    // at() throws for a name missing from the table, so a misspelled row fails instead of
    // comparing an empty rectangle.
    return geometry.*layers.at(layer);
}

}  // namespace desktop_frame_geometry_test

using namespace desktop_frame_geometry_test;

class DesktopWorkFrameGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editorWidth_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("expected");
        // Tree and rail shown: 312 px taken, then the 32-px margin.
        QTest::newRow("1000 leaves 656") << kTree << 760.0 << kRail << 1000.0 << 656.0;
        // 900 - 312 - 32 = 556 is less than the 640 minimum seen below. The free space wins over
        // the minimum, so requests of 760 and 300 end at the same width.
        QTest::newRow("900 leaves 556 for a wide request") << kTree << 760.0 << kRail << 900.0 << 556.0;
        QTest::newRow("900 leaves 556 for a narrow request") << kTree << 300.0 << kRail << 900.0 << 556.0;
        // 1600 - 312 - 32 = 1256 px are free, so in this row and the next the limits decide, not
        // the space.
        QTest::newRow("1600 caps 2000 at 1040") << kTree << 2000.0 << kRail << 1600.0 << 1040.0;
        QTest::newRow("1600 raises 500 to 640") << kTree << 500.0 << kRail << 1600.0 << 640.0;
        QTest::newRow("no free space") << kTree << 760.0 << kRail << 300.0 << 0.0;
    }
    void editorWidth() {
        QFETCH(double, left);
        QFETCH(double, requested);
        QFETCH(double, right);
        QFETCH(double, total);
        QFETCH(double, expected);
        QCOMPARE(desktop::resolveDesktopEditorWidth(left, requested, right, total), expected);
    }

    void editorResize_data() {
        QTest::addColumn<bool>("fromLeftEdge");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("expected");
        // The editor stays centred, so dragging one edge moves the opposite one as well and the
        // width changes by twice the delta: 760 + 2 x 10 = 780. On the left edge the sign flips.
        QTest::newRow("right edge +10 widens by 20") << false << 10.0 << 780.0;
        QTest::newRow("right edge -10 narrows by 20") << false << -10.0 << 740.0;
        QTest::newRow("left edge +10 narrows by 20") << true << 10.0 << 740.0;
        QTest::newRow("left edge -10 widens by 20") << true << -10.0 << 780.0;
        QTest::newRow("stops at 1040") << false << 200.0 << 1040.0;
    }
    void editorResize() {
        QFETCH(bool, fromLeftEdge);
        QFETCH(double, delta);
        QFETCH(double, expected);
        QCOMPARE(desktop::resizeDesktopEditorWidth(fromLeftEdge, 760, delta, kTree, kRail, 1600), expected);
    }

    void graphWorkspace_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("leftEdge");
        // The workspace takes the space between the columns up to 1000 px and is centred in it:
        // (1400 - 1000) / 2 = 200.
        QTest::newRow("1400 without tree and rail") << 0.0 << 0.0 << 1400.0 << 1000.0 << 200.0;
        QTest::newRow("800 without tree and rail") << 0.0 << 0.0 << 800.0 << 800.0 << 0.0;
        QTest::newRow("centred between tree and rail") << kTree << kRail << 1400.0 << 1000.0 << 304.0;
        // 200 - 312 leaves a negative space. The width becomes 0 and the left edge stays at the
        // tree's edge, not shifted by half of the shortfall.
        QTest::newRow("no free space") << kTree << kRail << 200.0 << 0.0 << kTree;
    }
    void graphWorkspace() {
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, total);
        QFETCH(double, width);
        QFETCH(double, leftEdge);
        QCOMPARE(desktop::resolveDesktopGraphWorkspaceWidth(left, right, total), width);
        QCOMPARE(desktop::resolveDesktopGraphWorkspaceLeft(left, right, total), leftEdge);
    }

    void panelWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("railOpen");
        QTest::addColumn<bool>("widePanel");
        QTest::addColumn<double>("expected");
        // 1080 px of content plus the 6-px resize strip. The open tree does not lower the limit:
        // with its 260 px subtracted only 1068 would remain.
        QTest::newRow("wide on 1400") << 1400.0 << true << true << 1086.0;
        // The rail and a 10-px gap on either side cap the whole column, strip included: 1100 - 52
        // - 20 = 1028.
        QTest::newRow("wide capped on 1100") << 1100.0 << true << true << 1028.0;
        QTest::newRow("wide capped on 1100 without rail") << 1100.0 << false << true << 1080.0;
        QTest::newRow("narrow on 1400") << 1400.0 << true << false << 406.0;
        QTest::newRow("never below 0") << 60.0 << true << false << 0.0;
    }
    void panelWidth() {
        QFETCH(double, width);
        QFETCH(bool, railOpen);
        QFETCH(bool, widePanel);
        QFETCH(double, expected);
        const auto geometry = desktop::computeFrameGeometry(frameInputs(width, true, railOpen, widePanel, true));
        QCOMPARE(geometry.panelColumn.width(), expected);
        // R + 10 from the right edge whatever the width.
        QCOMPARE(geometry.panelColumn.right(), width - geometry.railColumnWidth - 10);
    }

    void columnWidths_data() {
        QTest::addColumn<bool>("outlineOpen");
        QTest::addColumn<bool>("railOpen");
        QTest::addColumn<double>("outline");
        QTest::addColumn<double>("rail");
        QTest::newRow("both open") << true << true << kTree << kRail;
        QTest::newRow("rail closed") << true << false << kTree << 0.0;
        QTest::newRow("tree closed") << false << true << 0.0 << kRail;
    }
    void columnWidths() {
        QFETCH(bool, outlineOpen);
        QFETCH(bool, railOpen);
        QFETCH(double, outline);
        QFETCH(double, rail);
        const auto geometry = desktop::computeFrameGeometry(frameInputs(1400, outlineOpen, railOpen, false, true));
        QCOMPARE(geometry.outlineColumnWidth, outline);
        QCOMPARE(geometry.railColumnWidth, rail);
        // The reported column width and the layer's rectangle are separate fields that must agree,
        // also at 0 for a closed column.
        QCOMPARE(geometry.outlineColumn.width(), outline);
        QCOMPARE(geometry.rail.width(), rail);
    }

    // Every layer of a 1400 x 900 frame; with tree and rail shown the editor
    // of 760 sits at 260 + (1400 - 312 - 760) / 2 = 424.
    void layers_data() {
        QTest::addColumn<bool>("outlineOpen");
        QTest::addColumn<bool>("railOpen");
        QTest::addColumn<bool>("chapterOpen");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QRectF>("expected");
        auto row = [](const char* name, bool outlineOpen, bool railOpen, bool chapterOpen, const char* layer,
                      QRectF expected) {
            QTest::newRow(name) << outlineOpen << railOpen << chapterOpen << QString::fromLatin1(layer)
                                << expected;
        };
        row("editor", true, true, true, "editor", {424, 0, 760, 900});
        // The strip is 18 px wide and centred on the editor's edge: 424 - 9 = 415, and 1184 - 9 =
        // 1175 on the right.
        row("editor resize left", true, true, true, "editorResizeLeft", {415, 0, 18, 900});
        row("editor resize right", true, true, true, "editorResizeRight", {1175, 0, 18, 900});
        row("empty landing", true, true, true, "emptyLanding", {260, 0, 1088, 900});
        // 16 px stay free above and below: 900 - 32 = 868. The panel layers keep 10 px instead,
        // hence 880.
        row("outline column", true, true, true, "outlineColumn", {0, 16, 260, 868});
        row("outline resize strip", true, true, true, "outlineResizeStrip", {255, 16, 10, 868});
        row("rail", true, true, true, "rail", {1348, 16, 52, 868});
        // Both handles are 16 px wide and overlap their column by 2 px: this one starts at 260 -
        // 2, the rail's ends at 1348 + 2.
        row("outline handle", true, true, true, "outlineHandle", {258, 0, 16, 900});
        row("rail handle", true, true, true, "railHandle", {1334, 0, 16, 900});
        row("scrim", true, true, true, "scrim", {260, 0, 1088, 900});
        // The right edge is 1400 - 52 - 10 = 1338, and 1338 - 406 = 932. The strip takes the first
        // 6 px, the content the other 400.
        row("panel column", true, true, true, "panelColumn", {932, 10, 406, 880});
        row("inspector resize strip", true, true, true, "inspectorResizeStrip", {932, 10, 6, 880});
        row("panel content", true, true, true, "panelContent", {938, 10, 400, 880});
        row("cover panel", true, true, true, "coverPanel", {938, 10, 400, 880});
        // With no chapter open the editor rectangle holds the graph workspace, 1000 px wide, in
        // place of the 760-px editor.
        row("graph workspace", true, true, false, "editor", {304, 0, 1000, 900});
        row("no resize handles without a chapter", true, true, false, "editorResizeRight", {});
        row("rail closed: rail handle at the right edge", true, false, true, "railHandle", {1386, 0, 16, 900});
        row("rail closed: scrim to the right edge", true, false, true, "scrim", {260, 0, 1140, 900});
        row("rail closed: panel column", true, false, true, "panelColumn", {984, 10, 406, 880});
        // The 2-px overlap remains at a column width of 0, so the handle reaches past the frame,
        // as the closed rail's does at 1386 + 16 = 1402.
        row("tree closed: outline handle at the left edge", false, true, true, "outlineHandle", {-2, 0, 16, 900});
        row("tree closed: editor recentred", false, true, true, "editor", {294, 0, 760, 900});
        row("both closed: graph workspace", false, false, false, "editor", {200, 0, 1000, 900});
    }
    void layers() {
        QFETCH(bool, outlineOpen);
        QFETCH(bool, railOpen);
        QFETCH(bool, chapterOpen);
        QFETCH(QString, layer);
        QFETCH(QRectF, expected);
        const auto geometry =
            desktop::computeFrameGeometry(frameInputs(1400, outlineOpen, railOpen, false, chapterOpen));
        QCOMPARE(layerOf(geometry, layer), expected);
    }
};

QUILLORY_TEST_CLASS(DesktopWorkFrameGeometryTest)
#include "desktop_work_frame_geometry_test.moc"
