/*
 * Checks desktop shortcuts from the key table up to the dialogs that edit them. The first slots
 * feed rows to the key ids, the record decoder, the safety rule and the labels, and the store
 * slots read and write through a preference store held in memory. The dialog slots start a dialog
 * as a coroutine task, act on its open panel as a user would, and then run the task to collect the
 * answer. Sets of bindings are compared as text lines made by one helper, so order, key and
 * modifiers are checked together. The dialog slots need a window that is really active, because
 * the keys go to whichever widget holds the focus.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/desktop/domain/desktop_logical_keys.h"
#include "features/desktop/domain/desktop_shortcut_binding.h"
#include "features/desktop/data/desktop_shortcut_store.h"
#include "features/desktop/presentation/desktop_shortcut_dialogs.h"
#include "open_panel.h"
#include "platform/preferences/preference_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::desktop;

namespace desktop_shortcuts_test {

// The flags are positional in the order control, meta, shift, alt, so chord('k', false, true) is
// Meta+K and chord('k', true, false, true) is Ctrl+Shift+K. No validity check is made here, which
// lets the rows build chords that the safety rule refuses.
DesktopShortcutBinding chord(qint64 keyId, bool control, bool meta = false, bool shift = false,
                             bool alt = false) {
    return DesktopShortcutBinding{
        .keyId = keyId, .control = control, .meta = meta, .shift = shift, .alt = alt};
}

// "quickSwitch=Ctrl + P" per command, in the map's order.
QStringList shown(const DesktopShortcutBindings& bindings, bool isMacOS = false) {
    // Lines follow the order of the bindings, so two sets with the same chords in a different
    // order compare as unequal.
    QStringList lines;
    for (const auto& [commandId, binding] : bindings) lines << commandId + u'=' + binding.label(isMacOS);
    return lines;
}

// Tests change single entries by position: index 0 is quickSwitch and index 2 is toggleImmersive.
// The order here has to stay the same as in DesktopShortcutStore::defaults(false), which is edited
// by the same positions.
const QStringList kWindowsDefaults{QStringLiteral("quickSwitch=Ctrl + P"),
                                   QStringLiteral("commandPalette=Ctrl + Shift + P"),
                                   QStringLiteral("toggleImmersive=Ctrl + Shift + Enter")};

// Reads act like an empty store and only write() throws, so an error seen by a test can come from
// nowhere but the write path.
class FailingPreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    QStringList keys() const override { return {}; }
    void write(const QString&, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("disk full"));
    }
    void remove(const QString&) override {}
    void clear() override {}
};

// A shown, active window with a shortcut of its own on Ctrl+K.
struct ShortcutWindow {
    // The body runs after all members are built, so windowShortcut already exists when it is
    // connected. Resizing comes before show() so that the window appears at its final size.
    ShortcutWindow() {
        window.resize(760, 640);
        QObject::connect(&windowShortcut, &QShortcut::activated, &window, [this] { ++shortcutFired; });
        window.show();
        window.activateWindow();
    }
    // Activation is granted by the window system some time after the request, so tests wait here
    // before they open a dialog. Without an active window no widget gets the focus and press() has
    // no target.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    // The capture dialog once it holds the focus.
    bool captureFocused() {
        // The predicate is polled while events are processed, because the dialog takes the focus
        // some time after it opens. It returns false on timeout, which the callers turn into a
        // failure with QVERIFY.
        return QTest::qWaitFor([] {
            const QWidget* focused = QApplication::focusWidget();
            return focused != nullptr && focused->objectName() == u"desktop-shortcut-capture";
        });
    }
    // The target is looked up at each press, so the key reaches whatever has the focus at that
    // moment. Call captureFocused() first: with no focused widget there is nothing to send the key
    // to.
    void press(int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    // The window has to be declared before the shortcut. Members are destroyed in reverse order,
    // so the shortcut detaches from its parent first; the other way round the window would try to
    // delete a child that is a plain member.
    QWidget window;
    QShortcut windowShortcut{QKeySequence(QStringLiteral("Ctrl+K")), &window};
    // Counts activations of the window's own Ctrl+K, which shows whether a key typed into a dialog
    // leaked through to the window behind it.
    int shortcutFired = 0;
};

}  // namespace desktop_shortcuts_test

using desktop_shortcuts_test::chord;
using desktop_shortcuts_test::kWindowsDefaults;
using desktop_shortcuts_test::ShortcutWindow;
using desktop_shortcuts_test::shown;

// Lets bindings travel through the QVariant-based test data columns. The macro must stand outside
// any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(quillory::desktop::DesktopShortcutBinding)

class DesktopShortcutsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysHaveTheirLogicalIds_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<qint64>("id");  // -1: outside the table
        QTest::newRow("letter") << int(Qt::Key_P) << qint64(112);
        QTest::newRow("comma") << int(Qt::Key_Comma) << qint64(44);
        QTest::newRow("space") << int(Qt::Key_Space) << qint64(32);
        QTest::newRow("digit") << int(Qt::Key_3) << qint64(51);
        // An exclamation mark yields 49, the code of '1', and a question mark yields 47, the code
        // of '/'. The id names the unshifted key, since shift is kept as a flag of its own.
        QTest::newRow("shifted digit") << int(Qt::Key_Exclam) << qint64(49);
        QTest::newRow("shifted slash") << int(Qt::Key_Question) << qint64(47);
        // Return and keypad Enter share one id, so the table is not one-to-one and the way back
        // can yield just one of the two keys.
        QTest::newRow("return") << int(Qt::Key_Return) << LogicalKeyMap::kEnter;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << LogicalKeyMap::kEnter;
        QTest::newRow("escape") << int(Qt::Key_Escape) << LogicalKeyMap::kEscape;
        // Qt reports Shift+Tab as a key of its own, Backtab. It gets the same id that the safety
        // rows use for Tab.
        QTest::newRow("shift tab") << int(Qt::Key_Backtab) << qint64(0x100000009);
        QTest::newRow("arrow down") << int(Qt::Key_Down) << qint64(0x100000301);
        QTest::newRow("page up") << int(Qt::Key_PageUp) << qint64(0x100000308);
        QTest::newRow("f1") << int(Qt::Key_F1) << qint64(0x100000801);
        // Function keys are numbered without gaps: F1 is 0x100000801, and 23 steps (0x17) further
        // F24 is 0x100000818.
        QTest::newRow("f24") << int(Qt::Key_F24) << qint64(0x100000818);
        QTest::newRow("control") << int(Qt::Key_Control) << qint64(0x200000100);
        QTest::newRow("meta") << int(Qt::Key_Meta) << qint64(0x200000106);
        QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << qint64(-1);
        QTest::newRow("non-ascii letter") << int(Qt::Key_Adiaeresis) << qint64(-1);
    }
    void keysHaveTheirLogicalIds() {
        QFETCH(int, qtKey);
        QFETCH(qint64, id);
        const std::optional<qint64> found = LogicalKeyMap::idOf(qtKey);
        // A negative id marks a key that must not be found. The return skips the way back, which
        // would have no id to start from.
        if (id < 0) {
            QVERIFY(!found);
            return;
        }
        QCOMPARE(found, id);
        // The id leads back to a key that has the same id.
        const std::optional<int> back = LogicalKeyMap::qtKeyOf(id);
        QVERIFY(back);
        // Compares ids and not Qt keys: keypad Enter may come back as Return, which is a different
        // Qt key with the same id.
        QCOMPARE(LogicalKeyMap::idOf(*back), id);
    }

    void decodeTakesOnlyWellFormedRecords_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<std::optional<DesktopShortcutBinding>>("decoded");
        // Typed as an optional so that each row streams exactly the type declared for the column;
        // a bare std::nullopt would not match it.
        const std::optional<DesktopShortcutBinding> none;
        QTest::newRow("not an object") << "[112,true]" << none;
        QTest::newRow("text") << "\"p\"" << none;
        QTest::newRow("missing keyId") << "{\"control\":true}" << none;
        QTest::newRow("fractional keyId") << "{\"keyId\":112.5,\"control\":true}" << none;
        // 112.0 equals 112 in value but is still refused: the id must be written as an integer,
        // not merely be a whole number.
        QTest::newRow("whole number written as a fraction") << "{\"keyId\":112.0,\"control\":true}" << none;
        QTest::newRow("keyId as text") << "{\"keyId\":\"112\",\"control\":true}" << none;
        // 4294967296 is 0x100000000, an integer in the right range of size but with no key behind
        // it.
        QTest::newRow("id of no key") << "{\"keyId\":4294967296,\"control\":true}" << none;
        // 80 is the code of upper-case P. Letters are stored by their lower-case code, 112 for P,
        // so the same key has no second spelling.
        QTest::newRow("upper-case letter") << "{\"keyId\":80,\"control\":true}" << none;
        // A flag is set only by a JSON true. The number 1, the text "true" and null all read as
        // false and do not spoil the record, so just shift survives. The result has no Ctrl, which
        // shows that decoding does not apply the safety rule.
        QTest::newRow("flags only from true")
            << "{\"keyId\":112,\"control\":1,\"meta\":\"true\",\"shift\":true,\"alt\":null}"
            << std::optional(chord(112, false, false, true));
        // 4294967309 is 0x10000000d, the id of Enter, and is too large for 32 bits. It has to pass
        // through the decoder as a 64-bit number.
        QTest::newRow("full record")
            << "{\"keyId\":4294967309,\"control\":true,\"meta\":false,\"shift\":true,\"alt\":false}"
            << std::optional(chord(LogicalKeyMap::kEnter, true, false, true));
    }
    void decodeTakesOnlyWellFormedRecords() {
        QFETCH(QString, record);
        QFETCH(std::optional<DesktopShortcutBinding>, decoded);
        const std::optional<json::Json> value = json::parse(record);
        // Each row is valid JSON, so a refusal below comes from decode() and not from the parser.
        QVERIFY(value);
        QCOMPARE(DesktopShortcutBinding::decode(*value), decoded);
    }

    void desktopSafetyRule_data() {
        QTest::addColumn<DesktopShortcutBinding>("binding");
        QTest::addColumn<bool>("isMacOS");
        QTest::addColumn<bool>("safe");
        QTest::newRow("ctrl k") << chord('k', true) << false << true;
        QTest::newRow("ctrl shift enter") << chord(LogicalKeyMap::kEnter, true, false, true) << false << true;
        // On Windows a safe chord needs Ctrl and may add Shift. Alt or Meta makes it unsafe, even
        // Meta together with Ctrl as in the row further down.
        QTest::newRow("alt") << chord('k', true, false, false, true) << false << false;
        QTest::newRow("no ctrl") << chord('k', false, false, true) << false << false;
        QTest::newRow("meta on windows") << chord('k', false, true) << false << false;
        QTest::newRow("ctrl and meta on windows") << chord('k', true, true) << false << false;
        // Each of these letters is refused with plain Ctrl on Windows. The char widens to its
        // lower-case code, which is the letter's logical id, and the formatted name gives each row
        // its own title.
        for (const char letter : QByteArrayLiteral("acvxzysfwqhm")) {
            QTest::addRow("ctrl %c", letter) << chord(letter, true) << false << false;
        }
        QTest::newRow("comma") << chord(',', true) << false << false;
        QTest::newRow("space") << chord(' ', true) << false << false;
        QTest::newRow("tab") << chord(0x100000009, true, false, true) << false << false;
        QTest::newRow("escape") << chord(LogicalKeyMap::kEscape, true) << false << false;
        QTest::newRow("mac ctrl") << chord('k', true) << true << false;
        QTest::newRow("mac cmd k") << chord('k', false, true) << true << true;
        // On macOS the refusal depends on the whole chord: Cmd+Shift+3 and Cmd+Shift+4 take
        // screenshots there, while Cmd+Shift+6, Cmd+4 and, on Windows, Ctrl+Shift+4 stay free.
        QTest::newRow("mac cmd shift 3") << chord('3', false, true, true) << true << false;
        QTest::newRow("mac cmd shift 4") << chord('4', false, true, true) << true << false;
        QTest::newRow("mac cmd shift 6") << chord('6', false, true, true) << true << true;
        QTest::newRow("mac cmd 4") << chord('4', false, true) << true << true;
        QTest::newRow("windows ctrl shift 4") << chord('4', true, false, true) << false << true;
    }
    void desktopSafetyRule() {
        QFETCH(DesktopShortcutBinding, binding);
        QFETCH(bool, isMacOS);
        QFETCH(bool, safe);
        QCOMPARE(binding.isSafeForDesktop(isMacOS), safe);
    }

    void chordLabels_data() {
        QTest::addColumn<DesktopShortcutBinding>("binding");
        QTest::addColumn<bool>("isMacOS");
        QTest::addColumn<QString>("label");
        QTest::newRow("ctrl shift p") << chord('p', true, false, true) << false << "Ctrl + Shift + P";
        QTest::newRow("mac cmd shift p") << chord('p', false, true, true) << true << "⌘ + ⇧ + P";
        QTest::newRow("ctrl shift enter")
            << chord(LogicalKeyMap::kEnter, true, false, true) << false << "Ctrl + Shift + Enter";
        // Fixes the order Meta, Ctrl, Alt, Shift, key. Meta is drawn as ⌘ on Windows too, although
        // a chord with Meta is not safe there.
        QTest::newRow("every modifier")
            << chord(',', true, true, true, true) << false << "⌘ + Ctrl + Alt + Shift + ,";
        QTest::newRow("mac option") << chord(0x100000801, false, true, false, true) << true << "⌘ + ⌥ + F1";
    }
    void chordLabels() {
        QFETCH(DesktopShortcutBinding, binding);
        QFETCH(bool, isMacOS);
        QFETCH(QString, label);
        QCOMPARE(binding.label(isMacOS), label);
    }

    void chordsBecomeKeySequences() {
        QCOMPARE(chord('p', true, false, true).keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        // The shared Enter id becomes Return in the sequence, not the keypad's Enter, which Qt
        // treats as a separate key.
        QCOMPARE(chord(LogicalKeyMap::kEnter, true, false, true).keySequence(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+Return")));
        // Qt delivers Shift+1 as an exclamation mark. The binding stores the digit and keeps the
        // shift flag, so it equals a chord built from '1' by hand.
        QCOMPARE(DesktopShortcutBinding::fromKey(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier),
                 std::optional(chord('1', true, false, true)));
        // Caps Lock has no logical id, so no binding comes out even though Ctrl is held.
        QVERIFY(!DesktopShortcutBinding::fromKey(Qt::Key_CapsLock, Qt::ControlModifier));
    }

    void readFallsBackPerEntry_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("read");
        // 107 is the code of 'k'. This chord is safe and is not among the defaults, so where it is
        // accepted the result visibly differs from the defaults.
        const QString ctrlK =
            QStringLiteral("{\"keyId\":107,\"control\":true,\"meta\":false,\"shift\":false,\"alt\":false}");
        const QString ctrlShiftP =
            QStringLiteral("{\"keyId\":112,\"control\":true,\"meta\":false,\"shift\":true,\"alt\":false}");
        // Flags left out read as false, so this is plain Ctrl+S: well formed, but refused by the
        // safety rule.
        const QString ctrlS = QStringLiteral("{\"keyId\":115,\"control\":true}");
        const QString ctrlAltJ = QStringLiteral("{\"keyId\":106,\"control\":true,\"alt\":true}");
        QStringList withCtrlK = kWindowsDefaults;
        withCtrlK[0] = QStringLiteral("quickSwitch=Ctrl + K");
        // An invalid QVariant stands for no record at all; the test then skips the write.
        QTest::newRow("nothing stored") << QVariant() << kWindowsDefaults;
        QTest::newRow("not JSON") << QVariant(QStringLiteral("{quickSwitch")) << kWindowsDefaults;
        QTest::newRow("not an object") << QVariant(QStringLiteral("[1,2]")) << kWindowsDefaults;
        QTest::newRow("not text") << QVariant(qint64(7)) << kWindowsDefaults;
        // Ctrl+Shift+P is safe by itself but belongs to commandPalette, which has no entry and so
        // keeps its default. Accepting it would give two commands one chord, so quickSwitch goes
        // back to Ctrl + P.
        QTest::newRow("palette's chord for quick switch")
            << QVariant(QStringLiteral("{\"quickSwitch\":%1}").arg(ctrlShiftP)) << kWindowsDefaults;
        QTest::newRow("one chord") << QVariant(QStringLiteral("{\"quickSwitch\":%1}").arg(ctrlK))
                                   << withCtrlK;
        // Ctrl+S costs only commandPalette its entry; the good quickSwitch entry beside it is
        // kept.
        QTest::newRow("one unsafe entry")
            << QVariant(QStringLiteral("{\"quickSwitch\":%1,\"commandPalette\":%2}").arg(ctrlK, ctrlS))
            << withCtrlK;
        QTest::newRow("alt and unknown key")
            << QVariant(QStringLiteral("{\"quickSwitch\":%1,\"commandPalette\":%2,\"toggleImmersive\":{"
                                       "\"keyId\":9,\"control\":true}}")
                            .arg(ctrlK, ctrlAltJ))
            << withCtrlK;
        // The marker %1 is replaced in both places, so openSettings and quickSwitch hold the same
        // chord. The unknown command is ignored and does not count as an owner of Ctrl+K.
        QTest::newRow("member not a command")
            << QVariant(QStringLiteral("{\"openSettings\":%1,\"quickSwitch\":%1}").arg(ctrlK)) << withCtrlK;
    }
    void readFallsBackPerEntry() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, read);
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // Written straight to the preferences, past the shortcut store, which is how a malformed
        // record can get there. The key ends with the platform, so this touches the Windows record
        // alone.
        if (stored.isValid()) preferences->write(QStringLiteral("desktop.shortcuts.v1.windows"), stored);
        const DesktopShortcutStore store(preferences);
        QCOMPARE(shown(test::run(store.read(false))), read);
        // The other platform's record is its own.
        QCOMPARE(shown(test::run(store.read(true)), true), shown(DesktopShortcutStore::defaults(true), true));
    }

    void writeStoresTheCompactRecord() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        const DesktopShortcutStore store(preferences);
        test::run(store.write(DesktopShortcutStore::defaults(false), false));
        // Compared as exact text: the commands and their fields keep a fixed order, false flags
        // are written out, and there is no white space. A change in any of these changes the
        // stored format.
        QCOMPARE(
            preferences->readString(QStringLiteral("desktop.shortcuts.v1.windows")),
            QStringLiteral(
                "{\"quickSwitch\":{\"keyId\":112,\"control\":true,\"meta\":false,\"shift\":false,\"alt\":"
                "false},"
                "\"commandPalette\":{\"keyId\":112,\"control\":true,\"meta\":false,\"shift\":true,\"alt\":"
                "false},"
                "\"toggleImmersive\":{\"keyId\":4294967309,\"control\":true,\"meta\":false,\"shift\":true,"
                "\"alt\":false}}"));
        DesktopShortcutBindings edited = DesktopShortcutStore::defaults(true);
        // Replaces the first command's chord with Cmd+K, which is safe on macOS, so the read below
        // returns it instead of falling back to the default.
        edited[0].second = chord('k', false, true);
        test::run(store.write(edited, true));
        QCOMPARE(shown(test::run(store.read(true)), true), shown(edited, true));
        // The macOS write leaves the Windows record as it was written before.
        QCOMPARE(shown(test::run(store.read(false))), kWindowsDefaults);

        // Without a store nothing is kept; a store that fails says so.
        const DesktopShortcutStore detached(nullptr);
        test::run(detached.write(edited, false));
        QCOMPARE(shown(test::run(detached.read(false))), kWindowsDefaults);
        const DesktopShortcutStore failing(std::make_shared<desktop_shortcuts_test::FailingPreferences>());
        // The error thrown inside write() travels through the task and comes out where the task is
        // run.
        QVERIFY_THROWS_EXCEPTION(platform::PreferenceWriteError, test::run(failing.write(edited, false)));
    }

    void captureTakesOnlySafeChords_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("answer");  // empty: none
        QTest::newRow("ctrl k") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl + K";
        // The keypad flag that comes with this Enter is dropped, so the answer is the same as for
        // the main Enter key.
        QTest::newRow("ctrl shift keypad enter")
            << int(Qt::Key_Enter) << (Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier)
            << "Ctrl + Shift + Enter";
        QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << "";
    }
    void captureTakesOnlySafeChords() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, answer);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShortcutWindow space;
        QVERIFY(space.ready());
        // A QCoro task starts running as soon as it is called, so the dialog opens before anything
        // waits for its answer. The task is held here while the test plays the user, and is run
        // after the panel has closed.
        QCoro::Task<std::optional<DesktopShortcutBinding>> capturing =
            showDesktopShortcutCaptureDialog(&space.window, false);
        app::AppPanelLayer* panel = test::waitForOpenPanel(space.window);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().title, QStringLiteral("Press a shortcut"));
        QVERIFY(space.captureFocused());

        // Ctrl alone waits; Ctrl+C and Ctrl+Alt+K are refused without a word.
        space.press(Qt::Key_Control, Qt::ControlModifier);
        space.press(Qt::Key_C, Qt::ControlModifier);
        space.press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        // Lets pending events run, so that a dialog wrongly closing on one of the refused chords
        // would be gone before the next check.
        QCoreApplication::processEvents();
        QCOMPARE(test::openPanel(space.window), panel);
        QVERIFY(space.captureFocused());

        space.press(key, modifiers);
        QTRY_VERIFY(test::openPanel(space.window) == nullptr);
        const std::optional<DesktopShortcutBinding> captured = test::run(std::move(capturing));
        // Escape yields no binding, which is mapped to an empty string to match the empty column.
        QCOMPARE(captured ? captured->label(false) : QString(), answer);
        // The window's own Ctrl+K never fired while the dialog took the keys.
        QCOMPARE(space.shortcutFired, 0);
    }

    void settingsCaptureEditsTheCopy_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("caption");
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        // Pressing the chord the command already has is no conflict with itself, so no message
        // appears.
        QTest::newRow("its own chord") << int(Qt::Key_P) << ctrl << QStringList() << "Ctrl + P";
        // A chord held by another command is refused with a message, and the button keeps Ctrl +
        // P.
        QTest::newRow("the palette's chord")
            << int(Qt::Key_P) << (ctrl | Qt::ShiftModifier)
            << QStringList{"This shortcut is already assigned."} << "Ctrl + P";
        QTest::newRow("a free chord") << int(Qt::Key_J) << ctrl << QStringList() << "Ctrl + J";
    }
    void settingsCaptureEditsTheCopy() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, messages);
        QFETCH(QString, caption);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShortcutWindow space;
        QVERIFY(space.ready());
        // Declared before the task because the callback holds a reference to it and may be called
        // for as long as the dialog runs.
        QStringList shownMessages;
        QCoro::Task<std::optional<DesktopShortcutBindings>> editing = showDesktopShortcutSettingsDialog(
            DesktopShortcutStore::defaults(false), &space.window, false,
            [&shownMessages](const QString& message) { shownMessages << message; });
        app::AppPanelLayer* settings = test::waitForOpenPanel(space.window);
        QVERIFY(settings != nullptr);
        auto* button =
            settings->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-capture-quickSwitch"));
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("Ctrl + P"));
        button->click();
        QTRY_VERIFY(test::openPanel(space.window) != settings);
        // The pointer turns null when the panel is deleted, so the test can wait for its end
        // without touching a dead object.
        const QPointer<app::AppPanelLayer> capture(test::openPanel(space.window));
        QVERIFY(space.captureFocused());
        space.press(key, modifiers);
        // Gone only after the settings dialog has heard the answer.
        QTRY_VERIFY(capture.isNull());
        QCOMPARE(test::openPanel(space.window), settings);
        QCOMPARE(shownMessages, messages);
        QCOMPARE(button->text(), caption);

        settings->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-save"))->click();
        // The saved set differs from the defaults in the first command at most; the row's caption
        // serves for both the button and the stored chord.
        QStringList expected = kWindowsDefaults;
        expected[0] = QStringLiteral("quickSwitch=") + caption;
        const std::optional<DesktopShortcutBindings> saved = test::run(std::move(editing));
        QVERIFY(saved);
        QCOMPARE(shown(*saved), expected);
    }

    void settingsAnswers_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("answer");  // empty: none
        QStringList given = kWindowsDefaults;
        // Starts from a chord that is not the default, so that restoring makes a visible
        // difference and saving without change can be told apart from it.
        given[2] = QStringLiteral("toggleImmersive=Ctrl + F11");
        QTest::newRow("save without change") << QStringList{"desktop-shortcut-save"} << given;
        QTest::newRow("restore then save")
            << QStringList{"desktop-shortcut-restore", "desktop-shortcut-save"} << kWindowsDefaults;
        // Restoring edits only the dialog's working copy; cancelling afterwards answers with
        // nothing, not with the defaults.
        QTest::newRow("restore then cancel")
            << QStringList{"desktop-shortcut-restore", "desktop-shortcut-cancel"} << QStringList();
        QTest::newRow("tap outside") << QStringList{"outside"} << QStringList();
    }
    void settingsAnswers() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, answer);
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShortcutWindow space;
        QVERIFY(space.ready());
        DesktopShortcutBindings given = DesktopShortcutStore::defaults(false);
        // F11 is ten steps after F1: 0x100000801 + 0xa = 0x10000080b.
        given[2].second = chord(0x10000080b, true);
        QCoro::Task<std::optional<DesktopShortcutBindings>> editing =
            showDesktopShortcutSettingsDialog(given, &space.window, false, {});
        app::AppPanelLayer* settings = test::waitForOpenPanel(space.window);
        QVERIFY(settings != nullptr);
        auto* immersive =
            settings->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-capture-toggleImmersive"));
        QCOMPARE(immersive->text(), QStringLiteral("Ctrl + F11"));
        for (const QString& step : steps) {
            if (step == u"outside") {
                // The point lies close to the top left corner of the layer, away from the dialog's
                // content, so it counts as a tap outside.
                QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(4, 4));
            } else {
                settings->findChild<QPushButton*>(step)->click();
            }
            // The caption is read only after a restore, while the dialog is still open. The other
            // steps end the dialog, and its button may be gone by then.
            if (step == u"desktop-shortcut-restore")
                QCOMPARE(immersive->text(), QStringLiteral("Ctrl + Shift + Enter"));
        }
        const std::optional<DesktopShortcutBindings> edited = test::run(std::move(editing));
        QCOMPARE(edited ? shown(*edited) : QStringList(), answer);
    }

    void settingsDialogScreenshot() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        ShortcutWindow space;
        space.window.resize(760, 700);
        QVERIFY(space.ready());
        QCoro::Task<std::optional<DesktopShortcutBindings>> editing = showDesktopShortcutSettingsDialog(
            DesktopShortcutStore::defaults(false), &space.window, false, {});
        app::AppPanelLayer* settings = test::waitForOpenPanel(space.window);
        QVERIFY(settings != nullptr);
        QCOMPARE(settings->options().contentKey, QStringLiteral("desktop-shortcut-settings"));
        QCOMPARE(settings->options().title, QStringLiteral("Keyboard shortcuts"));
        auto* scroll = settings->findChild<QScrollArea*>(QStringLiteral("desktop-shortcut-settings-scroll"));
        // The scroll area has a fixed outer size; changing the dialog's layout means changing this
        // value as well.
        QCOMPARE(scroll->size(), QSize(480, 490));
        QVERIFY(test::illegibleButtons(*settings).isEmpty());
        QVERIFY(!test::saveProductScreenshot(space.window, QStringLiteral("desktop/shortcut-settings"))
                     .isEmpty());
        // Cancelling lets the task finish before the window it refers to goes out of scope.
        settings->findChild<QPushButton*>(QStringLiteral("desktop-shortcut-cancel"))->click();
        QVERIFY(!test::run(std::move(editing)));
    }
};

QUILLORY_TEST_CLASS(DesktopShortcutsTest)
#include "desktop_shortcuts_test.moc"
