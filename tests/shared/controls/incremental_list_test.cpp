#include "test_registry.h"

#include "shared/controls/incremental_list.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using controls::IncrementalList;

namespace {

// A list of `count` rows of 40 px, each row named by its index.
QWidget* listOf(int count, QVBoxLayout*& layout, std::vector<IncrementalList::Row>& rows) {
    auto* list = new QWidget;
    layout = new QVBoxLayout(list);
    layout->addStretch(1);
    for (int index = 0; index < count; ++index) {
        rows.emplace_back([index](QWidget* owner) -> QWidget* {
            auto* row = new QLabel(QString::number(index), owner);
            row->setObjectName(QStringLiteral("row"));
            row->setFixedHeight(40);
            return row;
        });
    }
    return list;
}

QStringList rowTexts(const QScrollArea& scroll) {
    QStringList texts;
    for (const QLabel* row : scroll.widget()->findChildren<QLabel*>(QStringLiteral("row"))) texts << row->text();
    return texts;
}

QStringList firstNumbers(int count) {
    QStringList numbers;
    for (int index = 0; index < count; ++index) numbers << QString::number(index);
    return numbers;
}

// A 300 x 400 scroll area showing a list of 200 rows through the feeder.
struct ShownList {
    QScrollArea scroll;
    IncrementalList feeder{&scroll, 24, 24};
    QVBoxLayout* layout = nullptr;

    ShownList() {
        scroll.setWidgetResizable(true);
        scroll.resize(300, 400);
        put(200);
        scroll.show();
    }
    // A new list of `count` rows in the place of the shown one.
    void put(int count) {
        std::vector<IncrementalList::Row> rows;
        QWidget* list = listOf(count, layout, rows);
        feeder.replace(layout, std::move(rows));
        delete scroll.takeWidget();
        scroll.setWidget(list);
    }
    // Scrolls to the end until at least `rows` are made.
    bool scrollUntil(int rows) {
        return QTest::qWaitFor(
            [&] {
                scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
                return feeder.madeRows() >= rows;
            },
            5000);
    }
};

}  // namespace

class IncrementalListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsAreMadeAsScrollingReachesThem() {
        ShownList shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.scroll));
        QTest::qWait(50);
        // The first rows fill well past the view; none beyond are made unasked.
        QCOMPARE(rowTexts(shown.scroll), firstNumbers(24));
        QVERIFY(shown.scrollUntil(200));
        // In order, each once, before the closing stretch.
        QCOMPARE(rowTexts(shown.scroll), firstNumbers(200));
        QCOMPARE(shown.layout->count(), 201);
        QVERIFY(shown.layout->itemAt(200)->spacerItem() != nullptr);
    }

    void aListInAnothersPlaceKeepsItsRowsAndItsPlace() {
        ShownList shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.scroll));
        QVERIFY(shown.scrollUntil(72));
        const int made = shown.feeder.madeRows();
        const int scrolled = shown.scroll.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        // As long as the old list, so no range change follows.
        shown.put(200);
        QVERIFY(shown.feeder.madeRows() >= made);
        QTRY_COMPARE(shown.scroll.verticalScrollBar()->value(), scrolled);

        // After a state page in between, a new list starts from its top.
        shown.feeder.replace(nullptr, {});
        delete shown.scroll.takeWidget();
        shown.scroll.setWidget(new QLabel(QStringLiteral("loading")));
        QTest::qWait(20);
        shown.put(200);
        QTest::qWait(50);
        QCOMPARE(shown.feeder.madeRows(), 24);
        QCOMPARE(shown.scroll.verticalScrollBar()->value(), 0);
    }
};

QUILLORY_TEST_CLASS(IncrementalListTest)
#include "incremental_list_test.moc"
