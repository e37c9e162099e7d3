/*
 * Checks a Switch from four sides: keys, the disabled state, the accessibility interface and the
 * drawn pixels. Behaviour is read through the QAbstractButton side of the control, isChecked and
 * toggled, after simulated input. The drawing test runs once for each preset, renders four
 * switches in one host widget and compares single pixels with the accent of the current card theme
 * before it saves the picture.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "shared/cards/card_theme.h"
#include "shared/controls/switch.h"
#include "shared/appearance/app_theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using controls::Switch;

class SwitchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysToggleIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void keysToggleIt() {
        QFETCH(int, key);
        Switch control;
        control.show();
        control.setFocus();
        // Either is enough: the keys need the focus, and a platform may give it without reporting
        // the window as active.
        QVERIFY(QTest::qWaitForWindowActive(&control) || control.hasFocus());
        QSignalSpy toggled(&control, &QAbstractButton::toggled);
        QTest::keyClick(&control, Qt::Key(key));
        QVERIFY(control.isChecked());
        QTest::keyClick(&control, Qt::Key(key));
        QVERIFY(!control.isChecked());
        // One signal for each change of state, so a key that toggled on both press and release
        // would show here.
        QCOMPARE(toggled.count(), 2);
    }

    void disabledIgnoresTheAuthor() {
        Switch control;
        control.setEnabled(false);
        control.show();
        QTest::mouseClick(&control, Qt::LeftButton);
        QTest::keyClick(&control, Qt::Key_Return);
        QVERIFY(!control.isChecked());
    }

    void screenReadersMeetACheckBox() {
        Switch control;
        control.setAccessibleName(QStringLiteral("Number chapters"));
        control.show();
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&control);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Number chapters"));
        QVERIFY(face->state().checkable);
        QVERIFY(!face->state().checked);
        QAccessibleActionInterface* actions = face->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // Goes the way assistive software does, without mouse or key, and has to change the
        // control itself as well as the reported state.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(control.isChecked());
        QVERIFY(face->state().checked);
    }

    void drawnInTheTheme_data() {
        QTest::addColumn<QString>("preset");
        QTest::newRow("light") << QStringLiteral("warm_paper");
        QTest::newRow("dark") << QStringLiteral("night_voyage");
    }

    // Off, on, focused and disabled side by side; the on track is the accent.
    void drawnInTheTheme() {
        QFETCH(QString, preset);
        // Stands before the widgets and before the accent is read, so that both belong to the same
        // preset; it has to live until the picture is saved.
        const test::ScopedProductLook look(preset);
        QWidget host;
        host.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(16);
        auto* off = new Switch(&host);
        auto* on = new Switch(&host);
        on->setChecked(true);
        auto* focused = new Switch(&host);
        focused->setChecked(true);
        auto* disabled = new Switch(&host);
        disabled->setEnabled(false);
        for (Switch* control : {off, on, focused, disabled}) row->addWidget(control);
        host.show();
        // Only one widget in a window holds the focus, so the switches beside it are drawn without
        // it.
        focused->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(focused->hasFocus());
        const QImage picture = test::renderAt(host, 1);
        const QColor accent = cards::cardTheme().scheme().primary;
        // A point 12 pixels in from the left at half height. The same point is taken on the off
        // switch, where it must not show the accent.
        const QPoint onTrack = on->geometry().topLeft() + QPoint(12, on->height() / 2);
        // Compared as rgb() because QColor's own equality also looks at the colour spec and at
        // 16-bit channels, which may differ for the same pixel.
        QCOMPARE(picture.pixelColor(onTrack).rgb(), accent.rgb());
        QVERIFY(picture.pixelColor(off->geometry().topLeft() + QPoint(12, off->height() / 2)).rgb() != accent.rgb());
        test::saveProductScreenshot(host, QStringLiteral("controls/switch-") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QUILLORY_TEST_CLASS(SwitchTest)
#include "switch_test.moc"
