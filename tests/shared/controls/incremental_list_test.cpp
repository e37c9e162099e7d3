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

}  // namespace

class IncrementalListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsAreMadeAsScrollingReachesThem() {
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        scroll.resize(300, 400);
        IncrementalList feeder(&scroll, 24, 24);
        QVBoxLayout* layout = nullptr;
        std::vector<IncrementalList::Row> rows;
        QWidget* list = listOf(200, layout, rows);
        feeder.replace(layout, std::move(rows));
        scroll.setWidget(list);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTest::qWait(50);
        // The first rows fill well past the view; none beyond are made unasked.
        QCOMPARE(rowTexts(scroll), firstNumbers(24));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
                return feeder.madeRows() == 200;
            }(),
            5000);
        // In order, each once, before the closing stretch.
        QCOMPARE(rowTexts(scroll), firstNumbers(200));
        QCOMPARE(layout->count(), 201);
        QVERIFY(layout->itemAt(200)->spacerItem() != nullptr);
    }

    void aListInAnothersPlaceKeepsItsRowsAndItsPlace() {
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        scroll.resize(300, 400);
        IncrementalList feeder(&scroll, 24, 24);
        QVBoxLayout* layout = nullptr;
        std::vector<IncrementalList::Row> rows;
        QWidget* list = listOf(200, layout, rows);
        feeder.replace(layout, std::move(rows));
        scroll.setWidget(list);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
                return feeder.madeRows() >= 72;
            }(),
            5000);
        const int made = feeder.madeRows();
        const int scrolled = scroll.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        std::vector<IncrementalList::Row> again;
        QWidget* next = listOf(200, layout, again);
        feeder.replace(layout, std::move(again));
        delete scroll.takeWidget();
        scroll.setWidget(next);
        QVERIFY(feeder.madeRows() >= made);
        QTRY_COMPARE(scroll.verticalScrollBar()->value(), scrolled);

        // After a state page in between, a new list starts from its top.
        feeder.replace(nullptr, {});
        delete scroll.takeWidget();
        scroll.setWidget(new QLabel(QStringLiteral("loading")));
        QTest::qWait(20);
        std::vector<IncrementalList::Row> fresh;
        QWidget* last = listOf(200, layout, fresh);
        feeder.replace(layout, std::move(fresh));
        delete scroll.takeWidget();
        scroll.setWidget(last);
        QTest::qWait(50);
        QCOMPARE(feeder.madeRows(), 24);
        QCOMPARE(scroll.verticalScrollBar()->value(), 0);
    }
};

QUILLORY_TEST_CLASS(IncrementalListTest)
#include "incremental_list_test.moc"
