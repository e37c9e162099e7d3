/*
 * Tests the resize band on two levels: edgesAndTheirCursors calls its static functions with a
 * table of positions, while the other tests send mouse events to a shown window. shownWindow()
 * builds the widget and a band whose callback stores the edges in started_, and the tests compare
 * that and the application's override cursor. cleanup() takes both down after each test or data
 * row and checks that no override cursor is left behind.
 */
#include "test_registry.h"

#include "platform/window/frameless_resize_band.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

using namespace quillory::platform;

// addColumn and QFETCH handle values by their metatype, so the edges need one to be a table
// column.
Q_DECLARE_METATYPE(Qt::Edges)

namespace {

const QSize kWindowSize(400, 300);

// No override reads as the arrow, so this can't tell the two apart; tests that need no override at
// all compare overrideCursor() with nullptr.
Qt::CursorShape overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

}  // namespace

class FramelessResizeBandTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    // Built on a reference to *window_, so it is declared after it and reset before it.
    std::unique_ptr<FramelessResizeBand> band_;
    // Empty means that no resize was asked for, which is different from a call with no edges.
    std::optional<Qt::Edges> started_;

    QWindow* shownWindow(bool frameless) {
        // cleanup() must have run since the last call: replacing window_ under a living band_
        // would leave the band with a destroyed widget.
        window_ = std::make_unique<QWidget>();
        window_->setWindowFlag(Qt::FramelessWindowHint, frameless);
        window_->resize(kWindowSize);
        band_ = std::make_unique<FramelessResizeBand>(*window_, [this](QWindow&, Qt::Edges edges) {
            started_ = edges;
            return true;
        });
        window_->show();
        // Null when the window isn't exposed in time, so callers check the handle before sending
        // events to it.
        return QTest::qWaitForWindowExposed(window_.get()) ? window_->windowHandle() : nullptr;
    }

private Q_SLOTS:
    void init() { started_.reset(); }
    void cleanup() {
        band_.reset();
        window_.reset();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void edgesAndTheirCursors_data() {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<int>("cursor");
        QTest::newRow("inside") << QPoint(200, 150) << Qt::Edges() << int(Qt::ArrowCursor);
        QTest::newRow("left") << QPoint(0, 150) << Qt::Edges(Qt::LeftEdge) << int(Qt::SizeHorCursor);
        // The band starts at x 0, so x equal to kBandWidth must already count as inside.
        QTest::newRow("just past the band") << QPoint(FramelessResizeBand::kBandWidth, 150) << Qt::Edges()
                                            << int(Qt::ArrowCursor);
        QTest::newRow("right") << QPoint(399, 150) << Qt::Edges(Qt::RightEdge) << int(Qt::SizeHorCursor);
        QTest::newRow("top") << QPoint(200, 2) << Qt::Edges(Qt::TopEdge) << int(Qt::SizeVerCursor);
        // The last row is y 299, so 296 is the fourth from the end and needs a band at least 4
        // pixels deep.
        QTest::newRow("bottom") << QPoint(200, 296) << Qt::Edges(Qt::BottomEdge) << int(Qt::SizeVerCursor);
        // The parentheses matter: << binds tighter than |.
        QTest::newRow("top left") << QPoint(1, 1) << (Qt::TopEdge | Qt::LeftEdge) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom right") << QPoint(398, 298) << (Qt::BottomEdge | Qt::RightEdge)
                                      << int(Qt::SizeFDiagCursor);
        QTest::newRow("top right") << QPoint(398, 1) << (Qt::TopEdge | Qt::RightEdge) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom left") << QPoint(1, 298) << (Qt::BottomEdge | Qt::LeftEdge)
                                     << int(Qt::SizeBDiagCursor);
    }
    void edgesAndTheirCursors() {
        QFETCH(QPoint, position);
        QFETCH(Qt::Edges, edges);
        QFETCH(int, cursor);
        QCOMPARE(FramelessResizeBand::edgesAt(position, kWindowSize), edges);
        QCOMPARE(int(FramelessResizeBand::cursorFor(edges)), cursor);
    }

    void aPressOnTheBandStartsTheSystemResize() {
        QWindow* handle = shownWindow(true);
        QVERIFY(handle != nullptr);
        QTest::mouseMove(handle, QPoint(398, 298));
        QCOMPARE(overrideShape(), Qt::SizeFDiagCursor);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(398, 298));
        QCOMPARE(started_, std::optional<Qt::Edges>(Qt::BottomEdge | Qt::RightEdge));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(398, 298));
        // Inside, the pointer is the page's again and a press is the page's.
        QTest::mouseMove(handle, QPoint(200, 150));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Forgets the edges of the press above, so the check below can only see a new start.
        started_.reset();
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(200, 150));
        QVERIFY(!started_);
    }

    void aWindowThatCannotBeResizedThereHasNoBand_data() {
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("fixedSize");
        QTest::newRow("with a system frame") << false << false << false;
        QTest::newRow("maximized") << true << true << false;
        QTest::newRow("of a fixed size") << true << false << true;
    }
    void aWindowThatCannotBeResizedThereHasNoBand() {
        QFETCH(bool, frameless);
        QFETCH(bool, maximized);
        QFETCH(bool, fixedSize);
        QWindow* handle = shownWindow(frameless);
        QVERIFY(handle != nullptr);
        // Both changes come after the band was built and the window shown, so the band must follow
        // the window's later state.
        if (fixedSize) window_->setFixedSize(window_->size());
        if (maximized) {
            window_->showMaximized();
            QTRY_VERIFY(window_->isMaximized());
        }
        // The same position gives the left edge in the table above, so here only the state of the
        // window can keep the band away.
        QTest::mouseMove(handle, QPoint(0, 150));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(0, 150));
        QVERIFY(!started_);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(0, 150));
    }
};

QUILLORY_TEST_CLASS(FramelessResizeBandTest)
#include "frameless_resize_band_test.moc"
