/*
 * Checks that WrappedText reports the right height for a width, joins its content into plain text
 * and follows a change of font. A column layout asks for heightForWidth and gives the widget that
 * height, so a wrong or outdated value would cut text off or leave a gap. The height and font
 * tests share one sample.
 */
#include "test_registry.h"

#include "shared/cards/wrapped_text.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory::cards;

namespace {

// The paragraphs between them mix weights, a pixel size, an indent, space before, Chinese and
// Latin text and a line break at the start of a run, so the height tests cover these together.
std::vector<WrappedTextParagraph> wrappedTextSample() {
    const QString prose = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案。The lantern swung in the wind. ").repeated(4);
    return {{.runs = {{.text = QStringLiteral("· 林舟"), .weight = 600}}},
            {.runs = {{.text = prose, .pixelSize = 11}, {.text = QStringLiteral("\n") + prose, .pixelSize = 11}},
             .indent = 12},
            {.runs = {{.text = QStringLiteral("· 沈渡"), .weight = 600}}, .spaceBefore = 6}};
}

}  // namespace

class WrappedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Heights kept for earlier widths agree with a fresh layout at each width.
    void heightsAtEachWidthMatchAFreshLayout_data() {
        QTest::addColumn<QList<int>>("widths");
        // Returning to 180 would expose a height still kept from 600.
        QTest::newRow("narrow then wide then narrow") << QList<int>{180, 600, 180};
        QTest::newRow("three widths and back") << QList<int>{600, 320, 180, 600, 320};
    }
    void heightsAtEachWidthMatchAFreshLayout() {
        QFETCH(QList<int>, widths);
        // One widget answers the whole sequence of widths, while each fresh one is asked for a
        // single width.
        WrappedText text(wrappedTextSample());
        for (const int width : widths) {
            const WrappedText fresh(wrappedTextSample());
            QCOMPARE(text.heightForWidth(width), fresh.heightForWidth(width));
        }
        WrappedText narrow(wrappedTextSample());
        // Matching heights alone could all be the same wrong constant, so the height must also
        // grow as the width shrinks.
        QVERIFY(narrow.heightForWidth(180) > narrow.heightForWidth(600));
        QVERIFY(narrow.heightForWidth(600) > 3 * narrow.fontMetrics().height());
    }

    void textJoinsRunsAndParagraphs() {
        // Runs join with nothing between them, paragraphs join with a newline, and a newline
        // inside a run is kept.
        const WrappedText text({{.runs = {{.text = QStringLiteral("a")}, {.text = QStringLiteral("b")}}},
                                {.runs = {{.text = QStringLiteral("c\nd")}}}});
        QCOMPARE(text.text(), QStringLiteral("ab\nc\nd"));
        QCOMPARE(text.accessibleName(), text.text());
    }

    // A larger font is laid out again, and a column gives the text its full height.
    void fontChangeAndColumn() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* text = new WrappedText(wrappedTextSample());
        column->addWidget(text);
        column->addStretch(1);
        window.resize(300, 800);
        // The window is never shown, so the layout is run by hand before sizes are read.
        column->activate();
        const int before = text->heightForWidth(text->width());
        QCOMPARE(text->height(), before);
        QFont larger = text->font();
        // pixelSize() is -1 for a font set in points, which cannot be doubled.
        larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 24);
        text->setFont(larger);
        QVERIFY(text->heightForWidth(text->width()) > before);
        QImage picture(text->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        text->render(&picture);
        QVERIFY(picture != [&] {
            QImage blank(text->size(), QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::white);
            return blank;
        }());
    }
};

QUILLORY_TEST_CLASS(WrappedTextTest)

#include "wrapped_text_test.moc"
