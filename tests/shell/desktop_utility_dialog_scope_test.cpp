/*
 * Checks that membership in a dialog scope follows the parent chain as it stands at the moment of
 * the call, for a widget nested several levels deep.
 */
#include "test_registry.h"

#include "shell/desktop_utility_dialog_scope.h"

#include <QTest>
#include <QWidget>

using quillory::app::DesktopUtilityDialogScope;

class DesktopUtilityDialogScopeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWidgetIsInsideWhenItOrAnAncestorCarriesTheScope() {
        QWidget panel;
        auto* stack = new QWidget(&panel);
        auto* page = new QWidget(stack);
        auto* row = new QWidget(page);
        QVERIFY(!DesktopUtilityDialogScope::isInside(row));

        // Made on stack alone, the scope covers stack and row two levels below it, but not panel
        // above: it reaches down the tree, not up.
        new DesktopUtilityDialogScope(stack);
        QVERIFY(DesktopUtilityDialogScope::isInside(stack));
        QVERIFY(DesktopUtilityDialogScope::isInside(row));
        QVERIFY(!DesktopUtilityDialogScope::isInside(&panel));

        // Moved out of the panel, the page is a route page again.
        QWidget window;
        // Only page is moved; row comes along as its child.
        page->setParent(&window);
        QVERIFY(!DesktopUtilityDialogScope::isInside(row));
        QVERIFY(!DesktopUtilityDialogScope::isInside(nullptr));
    }
};

QUILLORY_TEST_CLASS(DesktopUtilityDialogScopeTest)
#include "desktop_utility_dialog_scope_test.moc"
