/*
 * Checks the building blocks of a feature page: a body that centres its content up to a maximum
 * width, a card that stacks children with even gaps, and a tile that can be tapped. The body is
 * tried by itself, inside a plain resizable scroll area and through the helper that builds a
 * scrolling page, mainly to see that wrapped text is never cut. Widgets are shown and exposed
 * before they are measured, and values that may settle a little later are polled with the QTRY
 * macros. The last test renders a card of tiles and saves its picture.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace quillory::panels;

namespace {

// The label has no parent; the tile it is passed to is expected to take it in.
QLabel* iconLabel(QStyle::StandardPixmap pixmap) {
    auto* label = new QLabel;
    label->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(22));
    return label;
}

}  // namespace

class FeaturePageKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageBodyCentres_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("maximumWidth");
        QTest::addColumn<QRect>("content");
        // The spare width is split evenly: (1000 - 720) / 2 = 140 on the left. With 600 there is
        // nothing to spare, so the content fills the window from 0.
        QTest::newRow("wide window") << QSize(1000, 500) << 720 << QRect(140, 0, 720, 500);
        QTest::newRow("narrow window") << QSize(600, 500) << 720 << QRect(0, 0, 600, 500);
        QTest::newRow("exactly the maximum") << QSize(720, 300) << 720 << QRect(0, 0, 720, 300);
    }
    void pageBodyCentres() {
        QFETCH(QSize, size);
        QFETCH(int, maximumWidth);
        // The static calculation is checked first and the live widget after it against the same
        // column, so a failure tells whether the arithmetic or the layout is off.
        QTEST(SharedFeaturePageBody::contentRect(size, maximumWidth), "content");
        auto* content = new QLabel(QStringLiteral("Account"));
        SharedFeaturePageBody body(content, maximumWidth);
        body.resize(size);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QTEST(content->geometry(), "content");
    }

    // In a resizable scroll area, as a page holds it, wrapped text gets every line.
    void pageBodyGivesWrappedTextItsHeightInAScrollArea_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 260;
        QTest::newRow("wide") << 900;
    }
    void pageBodyGivesWrappedTextItsHeightInAScrollArea() {
        QFETCH(int, width);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        QList<QLabel*> labels;
        for (int index = 0; index < 30; ++index) {
            // The sentence is too long for the narrow width and has to wrap there. The row number
            // makes each text unique, so a failure message names the label that was cut.
            auto* label = new QLabel(QStringLiteral("First payment: your invitee gets 5 feather points, row %1").arg(index));
            label->setWordWrap(true);
            layout->addWidget(label);
            labels << label;
        }
        QScrollArea scroll;
        // The scroll area now sizes the body to its viewport, so the body must pass on how its
        // height depends on its width; otherwise wrapped labels would be squeezed.
        scroll.setWidgetResizable(true);
        scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll.setWidget(new SharedFeaturePageBody(column));
        scroll.resize(width, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        for (QLabel* label : labels) {
            // Compares the height a label got with the height it needs at its actual width. It is
            // polled because a change of width can take further layout passes to turn into a new
            // height.
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
    }

    void pageBodyWithoutWrappingKeepsItsMinimumHeightInAScrollArea() {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* fixed = new QWidget;
        // Twice the height of the scroll area, and with no wrapped text the height does not depend
        // on the width. The body must then respect the plain minimum instead of shrinking to the
        // viewport.
        fixed->setMinimumHeight(600);
        layout->addWidget(fixed);
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        scroll.setWidget(new SharedFeaturePageBody(column));
        scroll.resize(400, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTRY_VERIFY(fixed->height() >= 600);
    }

    // The page's scroll: the centred body scrolls up and down, never sideways, and wrapped text
    // keeps its height at every width.
    void aScrolledFeaturePageScrollsOnlyUpAndDown_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("narrow") << 260 << 260;
        QTest::newRow("at the limit") << 720 << 720;
        // The three widths lie below, at and above the 720 limit. Past it the content stops
        // growing and the rest becomes side margins.
        QTest::newRow("wide") << 1100 << 720;
    }
    void aScrolledFeaturePageScrollsOnlyUpAndDown() {
        QFETCH(int, width);
        QFETCH(int, contentWidth);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QLabel*> labels;
        for (int index = 0; index < 30; ++index) {
            auto* label = new QLabel(QStringLiteral("Each settled chapter adds its credits to the ledger, row %1").arg(index));
            label->setWordWrap(true);
            layout->addWidget(label);
            labels << label;
        }
        QWidget page;
        auto* pageColumn = new QVBoxLayout(&page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        QScrollArea* scroll = scrolledFeaturePage(column, QStringLiteral("probe-scroll"));
        pageColumn->addWidget(scroll);
        QCOMPARE(scroll->objectName(), QStringLiteral("probe-scroll"));
        QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
        // The viewport paints no ground of its own, so whatever lies behind the page can show
        // through.
        QVERIFY(!scroll->viewport()->autoFillBackground());
        QCOMPARE(scroll->widget()->property("appRole").toString(), QStringLiteral("page"));
        // The vertical bar's width is added so that the viewport keeps about the row's width once
        // the bar appears. Without it the 720 row would fall short of the limit.
        page.resize(width + scroll->verticalScrollBar()->sizeHint().width(), 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // A style may give the bar more or less room than its size hint, so the expected width is
        // also bounded by the viewport as it really is.
        QTRY_COMPARE(column->width(), std::min(contentWidth, scroll->viewport()->width()));
        // Whole-number division puts an odd spare pixel on the right. With a viewport of 1100 the
        // column starts at (1100 - 720) / 2 = 190.
        QCOMPARE(column->x(), (scroll->viewport()->width() - column->width()) / 2);
        // A maximum of 0 means there is nothing to scroll sideways, which is stronger than the bar
        // merely being hidden. The line below asks for the opposite in height, so the page must
        // really overflow.
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        for (QLabel* label : labels) {
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
    }

    void sectionCardGaps_data() {
        QTest::addColumn<int>("children");
        QTest::newRow("one child") << 1;
        QTest::newRow("three children") << 3;
    }
    void sectionCardGaps() {
        QFETCH(int, children);
        QList<QWidget*> widgets;
        for (int index = 0; index < children; ++index) {
            auto* child = new QLabel(QStringLiteral("Child %1").arg(index));
            // A fixed height keeps fonts and styles out of the sums below.
            child->setFixedHeight(30);
            widgets << child;
        }
        SharedFeatureSectionCard card(QStringLiteral("Profile"), nullptr, widgets);
        QCOMPARE(card.fill(), quillory::appearance::withAlpha(
                                  quillory::controls::SharedPanelColors::fromTheme(quillory::cards::cardTheme()).outline,
                                  0.26));
        QVERIFY(card.titleLabel());
        card.resize(400, 300);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (int index = 1; index < children; ++index) {
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A child at 0
            // with height 30 has its bottom at 29, so the next one must start at 42 to leave 12.
            QCOMPARE(widgets[index]->y() - (widgets[index - 1]->geometry().bottom() + 1), 12);
        }
        // Nothing after the last child.
        QWidget* stack = card.findChild<QWidget*>(QStringLiteral("featureSectionChildren"));
        // One child must give 30 and three must give 3 * 30 + 2 * 12 = 114. A gap left after the
        // last child would add 12 to either.
        QCOMPARE(stack->sizeHint().height(), children * 30 + (children - 1) * 12);
    }

    void actionTileSubtitleAndRipple() {
        // Has a subtitle of white space alone and no tap callback, so the tile must drop the
        // subtitle label and must not answer a press with a ripple.
        SharedFeatureActionTile inert({iconLabel(QStyle::SP_DirIcon), QStringLiteral("Drafts"), QStringLiteral(" \u3000 ")});
        QVERIFY(!inert.subtitleLabel());
        QCOMPARE(inert.radius(), 16.0);
        QCOMPARE(inert.fill(), quillory::cards::cardTheme().tokens().glassSurface);
        QCOMPARE(inert.border(), quillory::cards::cardTheme().scheme().outlineVariant);
        inert.resize(300, 60);
        inert.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inert));
        // Press and release are sent apart, so the ripple can be looked at while the button is
        // down.
        QTest::mousePress(&inert, Qt::LeftButton, {}, QPoint(100, 30));
        QVERIFY(!inert.isRippling());
        QTest::mouseRelease(&inert, Qt::LeftButton, {}, QPoint(100, 30));

        int taps = 0;
        // The fourth value is the trailing widget, left null here; the callback after it is what
        // makes this tile respond to presses.
        SharedFeatureActionTile tile(
            {iconLabel(QStyle::SP_DirIcon), QStringLiteral("Drafts"), QStringLiteral("3 unsent"), nullptr, [&] { ++taps; }});
        QVERIFY(tile.subtitleLabel());
        tile.resize(300, 60);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(100, 30));
        QVERIFY(tile.isRippling());
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(taps, 1);
        // The ripple may still be running just after the release, so its end is waited for rather
        // than checked at once.
        QTRY_VERIFY(!tile.isRippling());
    }

    void screenshot() {
        const quillory::test::ScopedProductLook look;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        layout->addWidget(new SharedFeatureSectionCard(
            QStringLiteral("Account"), new QLabel(QStringLiteral("Edit")),
            {new SharedFeatureActionTile({iconLabel(QStyle::SP_DirHomeIcon), QStringLiteral("Profile"),
                                          QStringLiteral("Name, picture and signature"), nullptr, [] {}}),
             new SharedFeatureActionTile({iconLabel(QStyle::SP_DialogSaveButton), QStringLiteral("Backups"),
                                          QString(), new QLabel(QStringLiteral("›")), [] {}}),
             new SharedFeatureActionTile({iconLabel(QStyle::SP_MessageBoxInformation), QStringLiteral("About")})}));
        layout->addStretch(1);
        SharedFeaturePageBody body(column);
        QPalette palette = body.palette();
        // Read from the theme while the scoped look is alive, so the ground belongs to the same
        // look as the card drawn on it.
        palette.setColor(QPalette::Window, quillory::cards::cardTheme().tokens().canvas);
        body.setPalette(palette);
        body.setAutoFillBackground(true);
        // Wider than the content limit used in the tests above, so the saved picture also shows
        // the centring.
        body.resize(900, 420);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QVERIFY(QFileInfo::exists(
            quillory::test::saveProductScreenshot(body, QStringLiteral("panels/feature_page_kit"))));
        const QStringList illegible = quillory::test::illegibleButtons(body);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(FeaturePageKitTest)

#include "feature_page_kit_test.moc"
