// A chapter row's title and detail share the row: the detail is drawn whole
// when the title leaves it the room, and a long title keeps the larger share.

#include "test_registry.h"

#include "features/desktop/presentation/desktop_chapter_tree_model.h"
#include "scoped_product_look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

using namespace quillory;
using desktop::DesktopChapterTreeDelegate;

namespace {

// A chapter row of the sidebar at the default window width is 244 px wide;
// its indent, icons and "more" button leave this much for the two texts.
constexpr int kDefaultRowRoom = 157;

QFont rowFont(int pixels, bool bold) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

class DesktopChapterTreeRowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theDetailTakesWhatTheTitleLeaves_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("whole");
        QTest::newRow("English, a short title") << u"The Pier"_qs << u"Ch. 1 · 26 words"_qs << true;
        QTest::newRow("English, a short title, a long book")
            << u"The Pier"_qs << u"Ch. 12 · 2048 words"_qs << true;
        QTest::newRow("Chinese, a short title") << u"风起"_qs << u"第 1 章 · 25 字"_qs << true;
        QTest::newRow("English, a long title keeps the larger share")
            << u"The Night the Lighthouse Keeper Came Home"_qs << u"Ch. 1 · 26 words"_qs << false;
    }
    void theDetailTakesWhatTheTitleLeaves() {
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(bool, whole);
        const test::ScopedProductLook look;
        const QFont titleFont = rowFont(13, false);
        const QFont detailFont = rowFont(10, false);
        const int width = DesktopChapterTreeDelegate::detailWidth(title, titleFont, detail, detailFont, kDefaultRowRoom);
        const QString drawn = QFontMetrics(detailFont).elidedText(detail, Qt::ElideRight, width);
        QCOMPARE(drawn == detail, whole);
        if (!whole) QVERIFY(width <= kDefaultRowRoom * 2 / 5);
    }

    // A Chinese row that fitted keeps its place: its detail is as wide as before.
    void aChineseRowThatFittedIsUnchanged() {
        const test::ScopedProductLook look;
        const QFont detailFont = rowFont(10, false);
        const QString detail = u"第 12 章 · 2,048 字"_qs;
        const int natural = int(std::ceil(QFontMetricsF(detailFont).horizontalAdvance(detail))) + 1;
        QCOMPARE(DesktopChapterTreeDelegate::detailWidth(u"夜里关城"_qs, rowFont(13, false), detail, detailFont,
                                                         kDefaultRowRoom),
                 natural);
    }
};

QUILLORY_TEST_CLASS(DesktopChapterTreeRowTest)
#include "desktop_chapter_tree_row_test.moc"
