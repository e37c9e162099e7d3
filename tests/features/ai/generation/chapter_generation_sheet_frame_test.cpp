/*
 * Tests the frame that swaps the body of a generation sheet, shows or hides its toolbar and keeps
 * one request field alive through the swaps. StateSheet plays a concrete sheet: enter() builds a
 * body for a named state and hands it to the frame, which replaces the earlier one. Old widgets
 * may go only when events are processed, so the checks for their removal poll. The object names
 * start with the prefix given to the constructor, and the tests find widgets by them.
 */
#include "test_registry.h"

#include "features/ai/presentation/chapter_generation_sheet_frame.h"
#include "shared/controls/app_busy_indicator.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace quillory::ai::frame_test {

// A sheet on the frame whose states are a loading card, a scrolling form holding the
// request field, a result without it, and a failure without the toolbar.
class StateSheet final : public ChapterGenerationSheetFrame {
public:
    StateSheet() : ChapterGenerationSheetFrame(QStringLiteral("chapter-test"), appearance::AppIconRole::book,
                                               QStringLiteral("Test")) {
        request = makeRequestField(QStringLiteral("Ask"));
    }

    // A string other than the three compared here gives the failure body, so a misspelt state in
    // the table is not reported as such.
    void enter(const QString& state) {
        if (state == u"loading") {
            showLoading(QStringLiteral("Test"), QStringLiteral("Loading"));
        } else if (state == u"form") {
            ChapterSheetScroll body = scrollingBody(QStringLiteral("chapter-test-form"), 12);
            // In Qt the new parent owns the field and would delete it along with the list, so the
            // frame has to take it back before this body goes. setParent() also hides a widget,
            // hence the show() after it.
            request->setParent(body.list);
            request->show();
            body.column->addWidget(request);
            showBody(body.done(), true);
        } else if (state == u"result") {
            ChapterSheetScroll body = scrollingBody(QStringLiteral("chapter-test-result"), 10);
            body.column->addWidget(new QLabel(QStringLiteral("Result"), body.list));
            showBody(body.done(), true);
        } else {
            auto* failed = new QLabel(QStringLiteral("Failed"), this);
            failed->setObjectName(QStringLiteral("chapter-test-failed"));
            showBody(failed, false);
        }
    }
    void ring(bool running) { showRunRing(running, QStringLiteral("chapter-test-ring")); }

    QPlainTextEdit* request = nullptr;
};

class ChapterGenerationSheetFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The from state is entered first, so that each row has a body to leave. An empty body name
    // skips the check of the name; that the body changed is still checked.
    void eachStateShowsItsBody_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("body");  // object name of the body shown
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<bool>("requestShown");
        QTest::newRow("loading") << "form" << "loading" << "" << false << false;
        QTest::newRow("form") << "loading" << "form" << "chapter-test-form" << true << true;
        QTest::newRow("result after the form") << "form" << "result" << "chapter-test-result" << true << false;
        QTest::newRow("form again after a result") << "result" << "form" << "chapter-test-form" << true << true;
        QTest::newRow("failure") << "form" << "failure" << "chapter-test-failed" << false << false;
    }
    // The request field lives across bodies: what the author typed is there when the form is back.
    void eachStateShowsItsBody() {
        QFETCH(QString, from);
        QFETCH(QString, state);
        QFETCH(QString, body);
        QFETCH(bool, toolbar);
        QFETCH(bool, requestShown);
        StateSheet sheet;
        sheet.resize(500, 700);
        // isVisible() is true only if the parents are shown too; without this call the rows that
        // expect a toolbar would fail.
        sheet.show();
        sheet.enter(from);
        sheet.request->setPlainText(QStringLiteral("a quieter ending"));
        // A QPointer turns null when its object is deleted, which lets the test wait for the end
        // of the old body without touching freed memory.
        const QPointer<QWidget> leaving = sheet.body();
        sheet.enter(state);
        QVERIFY(sheet.body() != leaving.data());
        if (!body.isEmpty()) QCOMPARE(sheet.body()->objectName(), body);
        QCOMPARE(sheet.toolbar().bar->isVisible(), toolbar);
        // A body shows once its layout has shown it.
        QTRY_COMPARE(sheet.request->isVisible(), requestShown);
        QTRY_VERIFY(leaving.isNull());
        // The field was parked on the frame, never deleted with the body that held it.
        QCOMPARE(sheet.request->toPlainText(), QStringLiteral("a quieter ending"));
        // Finding exactly one field by this name also rules out a second one made for the new
        // body.
        QCOMPARE(sheet.findChildren<QPlainTextEdit*>(QStringLiteral("chapter-test-hint")).size(), 1);
    }

    void namesFollowTheSheet() {
        StateSheet sheet;
        QCOMPARE(sheet.objectName(), QStringLiteral("chapter-test-generation-sheet-content"));
        QCOMPARE(sheet.toolbar().bar->objectName(), QStringLiteral("chapter-test-bottom-toolbar"));
        QCOMPARE(sheet.toolbar().left->objectName(), QStringLiteral("chapter-test-toolbar-left"));
        QCOMPARE(sheet.toolbar().right->objectName(), QStringLiteral("chapter-test-toolbar-right"));
        QCOMPARE(sheet.request->objectName(), QStringLiteral("chapter-test-hint"));
    }

    // One ring while a run goes, however often the toolbar is refreshed; none after.
    void theRunRingFollowsTheRun() {
        StateSheet sheet;
        sheet.show();
        sheet.enter(QStringLiteral("form"));
        sheet.ring(true);
        // The second call has to leave the ring that is already in the toolbar as the only one;
        // adding another would make the count 2.
        sheet.ring(true);
        QCOMPARE(sheet.toolbar().right->findChildren<controls::AppBusyIndicator*>(QStringLiteral("chapter-test-ring")).size(), 1);
        sheet.ring(false);
        // Polled, because the ring may be deleted only once events are processed.
        QTRY_VERIFY(sheet.toolbar().right->findChild<controls::AppBusyIndicator*>(QStringLiteral("chapter-test-ring")) ==
                    nullptr);
    }
};

QUILLORY_TEST_CLASS(ChapterGenerationSheetFrameTest)

}  // namespace quillory::ai::frame_test

#include "chapter_generation_sheet_frame_test.moc"
