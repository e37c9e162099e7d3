/*
 * Exercises a streamed-text view with a blinking cursor, and the widget that swaps this view for a
 * selectable label when streaming ends. The tests set a text, then either let the event loop run
 * the pending layout or force it with flushLayout(), and only then read geometry, layout counts or
 * pictures. Two ways of reaching the same text are compared by their pictures, which needs the
 * blink held at a fixed time because the cursor is painted into the grab. The blink is driven by
 * setting its time by hand, so no check waits for half a second to pass.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/presentation/ai_streaming_text.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;

namespace ai_streaming_text_test {

// The picture of the view with the cursor faded out, so two views compare by their text.
QImage textPicture(AiStreamingCursorText& view) {
    // Paused first, so the animation's own timer cannot move the value on before the grab. Time 0
    // is the start value 0.0. The view stays paused afterwards.
    view.blinkAnimation()->pause();
    view.blinkAnimation()->setCurrentTime(0);
    return view.grab().toImage();
}

// Mixed scripts, a single line break and an empty paragraph, so cutting it at arbitrary places
// meets wraps, font changes and paragraph ends.
const QString kProse = QStringLiteral(
    "夜色沉下来的时候，码头上的灯一盏一盏亮起。The harbour lights came on one by one, and 林舟 stood at the rail "
    "watching the ferry turn.\n“你还记得那年冬天吗？”她问。\n\nHe did not answer at once; the wind carried the smell of "
    "salt and coal smoke across the water, and somewhere a bell rang twice.");

}  // namespace ai_streaming_text_test

using namespace ai_streaming_text_test;

// QTest runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name. Q_OBJECT in a .cpp is why the moc file is included at the end.
class AiStreamingTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cursorBlinksEndlesslyAndGoesWithTheView() {
        // On the heap without a parent, because the test deletes the view itself to see the
        // animation go with it.
        auto* view = new AiStreamingCursorText(QStringLiteral("开头"), AiStreamingTextStyle::bodyMedium());
        QPointer<QVariantAnimation> blink = view->blinkAnimation();
        QCOMPARE(blink->duration(), 500);
        QCOMPARE(blink->startValue().toDouble(), 0.0);
        QCOMPARE(blink->endValue().toDouble(), 1.0);
        QCOMPARE(blink->state(), QAbstractAnimation::Running);
        QCOMPARE(blink->direction(), QAbstractAnimation::Forward);
        // Each end reverses it, and it keeps running.
        for (const QAbstractAnimation::Direction next : {QAbstractAnimation::Backward, QAbstractAnimation::Forward,
                                                         QAbstractAnimation::Backward}) {
            // Jumps to the end the blink is heading for: 500 turns it Backward, 0 turns it
            // Forward, 500 turns it Backward again.
            blink->setCurrentTime(next == QAbstractAnimation::Backward ? 500 : 0);
            QCOMPARE(blink->direction(), next);
            QCOMPARE(blink->state(), QAbstractAnimation::Running);
        }
        // 250 of 500 ms is halfway in either direction, so the Backward run left by the loop does
        // not matter.
        blink->setCurrentTime(250);
        QVERIFY(qAbs(view->cursorOpacity() - 0.5) < 0.01);
        delete view;
        QVERIFY(blink.isNull());
    }

    void cursorHeight_data() {
        QTest::addColumn<double>("fontSize");  // 0: none
        QTest::addColumn<double>("height");
        // Both rows fit 1.2 times a font size: 20 × 1.2 = 24, and 16.8 is what a size of 14 would
        // give.
        QTest::newRow("no font size") << 0.0 << 16.8;
        QTest::newRow("20 px") << 20.0 << 24.0;
    }
    void cursorHeight() {
        QFETCH(double, fontSize);
        QFETCH(double, height);
        AiStreamingTextStyle style;
        // Zero leaves the style's size unset, which is the case to test, rather than setting a
        // size of 0.
        if (fontSize > 0) style.fontSize = fontSize;
        AiStreamingCursorText view(QStringLiteral("abc"), style);
        view.resize(300, 100);
        // The view is not shown and no event loop runs here, so the layout the cursor's place
        // depends on has to be forced.
        view.flushLayout();
        QCOMPARE(view.cursorHeight(), height);
        QCOMPARE(view.cursorRect().width(), 2.0);
        QCOMPARE(view.cursorRect().height(), height);
        QVERIFY(view.cursorRect().left() > 0);
    }

    void manyChangesInOneTurnLayOutOnce() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* view = new AiStreamingCursorText(QString(), AiStreamingTextStyle::bodyMedium());
        column->addWidget(view);
        // The stretch takes the spare height of the tall window, so the view's height follows its
        // text.
        column->addStretch(1);
        window.resize(420, 1400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing and resizing may ask for layouts of their own; the count is taken once these
        // have settled.
        QTRY_VERIFY(!view->isLayoutPending());
        const int before = view->layoutCount();
        QString text;
        for (int i = 0; i < 1000; ++i) {
            text += kProse.at(i % kProse.size());
            view->setText(text);
        }
        // The loop gave the event loop no turn, so 1000 changes are still one pending layout and
        // the count has not moved.
        QVERIFY(view->isLayoutPending());
        QCOMPARE(view->layoutCount(), before);
        QTRY_VERIFY(!view->isLayoutPending());
        QCOMPARE(view->layoutCount(), before + 1);
        QCOMPARE(view->laidOutText(), text);
        // The parent's layout hands out the new height in a later turn, so it is waited for.
        QTRY_VERIFY(view->height() >= view->heightForWidth(view->width()));

        // The blink repaints the cursor and lays nothing out.
        for (int step = 0; step < 10; ++step) {
            // Steps run from 0 to 450 ms, short of the end at 500 where the direction turns.
            view->blinkAnimation()->setCurrentTime(step * 50);
            QCoreApplication::processEvents();
        }
        QCOMPARE(view->layoutCount(), before + 1);
        QVERIFY(!view->isLayoutPending());
    }

    void appendedTextPaintsLikeTheWholeText() {
        const quillory::test::ScopedProductLook look;
        AiStreamingCursorText streamed(QString(), AiStreamingTextStyle::bodyMedium());
        streamed.resize(260, 700);
        // Frames of a few characters each, paragraph breaks and wraps among them.
        for (qsizetype end = 0; end < kProse.size();) {
            // Adds one to five characters: 0, 1, 3, 7, 10, 11 and so on. The min() stops the last
            // step at the text's end, which also ends the loop.
            end = std::min(kProse.size(), end + 1 + end % 5);
            streamed.setText(kProse.left(end));
            // Without a flush per frame the changes would merge into one layout, and appending
            // would not be tested.
            streamed.flushLayout();
            // Measured aside at a narrower width too, as a scroll area does with its bar.
            streamed.heightForWidth(200);
        }
        AiStreamingCursorText whole(kProse, AiStreamingTextStyle::bodyMedium());
        whole.resize(260, 700);
        whole.flushLayout();
        QCOMPARE(streamed.laidOutText(), kProse);
        QCOMPARE(streamed.heightForWidth(260), whole.heightForWidth(260));
        // Both widths are compared, since measuring at one must not leave its line breaks in the
        // other.
        QCOMPARE(streamed.heightForWidth(200), whole.heightForWidth(200));
        QCOMPARE(streamed.cursorRect(), whole.cursorRect());
        QCOMPARE(textPicture(streamed), textPicture(whole));

        // A text that is not an extension (a retry) is laid out from the start.
        streamed.setText(QStringLiteral("重新生成"));
        streamed.flushLayout();
        AiStreamingCursorText fresh(QStringLiteral("重新生成"), AiStreamingTextStyle::bodyMedium());
        fresh.resize(260, 700);
        fresh.flushLayout();
        QCOMPARE(textPicture(streamed), textPicture(fresh));
    }

    void finishedTextIsSelectable() {
        AiStreamingText text(QStringLiteral("第一段"), true, AiStreamingTextStyle::bodyMedium());
        QVERIFY(text.isStreaming());
        QVERIFY(text.cursorText() != nullptr);
        QVERIFY(text.selectableText() == nullptr);
        text.setText(QStringLiteral("第一段，第二句"));
        QCOMPARE(text.cursorText()->text(), QStringLiteral("第一段，第二句"));
        // Fetched while the cursor view exists; cursorText() is null once streaming stops. No
        // event loop runs before the check, so a deferred deletion would fail it.
        QPointer<QVariantAnimation> blink = text.cursorText()->blinkAnimation();
        text.setStreaming(false);
        QVERIFY(blink.isNull());
        QVERIFY(text.cursorText() == nullptr);
        QCOMPARE(text.selectableText()->text(), QStringLiteral("第一段，第二句"));
        QVERIFY(text.selectableText()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QCOMPARE(text.selectableText()->contextMenuPolicy(), Qt::DefaultContextMenu);

        // completed() returns a raw pointer without a parent, so the caller has to own it.
        std::unique_ptr<AiStreamingText> done(AiStreamingText::completed(QStringLiteral("完"), AiStreamingTextStyle()));
        QVERIFY(!done->isStreaming());
        QCOMPARE(done->selectableText()->text(), QStringLiteral("完"));
    }

    void screenshot() {
        const quillory::test::ScopedProductLook look;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        auto* text = new AiStreamingText(kProse, true, AiStreamingTextStyle::bodyMedium());
        column->addWidget(text);
        column->addStretch(1);
        window.resize(460, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        text->cursorText()->flushLayout();
        // Held at 500 ms, the end value 1.0, so the saved picture shows the cursor at full
        // strength whatever the timing.
        text->cursorText()->blinkAnimation()->pause();
        text->cursorText()->blinkAnimation()->setCurrentTime(500);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(window, QStringLiteral("ai/streaming_text"))));
    }
};

QUILLORY_TEST_CLASS(AiStreamingTextTest)
#include "ai_streaming_text_test.moc"
