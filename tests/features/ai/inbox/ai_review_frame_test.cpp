/*
 * Builds an AiReviewFrame on a bare page and checks which controls it makes, what they call and
 * how its scrolling body is replaced. FramedPage hands over callbacks that count, and the tests
 * find the controls by object names that begin with the prefix it gives, such as framed-refresh.
 * The bar and its parts depend on whether the page is embedded; the select button and the body are
 * there in both cases.
 */
#include "test_registry.h"

#include "features/ai/presentation/ai_page_controls.h"
#include "shared/controls/shared_app_bar_back_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;

namespace ai_review_frame_test {

struct FramedPage {
    QWidget page;
    QVBoxLayout* column = new QVBoxLayout(&page);
    int refreshes = 0;
    int toggles = 0;
    int pops = 0;
    // Declared last and so destroyed first, while the page, the column and the counters its
    // callbacks write to still exist.
    std::unique_ptr<AiReviewFrame> frame;

    FramedPage(bool embedded, bool withPop) {
        AiReviewFrameParts parts{.prefix = QStringLiteral("framed"),
                                 .embedded = embedded,
                                 .title = QStringLiteral("Framed"),
                                 .refresh = [this] { ++refreshes; },
                                 .toggleSelection = [this] { ++toggles; }};
        // Left unset without a pop, which is how the frame learns that there is no way back.
        if (withPop) parts.pop = [this] { ++pops; };
        parts.addTrailing = [](QWidget* bar, QHBoxLayout* row) {
            auto* extra = new QToolButton(bar);
            extra->setObjectName(QStringLiteral("framed-extra"));
            row->addWidget(extra);
        };
        frame = std::make_unique<AiReviewFrame>(parts, &page, column);
    }
    template <typename T>
    T* part(const char* name) const {
        return page.findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace ai_review_frame_test

using ai_review_frame_test::FramedPage;

class AiReviewFrameTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which parts a page of its own and an embedded page have.
    void thePartsFollowWhereThePageStands_data() {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("withPop");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("back");
        QTest::newRow("own page with a way back") << false << true << true << true;
        QTest::newRow("own page without one") << false << false << true << false;
        // Embedded wins over a given pop: the bar is left out, and the back button with it.
        QTest::newRow("embedded") << true << true << false << false;
    }
    void thePartsFollowWhereThePageStands() {
        QFETCH(bool, embedded);
        QFETCH(bool, withPop);
        QFETCH(bool, bar);
        QFETCH(bool, back);
        FramedPage framed(embedded, withPop);
        QCOMPARE(framed.part<QWidget>("framed-app-bar") != nullptr, bar);
        QCOMPARE(framed.part<QLabel>("framed-title") != nullptr, bar);
        QCOMPARE(framed.part<QToolButton>("framed-refresh") != nullptr, bar);
        QCOMPARE(framed.part<QToolButton>("framed-extra") != nullptr, bar);
        QCOMPARE(framed.part<controls::SharedAppBarBackButton>("framed-back") != nullptr, back);
        QVERIFY(framed.part<QScrollArea>("framed-body") != nullptr);

        QTest::mouseClick(framed.part<QToolButton>("framed-select"), Qt::LeftButton);
        QCOMPARE(framed.toggles, 1);
        if (bar) {
            QTest::mouseClick(framed.part<QToolButton>("framed-refresh"), Qt::LeftButton);
            QCOMPARE(framed.refreshes, 1);
        }

        // The count takes the title's place, while the word for leaving goes to the select button
        // as tooltip and as accessible name; an embedded page has just the latter.
        framed.frame->showSelection(true, QStringLiteral("2 selected"), QStringLiteral("Cancel"));
        QCOMPARE(framed.part<QToolButton>("framed-select")->toolTip(), QStringLiteral("Cancel"));
        QCOMPARE(framed.part<QToolButton>("framed-select")->accessibleName(), QStringLiteral("Cancel"));
        if (bar) QCOMPARE(framed.part<QLabel>("framed-title")->text(), QStringLiteral("2 selected"));
    }

    void aNewBodyTakesTheOldOnesPlace() {
        FramedPage framed(false, false);
        auto* scroll = framed.part<QScrollArea>("framed-body");
        // The pointer turns null when the label is deleted, which shows that the frame disposes of
        // the body it replaces.
        QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
        framed.frame->showBody(first, nullptr, {});
        QCOMPARE(scroll->widget(), first.data());
        auto* second = new QWidget;
        auto* rows = new QVBoxLayout(second);
        rows->addStretch(1);
        std::vector<controls::IncrementalList::Row> made;
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value, since the frame calls these makers after the loop is
            // over.
            made.emplace_back([i](QWidget* owner) { return new QLabel(QString::number(i), owner); });
        }
        framed.frame->showBody(second, rows, std::move(made));
        QCOMPARE(scroll->widget(), second);
        // The page is not shown in this test, yet the three rows are there as soon as showBody
        // returns.
        QCOMPARE(second->findChildren<QLabel*>().size(), 3);
        // The old body goes once the event that led here has ended.
        QTRY_VERIFY(first.isNull());
    }
};

QUILLORY_TEST_CLASS(AiReviewFrameTest)
#include "ai_review_frame_test.moc"
