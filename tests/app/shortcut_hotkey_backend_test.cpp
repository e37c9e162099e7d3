/*
 * Checks how hotkeys become Qt shortcuts: the key sequence built from key and modifiers, the life
 * of a shortcut in a window, and the refusal of system-wide keys. Registered shortcuts are looked
 * up as children of the window, which shows whether any are left behind.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "app/platform/shortcut_hotkey_backend.h"
#include "core/app_error.h"

#include <QShortcut>
#include <QTest>
#include <QWidget>

using namespace quillory::app;

class ShortcutHotkeyBackendTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Modifiers are listed as int and cast back in the test. The second row gives them in another
    // order than the expected text, so the sequence must not depend on the order of the list.
    void keySequences_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("modifiers");
        QTest::addColumn<QString>("sequence");
        QTest::newRow("ctrl comma") << int(Qt::Key_Comma) << QList<int>{int(AppHotkeyModifier::Control)}
                                    << QStringLiteral("Ctrl+,");
        QTest::newRow("all four") << int(Qt::Key_K)
                                  << QList<int>{int(AppHotkeyModifier::Meta), int(AppHotkeyModifier::Alt),
                                                int(AppHotkeyModifier::Shift), int(AppHotkeyModifier::Control)}
                                  << QStringLiteral("Meta+Ctrl+Alt+Shift+K");
    }

    void keySequences() {
        QFETCH(int, key);
        QFETCH(QList<int>, modifiers);
        QFETCH(QString, sequence);
        PlatformHotkey hotkey{QStringLiteral("id"), key, {}, false};
        for (const int modifier : modifiers) {
            hotkey.modifiers.push_back(AppHotkeyModifier(modifier));
        }
        QCOMPARE(ShortcutHotkeyBackend::keySequenceOf(hotkey).toString(QKeySequence::PortableText), sequence);
    }

    void inAppKeysFireAndAreRemovedTogether() {
        QWidget window;
        window.show();
        window.activateWindow();
        // Qt fires a window's shortcut only while that window is active, so the key click has to
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ShortcutHotkeyBackend backend(&window);
        int fired = 0;
        PlatformHotkey openSettings{QStringLiteral("k1"), Qt::Key_Comma, {AppHotkeyModifier::Control}, false};
        quillory::test::run(backend.registerHotkey(openSettings, [&fired] { ++fired; }));

        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
        QCOMPARE(fired, 1);

        quillory::test::run(backend.unregisterAll());
        // The shortcut must be gone, not merely disabled.
        QVERIFY(window.findChildren<QShortcut*>().isEmpty());
        QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
        // Still 1: the second key press reached no callback.
        QCOMPARE(fired, 1);
    }

    void systemWideKeysAreRefused() {
        QWidget window;
        ShortcutHotkeyBackend backend(&window);
        // The last field, true here, asks for a system-wide key.
        PlatformHotkey global{QStringLiteral("k2"), Qt::Key_Space, {AppHotkeyModifier::Alt}, true};
        QVERIFY_THROWS_EXCEPTION(quillory::StateError,
                                 quillory::test::run(backend.registerHotkey(global, [] {})));
        // A refusal must leave no half-registered shortcut.
        QVERIFY(window.findChildren<QShortcut*>().isEmpty());
    }
};

QUILLORY_TEST_CLASS(ShortcutHotkeyBackendTest)
#include "shortcut_hotkey_backend_test.moc"
