/*
 * Checks how each kind of AppChip answers a click, the colours of a pill label and the wrapping of
 * a chip row. A choice chip relies on a button group to clear its neighbour, a filter chip toggles
 * by itself, and an action chip has no checked state and just reports clicks. The clicks go
 * straight to widgets that are never shown; the last test opens a window with the kinds and states
 * side by side.
 */
#include "product_look.h"
#include "shared/appearance/app_icon.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::controls;

class AppChipsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chipsOfEachKind() {
        AppChip first(AppChipKind::Choice, QStringLiteral("Natural"));
        AppChip second(AppChipKind::Choice, QStringLiteral("Vivid"));
        QButtonGroup group;
        // A QButtonGroup is exclusive by default, so checking one chip unchecks the other. The
        // chips have no common parent, and the group does not own them.
        group.addButton(&first);
        group.addButton(&second);
        first.setChecked(true);
        QTest::mouseClick(&second, Qt::LeftButton);
        QVERIFY(second.isChecked());
        QVERIFY(!first.isChecked());

        AppChip filter(AppChipKind::Filter, QStringLiteral("Dialogue"));
        // Taken before the first click, because the hint changes with the checked state. A layout
        // must ask again after a toggle or the check mark has no room.
        const int plain = filter.sizeHint().width();
        QTest::mouseClick(&filter, Qt::LeftButton);
        QVERIFY(filter.isChecked());
        QVERIFY(filter.sizeHint().width() > plain);  // room for its check mark
        QTest::mouseClick(&filter, Qt::LeftButton);
        QVERIFY(!filter.isChecked());

        AppChip action(AppChipKind::Action, QStringLiteral("Insert"));
        int runs = 0;
        connect(&action, &QAbstractButton::clicked, [&runs] { ++runs; });
        QVERIFY(!action.isCheckable());
        QTest::mouseClick(&action, Qt::LeftButton);
        QCOMPARE(runs, 1);

        AppPillLabel pill(QStringLiteral("Beta"));
        // Until setColours is called, a pill takes its background from the theme's scheme.
        QCOMPARE(pill.background(), cards::cardTheme().scheme().secondaryContainer);
        pill.setColours(Qt::red, Qt::white);
        // setColours takes the background first and the text colour second. Qt::red is an enum
        // value, so it is wrapped in QColor to compare equal types.
        QCOMPARE(pill.background(), QColor(Qt::red));
        QCOMPARE(pill.foreground(), QColor(Qt::white));
    }

    void rowWrapsToItsWidth() {
        AppChipRow row;
        for (int i = 0; i < 8; ++i) row.addChip(new AppPillLabel(QStringLiteral("Tone %1").arg(i)));
        QCOMPARE(row.chipCount(), 8);
        // Eight chips have the indexes 0 to 7; an index past the end gives null.
        QVERIFY(row.chipAt(7) != nullptr);
        QVERIFY(row.chipAt(8) == nullptr);
        // The layout is asked directly, so the row needs no window or resize. At 120 the eight
        // pills must need more than twice their height at 2000, which they cannot do without
        // wrapping.
        const int wide = row.layout()->heightForWidth(2000);
        const int narrow = row.layout()->heightForWidth(120);
        QVERIFY(narrow > 2 * wide);
    }

    void screenshot() {
        const test::ScopedProductLook look;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        auto* row = new AppChipRow;
        auto* chosen = new AppChip(AppChipKind::Choice, QStringLiteral("Natural"));
        // There is no button group here, so the checked states are set by hand.
        chosen->setChecked(true);
        row->addChip(chosen);
        row->addChip(new AppChip(AppChipKind::Choice, QStringLiteral("Vivid")));
        auto* filter = new AppChip(AppChipKind::Filter, QStringLiteral("Dialogue"));
        filter->setChecked(true);
        row->addChip(filter);
        row->addChip(new AppChip(AppChipKind::Filter, QStringLiteral("Action")));
        auto* action = new AppChip(AppChipKind::Action, QStringLiteral("Insert"));
        action->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check, Qt::black, 18));
        row->addChip(action);
        auto* disabled = new AppChip(AppChipKind::Filter, QStringLiteral("Off"));
        disabled->setEnabled(false);
        row->addChip(disabled);
        row->addChip(new AppPillLabel(QStringLiteral("Beta")));
        column->addWidget(row);
        column->addStretch(1);
        // The margins of 16 on both sides leave the row 360 - 32 = 328 to wrap in.
        window.resize(360, 160);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(window, QStringLiteral("controls/chips"))));
    }
};

QUILLORY_TEST_CLASS(AppChipsTest)
#include "app_chips_test.moc"
