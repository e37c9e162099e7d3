/*
 * Checks the reader's selection toolbar with two data-driven tests, one for where it stands and
 * one for which actions it offers. The placement test calls the geometry function alone, without a
 * widget. The other builds a toolbar over a shown window, compares the button tooltips with the
 * row, then clicks through the buttons while lambdas log into one shared list, so a button wired
 * to the wrong action shows up as a wrong name or a wrong place in that list.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_selection_toolbar.h"

#include <QTest>

using namespace quillory::reader;

class ReaderSelectionToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quillory::test::applyProductLook(); }

    void standsOverTheSelection_data() {
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<int>("preferred");
        // The bar is 60 high and its top is the anchor's y less 52: 300 gives 248, while 30 would
        // give -22 and is held at 8. Sideways the anchor only picks the third. Centred means
        // centred in the window, (1000 - 380) / 2 = 310, not over the anchor, and the right-hand
        // place keeps 12 free: 1000 - 380 - 12 = 608.
        QTest::addColumn<QRect>("expected");
        // A window 1000 wide: thirds at 333 and 667.
        QTest::newRow("40 % of the width: centred") << QPointF(400, 300) << 380 << QRect(310, 248, 380, 60);
        QTest::newRow("20 %: aligned left") << QPointF(200, 300) << 380 << QRect(12, 248, 380, 60);
        QTest::newRow("80 %: aligned right") << QPointF(800, 300) << 380 << QRect(608, 248, 380, 60);
        QTest::newRow("near the top: 8 from it") << QPointF(200, 30) << 380 << QRect(12, 8, 380, 60);
        QTest::newRow("wider than the window: its width less 24") << QPointF(500, 300) << 1400 << QRect(12, 248, 976, 60);
    }
    void standsOverTheSelection() {
        QFETCH(QPointF, anchor);
        QFETCH(int, preferred);
        QFETCH(QRect, expected);
        QCOMPARE(readerSelectionToolbarGeometry(anchor, QSize(1000, 700), preferred), expected);
    }

    void offersTheActionsOfTheBook_data() {
        QTest::addColumn<bool>("annotations");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QStringList>("buttons");
        const QString copy = ReaderCopy::copySelection();
        const QString comment = ReaderCopy::openComments();
        QTest::newRow("not the author's, with comments") << false << true << QStringList{copy, comment};
        QTest::newRow("not the author's, no comments") << false << false << QStringList{copy};
        QTest::newRow("the author's own work")
            << true << false << QStringList{copy, u"批注"_qs, u"伏笔"_qs, u"灵感"_qs, u"高亮"_qs};
    }
    void offersTheActionsOfTheBook() {
        QFETCH(bool, annotations);
        QFETCH(bool, comments);
        QFETCH(QStringList, buttons);
        QWidget window;
        window.resize(800, 600);
        QStringList ran;
        ReaderSelectionToolbarActions actions;
        actions.copy = [&] { ran << u"copy"_qs; };
        actions.highlight = [&] { ran << u"highlight"_qs; };
        actions.annotate = [&](ReaderAnnotationType type) { ran << readerAnnotationTypeName(type); };
        actions.annotationsEnabled = annotations;
        // Comments have no flag of their own as annotations do: leaving the function empty is what
        // keeps the button away.
        if (comments) actions.comment = [&] { ran << u"comment"_qs; };
        auto* toolbar = new ReaderSelectionToolbar(actions, window);
        window.show();
        toolbar->showAt(QPointF(400, 300));
        QStringList labels;
        for (ReaderSelectionToolbarButton* button : toolbar->buttons()) {
            labels << button->toolTip();
            QVERIFY(button->sizeHint().width() >= ReaderSelectionToolbarButton::kMinWidth);
            QVERIFY(button->sizeHint().width() <= ReaderSelectionToolbarButton::kMaxWidth);
            QCOMPARE(button->iconSize(), QSize(20, 20));
        }
        QCOMPARE(labels, buttons);
        QVERIFY(toolbar->findChild<QFrame*>(u"reader-selection-divider"_qs));
        // Each hides the toolbar, then runs.
        QStringList expected;
        // The click before has hidden the toolbar, so it is shown again for every button;
        // otherwise the visibility check would fail from the second one on.
        for (ReaderSelectionToolbarButton* button : toolbar->buttons()) {
            toolbar->showAt(QPointF(400, 300));
            QVERIFY(toolbar->isVisible());
            button->click();
            QVERIFY(!toolbar->isVisible());
        }
        if (annotations) {
            // The order is that of the buttons: 批注, 伏笔 and 灵感 come through annotate as note,
            // underline and thought, 高亮 through its own callback.
            QCOMPARE(ran, (QStringList{u"copy"_qs, u"note"_qs, u"underline"_qs, u"thought"_qs, u"highlight"_qs}));
        } else {
            const QStringList copied = comments ? QStringList{u"copy"_qs, u"comment"_qs} : QStringList{u"copy"_qs};
            QCOMPARE(ran, copied);
        }
    }
};

QUILLORY_TEST_CLASS(ReaderSelectionToolbarTest)
#include "reading_selection_toolbar_test.moc"
