/*
 * Builds a set of Qt panel widgets and reads back their colours, geometry, selection state and
 * callbacks. Two helpers give the tests one fixed palette and a box made by kind, so expected
 * values come from the same colours the widgets receive. Tests that read positions or a scroll
 * range show the widget and wait for its window first, because the layout has to run before those
 * numbers mean anything. The last test puts several widgets into one sheet and saves a picture of
 * it.
 */
#include "panel_test_icons.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "core/app_error.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/shared_panel_card.h"
#include "shared/panels/shared_panel_compact_segment_picker.h"
#include "shared/panels/shared_panel_quick_stepper.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"
#include "shared/panels/shared_panel_slider_card.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace quillory::panels;
using quillory::appearance::withAlpha;
using quillory::controls::SharedPanelColors;
using quillory::panels::test::icon;

namespace {

// Five different colours, so a widget that mixes up two roles fails instead of matching by luck.
// They are matched to the struct's fields by position; the tests read them back as surface, text,
// mutedText and outline.
SharedPanelColors panelColors() {
    return {QColor("#FFFDF8"), QColor("#1F1B16"), QColor("#6B6259"), QColor("#B5562B"), QColor("#D7CCC0")};
}

// Returns the common base, which is all that boxLook needs to read radius, fill, border and
// tappability.
std::unique_ptr<PanelBox> box(const QString& kind) {
    if (kind == QLatin1String("section")) {
        return std::make_unique<SharedPanelSectionCard>(
            SharedPanelSectionCardParams{panelColors(), QStringLiteral("Page")});
    }
    if (kind == QLatin1String("slider")) {
        return std::make_unique<SharedPanelSliderCard>(panelColors(), new QSlider(Qt::Horizontal));
    }
    if (kind == QLatin1String("stepper")) {
        return std::make_unique<SharedPanelQuickStepper>(SharedPanelQuickStepperParams{
            QStringLiteral("Size"), QStringLiteral("18"), {}, {}, panelColors(), {}, {}});
    }
    // Reached by "card" and by any other string not matched above, so a new kind needs its own
    // branch before this line.
    return std::make_unique<SharedPanelCard>(SharedPanelCardParams{QStringLiteral("Backup")});
}

}  // namespace

class PanelKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fills the table that boxLook runs through row by row. QTest wants a streamed value to have
    // its column's type, hence 20.0 and not 20 for the radius.
    void boxLook_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        const SharedPanelColors c = panelColors();
        // The panel card is built without colours, so its row expects those of the card theme. The
        // theme has to stay the same between filling this table and running the rows.
        const auto& scheme = quillory::cards::cardTheme().scheme();
        QTest::newRow("section card") << "section" << 20.0 << withAlpha(c.outline, 0.26) << withAlpha(c.outline, 0.84);
        QTest::newRow("slider card") << "slider" << 20.0 << withAlpha(c.outline, 0.18) << withAlpha(c.outline, 0.58);
        QTest::newRow("quick stepper") << "stepper" << 18.0 << withAlpha(c.surface, 0.92)
                                       << withAlpha(c.outline, 0.84);
        QTest::newRow("panel card") << "card" << 20.0 << scheme.surfaceContainerLow
                                    << withAlpha(scheme.outlineVariant, 0.5);
    }
    void boxLook() {
        QFETCH(QString, kind);
        const std::unique_ptr<PanelBox> widget = box(kind);
        QTEST(widget->radius(), "radius");
        QTEST(widget->fill(), "fill");
        QTEST(widget->border(), "border");
        QVERIFY(!widget->isTappable());
    }

    // A repaint of part of a box paints what a whole paint paints there,
    // whether it lies inside, over a corner or over the border.
    void boxPartRepaint_data() {
        // Areas are in widget coordinates on a 200 x 100 box with a corner radius of 12. The 30 x
        // 30 corner row takes in the whole arc, while the two "along" rows start 2 pixels in from
        // their edge.
        QTest::addColumn<QRect>("area");
        QTest::newRow("inside") << QRect(40, 30, 120, 40);
        QTest::newRow("inside, along the top") << QRect(30, 2, 140, 20);
        QTest::newRow("inside, along the left") << QRect(2, 30, 30, 40);
        QTest::newRow("over a corner") << QRect(0, 0, 30, 30);
        QTest::newRow("over the border") << QRect(60, 0, 40, 12);
    }
    void boxPartRepaint() {
        QFETCH(QRect, area);
        // The fill is translucent (alpha 200), so a spot painted twice would come out in another
        // colour; an opaque fill would hide that.
        PanelBox widget(12, QColor(250, 240, 220, 200), QColor(120, 90, 60));
        widget.resize(200, 100);
        QImage whole(widget.size(), QImage::Format_ARGB32_Premultiplied);
        // Both images need the same known ground: a new QImage holds uninitialised pixels, and the
        // translucent fill blends with whatever lies below it.
        whole.fill(Qt::white);
        widget.render(&whole);
        QImage part(widget.size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::white);
        // The offset says where the region's top left corner lands. Passing the area's own corner
        // keeps its pixels where they are in the whole image, so the same rectangle can be cut
        // from both.
        widget.render(&part, area.topLeft(), QRegion(area));
        QCOMPARE(part.copy(QRect(area.topLeft(), area.size())), whole.copy(area));
    }

    // Left and right add the inset to 20, giving 24 and 26 in the last row. The top stays 8
    // despite an inset of 30, and the bottom counts its inset twice: 24 + 10 + 10 = 44.
    void sheetBodyPadding_data() {
        QTest::addColumn<int>("extraBottom");
        QTest::addColumn<QMargins>("system");
        QTest::addColumn<QMargins>("padding");
        QTest::newRow("desktop") << 24 << QMargins() << QMargins(20, 8, 20, 24);
        QTest::newRow("typesetting sheet") << 28 << QMargins() << QMargins(20, 8, 20, 28);
        // The top inset is never kept clear of; the bottom one is seen and kept clear of.
        QTest::newRow("system insets") << 24 << QMargins(4, 30, 6, 10) << QMargins(24, 8, 26, 44);
    }
    void sheetBodyPadding() {
        QFETCH(int, extraBottom);
        QFETCH(QMargins, system);
        SharedPanelSheetBodyOptions options;
        options.extraBottomSpace = extraBottom;
        options.systemInsets = system;
        QTEST(SharedPanelSheetBody::paddingFor(options), "padding");
    }

    void sheetBodyStacksAndScrolls() {
        auto* first = new QLabel(QStringLiteral("First"));
        auto* second = new QLabel(QStringLiteral("Second"));
        SharedPanelSheetBody plain({first, second});
        QVERIFY(!plain.scrollArea());
        plain.resize(300, 400);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        // These are the left and top of the default padding, so the first child sits exactly in
        // the padded corner.
        QCOMPARE(first->x(), 20);
        QCOMPARE(first->y(), 8);
        QVERIFY(second->y() >= first->geometry().bottom());

        SharedPanelSheetBodyOptions options;
        options.scrollable = true;
        QList<QWidget*> many;
        // Thirty lines of text cannot fit into the 200 pixels of height given below, so the scroll
        // bar must get a range above zero.
        for (int index = 0; index < 30; ++index) {
            many << new QLabel(QStringLiteral("Row %1").arg(index));
        }
        SharedPanelSheetBody scrolling(many, options);
        QVERIFY(scrolling.scrollArea());
        scrolling.resize(300, 200);
        scrolling.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scrolling));
        QVERIFY(scrolling.scrollArea()->verticalScrollBar()->maximum() > 0);
    }

    void sectionCardHeader() {
        auto* trailing = new QLabel(QStringLiteral("Reset"));
        auto* body = new QLabel(QStringLiteral("Body"));
        SharedPanelSectionCard card({panelColors(), QStringLiteral("Typesetting"), trailing, true, body});
        QVERIFY(card.titleLabel());
        QCOMPARE(card.titleLabel()->font().pixelSize(), 15);
        QCOMPARE(card.titleLabel()->font().weight(), QFont::Weight(800));
        QCOMPARE(card.titleLabel()->palette().color(QPalette::WindowText), panelColors().text);
        card.resize(320, 160);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(trailing->x() > card.titleLabel()->x());
        // QRect::bottom() is the last pixel row inside the title, so + 1 gives the first row below
        // it. Without it the measured gap would be one pixel too large.
        QCOMPARE(body->y() - (card.titleLabel()->geometry().bottom() + 1), SharedPanelSectionCard::kHeaderGap);

        SharedPanelSectionCard bare({panelColors(), QStringLiteral("Hidden"), nullptr, false, new QLabel});
        // With the flag false the title is left out even though a text was passed, so the getter
        // returns null and a search by object name finds nothing.
        QVERIFY(!bare.titleLabel());
        QVERIFY(!bare.findChild<QLabel*>(QStringLiteral("sectionCardTitle")));

        SharedPanelSectionTitle title(QStringLiteral("Spacing"), panelColors());
        QCOMPARE(title.font().pixelSize(), 13);
        QCOMPARE(title.font().weight(), QFont::Bold);
    }

    // A local enum shows that a clicked index is turned back into the caller's own value type.
    void segmentPickerCallsWithValue() {
        enum class Align { Left, Centre, Justify };
        // Declared before the picker because the callback holds a reference to it, so the list has
        // to live longer.
        QList<Align> chosen;
        std::unique_ptr<SharedPanelCompactSegmentPicker> picker(
            SharedPanelCompactSegmentPicker::create<Align>(
                icon(QStyle::SP_FileIcon), panelColors(), {Align::Left, Align::Centre, Align::Justify},
                Align::Centre,
                {icon(QStyle::SP_ArrowLeft), icon(QStyle::SP_ArrowUp), icon(QStyle::SP_ArrowRight)},
                [&](const Align& value) { chosen << value; }));
        PanelSegmentedControl* segments = picker->segments();
        QCOMPARE(segments->count(), 3);
        QCOMPARE(picker->selectedIndex(), 1);
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(segments->segment(index)->property("selected").toBool(), index == 1);
            QCOMPARE(segments->segment(index)->iconSize(), QSize(18, 18));
        }
        // This click reports Justify but leaves index 1 selected. The next one therefore hits the
        // selected segment and reports nothing, and the one on 0 reports Left.
        segments->segment(2)->click();
        // The selected segment cannot be chosen away into an empty selection.
        segments->segment(1)->click();
        segments->segment(0)->click();
        QCOMPARE(chosen, (QList<Align>{Align::Justify, Align::Left}));
        // The owner decides what is shown.
        QCOMPARE(picker->selectedIndex(), 1);
        picker->setSelectedIndex(2);
        QVERIFY(segments->segment(2)->property("selected").toBool());
        QVERIFY(!segments->segment(1)->property("selected").toBool());
    }

    // A start index outside the list counts as no selection: 5 with two segments reads back as -1.
    void textSegmentsCarryTheirLabelsAndMaySelectNothing() {
        QList<int> pressed;
        PanelSegmentedControl segments(panelColors(), QStringList{QStringLiteral("Low"), QStringLiteral("High")}, 5,
                                       [&](int index) { pressed << index; });
        QCOMPARE(segments.count(), 2);
        QCOMPARE(segments.selectedIndex(), -1);
        QCOMPARE(segments.segment(0)->text(), QStringLiteral("Low"));
        QCOMPARE(segments.segment(1)->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QVERIFY(segments.segment(0)->icon().isNull());
        // Nothing is selected yet, so this click is reported. Selecting 1 from code is silent, and
        // so is the second click on it, which leaves the list at {1}.
        segments.segment(1)->click();
        segments.setSelectedIndex(1);
        segments.segment(1)->click();
        QCOMPARE(pressed, QList<int>{1});
        QVERIFY(segments.segment(1)->property("selected").toBool());
    }

    // Two values with one icon are refused, and so is an empty list of values, even though its
    // counts agree at zero.
    void segmentPickerRefusesMismatchedIcons() {
        QVERIFY_THROWS_EXCEPTION(quillory::StateError,
                                 SharedPanelCompactSegmentPicker::create<int>(
                                     QIcon(), panelColors(), {1, 2}, 1, {icon(QStyle::SP_ArrowLeft)}, {}));
        QVERIFY_THROWS_EXCEPTION(quillory::StateError, SharedPanelCompactSegmentPicker::create<int>(
                                                           QIcon(), panelColors(), {}, 1, {}, {}));
    }

    // The stepper uses the same segmented control but must stay without a selection. A selected
    // segment ignores clicks, so otherwise the second press on the same button would be lost.
    void quickStepperStepsWithoutSelection() {
        int decreases = 0;
        int increases = 0;
        SharedPanelQuickStepper stepper({QStringLiteral("Font size"), QStringLiteral("18"),
                                         [&] { ++decreases; }, [&] { ++increases; }, panelColors(),
                                         icon(QStyle::SP_ArrowDown), icon(QStyle::SP_ArrowUp)});
        PanelSegmentedControl* segments = stepper.segments();
        segments->segment(0)->click();
        segments->segment(0)->click();
        QCOMPARE(decreases, 2);
        QCOMPARE(increases, 0);
        segments->segment(1)->click();
        QCOMPARE(increases, 1);
        QCOMPARE(segments->selectedIndex(), -1);
        QVERIFY(!segments->segment(0)->property("selected").toBool());
        QVERIFY(!segments->segment(1)->property("selected").toBool());
        stepper.setValueText(QStringLiteral("17"));
        QCOMPARE(stepper.valueLabel()->text(), QStringLiteral("17"));
        QCOMPARE(stepper.valueLabel()->palette().color(QPalette::WindowText), panelColors().mutedText);
    }

    void panelCardRows() {
        // An empty subtitle gives no label at all, so users of subtitleLabel() have to expect
        // null.
        SharedPanelCard plain({QStringLiteral("Backup"), QString(), icon(QStyle::SP_DriveHDIcon)});
        QVERIFY(!plain.subtitleLabel());
        QCOMPARE(plain.titleLabel()->font().weight(), QFont::Bold);

        auto* body = new QLabel(QStringLiteral("Body"));
        SharedPanelCard full({QStringLiteral("Backup"), QStringLiteral("Every night"), {}, nullptr, body});
        QVERIFY(full.subtitleLabel());
        QCOMPARE(full.subtitleLabel()->palette().color(QPalette::WindowText),
                 quillory::cards::cardTheme().textStyles().bodySmall.color);
        full.resize(320, 160);
        full.show();
        QVERIFY(QTest::qWaitForWindowExposed(&full));
        // With a subtitle present the gap counts from it and not from the title; + 1 again gives
        // the first row below the label.
        QCOMPARE(body->y() - (full.subtitleLabel()->geometry().bottom() + 1), SharedPanelCard::kBodyGap);
    }

    void screenshot() {
        // Declared first, so its scope encloses the building, showing and destruction of the
        // sheet: locals are destroyed in reverse order.
        const quillory::test::ScopedProductLook look;
        const SharedPanelColors c = panelColors();
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(40);
        auto* stepper = new SharedPanelQuickStepper({QStringLiteral("Font size"), QStringLiteral("18 px"), {}, {}, c,
                                                     icon(QStyle::SP_ArrowDown), icon(QStyle::SP_ArrowUp)});
        // A raw pointer is enough here, unlike in the picker test, because adding it to the column
        // makes sectionBody its parent and owner.
        auto* picker = SharedPanelCompactSegmentPicker::create<int>(
            icon(QStyle::SP_FileIcon), c, {0, 1, 2}, 1,
            {icon(QStyle::SP_ArrowLeft), icon(QStyle::SP_ArrowUp), icon(QStyle::SP_ArrowRight)}, {});
        auto* sectionBody = new QWidget;
        auto* sectionColumn = new QVBoxLayout(sectionBody);
        sectionColumn->setContentsMargins(0, 0, 0, 0);
        sectionColumn->setSpacing(10);
        sectionColumn->addWidget(new SharedPanelSectionTitle(QStringLiteral("Alignment"), c));
        sectionColumn->addWidget(picker);
        sectionColumn->addWidget(new SharedPanelSliderCard(c, slider));
        sectionColumn->addWidget(stepper);
        SharedPanelSheetBody body(
            {new SharedPanelSectionCard({c, QStringLiteral("Typesetting"), new QLabel(QStringLiteral("Reset")), true,
                                         sectionBody}),
             new SharedPanelCard({QStringLiteral("Backup"), QStringLiteral("Every night at two"),
                                  icon(QStyle::SP_DriveHDIcon), new QLabel(QStringLiteral("On"))})});
        // An auto-filled widget paints its background with the Window role. The palette here is a
        // copy, so the change counts only once it is set back.
        QPalette palette = body.palette();
        palette.setColor(QPalette::Window, c.surface);
        body.setPalette(palette);
        body.setAutoFillBackground(true);
        body.resize(380, 460);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(body, QStringLiteral("panels/panel_kit"))));
        const QStringList illegible = quillory::test::illegibleButtons(body);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

// The class is defined in a source file, so the moc output has to be included here as well, after
// the class that it refers to.
QUILLORY_TEST_CLASS(PanelKitTest)

#include "panel_kit_test.moc"
