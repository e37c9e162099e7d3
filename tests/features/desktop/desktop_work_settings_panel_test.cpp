/*
 * Drives the desktop work settings panel with clicks and key presses, then checks what the
 * settings notifier, the writing mode controller and the recorded callbacks hold. PanelSpace joins
 * one panel to a notifier and a controller, so a test can change either end and look at the other.
 * Controls are looked up by object name, which ties the tests to those strings in the panel. Two
 * tests build the panel by hand: one lets the close callback delete it, the other puts it into a
 * shell for a screenshot.
 */
#include "test_registry.h"

#include "features/chapter_page/application/desktop_writing_mode_controller.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/desktop/presentation/desktop_work_rail.h"
#include "features/desktop/presentation/desktop_work_settings_panel.h"
#include "features/settings/application/app_settings_notifier.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::desktop;
using settings::EditorKeySoundStyle;

namespace work_settings_panel_test {

// The typing-sound part of the settings as the notifier publishes it.
settings::AppSettingsState keySounds(bool enabled, double volume,
                                     EditorKeySoundStyle style = EditorKeySoundStyle::Typewriter) {
    settings::AppSettingsState state;
    state.editorKeySoundEnabled = enabled;
    state.editorKeySoundVolume = volume;
    state.editorKeySoundStyle = style;
    return state;
}

// A panel over unsaved settings and writing modes without a store, shown
// in a window, with its callbacks recorded in order.
struct PanelSpace {
    explicit PanelSpace(settings::AppSettingsState state, bool withSettings = true) {
        notifier.seed(nullptr, std::move(state));
        // changed also reports the other modes; a line is added whenever it arrives while
        // immersion is on, so leaving immersion adds none.
        QObject::connect(&modes, &DesktopWritingModeController::changed, &modes, [this] {
            if (modes.immersive()) events << QStringLiteral("immersive");
        });
        panel = std::make_unique<DesktopWorkSettingsPanel>([this] { events << QStringLiteral("close"); }, &modes,
                                                           [this] { events << QStringLiteral("save default"); },
                                                           withSettings ? &notifier : nullptr);
        panel->resize(400, 760);
        panel->show();
    }
    // Searches the whole widget tree under the panel and returns null when no child has both the
    // type and the object name. The default type covers the switches, chips and buttons; the
    // slider and the labels need theirs spelled out.
    template <class T = QAbstractButton>
    T* find(const QString& key) const {
        return panel->findChild<T*>(key);
    }

    // The panel holds pointers to the notifier and the modes, and its callbacks append to events.
    // Members are destroyed in reverse order, so panel has to stay declared last.
    settings::AppSettingsNotifier notifier;
    DesktopWritingModeController modes;
    QStringList events;
    std::unique_ptr<DesktopWorkSettingsPanel> panel;
};

}  // namespace work_settings_panel_test

using work_settings_panel_test::keySounds;
using work_settings_panel_test::PanelSpace;

// Lets QTest carry the enum in a data column. The macro specialises a Qt template, so it stands at
// global scope and spells out the full name.
Q_DECLARE_METATYPE(quillory::settings::EditorKeySoundStyle)

class DesktopWorkSettingsPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keySoundControlsShowOnlyWhileEnabled() {
        PanelSpace space(keySounds(true, 0.35));
        QVERIFY(QTest::qWaitForWindowExposed(space.panel.get()));
        QAbstractButton* enabled = space.find(QStringLiteral("desktop-editor-key-sound"));
        QVERIFY(enabled != nullptr);
        QVERIFY(enabled->isChecked());
        const QStringList chipKeys{"desktop-key-sound-typewriter", "desktop-key-sound-mechanical",
                                   "desktop-key-sound-soft", "desktop-key-sound-wood", "desktop-key-sound-retro"};
        // isVisible is false for a child of a hidden parent too, so the count holds whether the
        // section hides single chips or a container around them.
        const auto chipsShown = [&space, &chipKeys] {
            int shown = 0;
            for (const QString& key : chipKeys) shown += space.find(key)->isVisible() ? 1 : 0;
            return shown;
        };
        QCOMPARE(chipsShown(), 5);
        QVERIFY(space.find<QSlider>(QStringLiteral("desktop-key-sound-volume"))->isVisible());

        QTest::mouseClick(enabled, Qt::LeftButton);
        QCOMPARE(space.notifier.value().editorKeySoundEnabled, false);
        QVERIFY(!enabled->isChecked());
        // The switch has to stay when the rest goes, or the sound could not be turned on again
        // from here.
        QVERIFY(enabled->isVisible());
        QCOMPARE(chipsShown(), 0);
        QVERIFY(!space.find<QSlider>(QStringLiteral("desktop-key-sound-volume"))->isVisible());
        QVERIFY(!space.find<QLabel>(QStringLiteral("desktop-key-sound-volume-value"))->isVisible());

        // Switched on elsewhere: the section follows the settings.
        QCoro::Task<void> enabling = space.notifier.updateEditorKeySoundEnabled(true);
        // No event loop turn lies between the update and these checks, so the new value must be
        // published and shown within the call itself, whatever the task still has to do.
        QVERIFY(enabled->isChecked());
        QCOMPARE(chipsShown(), 5);
    }

    void volumeShowsWholePercent_data() {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("step");
        // A slider step is worth 0.05: 0.35 gives step 7, 0.05 gives step 1 and 0.8 gives step 16,
        // the last two being the ends.
        QTest::newRow("default") << 0.35 << "35%" << 7;
        QTest::newRow("lowest") << 0.05 << "5%" << 1;
        QTest::newRow("highest") << 0.8 << "80%" << 16;
        // 0.9 would be step 18, which the slider cuts to 16, while the label still shows the
        // stored 90%.
        QTest::newRow("stored above the range") << 0.9 << "90%" << 16;
    }
    void volumeShowsWholePercent() {
        QFETCH(double, volume);
        QFETCH(QString, shown);
        QFETCH(int, step);
        PanelSpace space(keySounds(true, volume));
        QCOMPARE(space.find<QLabel>(QStringLiteral("desktop-key-sound-volume-value"))->text(), shown);
        // Placing the handle must not count as moving it: for the stored 0.9 a write from the
        // clamped step 16 would turn it into 0.8.
        auto* slider = space.find<QSlider>(QStringLiteral("desktop-key-sound-volume"));
        QCOMPARE(slider->value(), step);
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 16);
        // Showing the stored value stores nothing.
        QCOMPARE(space.notifier.value().editorKeySoundVolume, volume);
    }

    void choosingAStyleStoresIt_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<EditorKeySoundStyle>("style");
        QTest::newRow("mechanical") << "desktop-key-sound-mechanical" << EditorKeySoundStyle::Mechanical;
        QTest::newRow("soft") << "desktop-key-sound-soft" << EditorKeySoundStyle::Soft;
        QTest::newRow("wood") << "desktop-key-sound-wood" << EditorKeySoundStyle::Wood;
        QTest::newRow("retro") << "desktop-key-sound-retro" << EditorKeySoundStyle::Retro;
        // Typewriter is the starting style, so this click lands on a chip that is already checked
        // and must leave it checked.
        QTest::newRow("typewriter again") << "desktop-key-sound-typewriter" << EditorKeySoundStyle::Typewriter;
    }
    void choosingAStyleStoresIt() {
        QFETCH(QString, key);
        QFETCH(EditorKeySoundStyle, style);
        PanelSpace space(keySounds(true, 0.35));
        QTest::mouseClick(space.find(key), Qt::LeftButton);
        QCOMPARE(space.notifier.value().editorKeySoundStyle, style);
        const QList<QAbstractButton*> chips = space.panel->keySoundSection()->styleChips();
        QCOMPARE(chips.size(), 5);
        // Compares each chip with the clicked name, so exactly one may be checked and the former
        // one must have been released.
        for (const QAbstractButton* chip : chips) QCOMPARE(chip->isChecked(), chip->objectName() == key);
    }

    void movingTheSliderStoresTheVolume() {
        PanelSpace space(keySounds(true, 0.35));
        auto* slider = space.find<QSlider>(QStringLiteral("desktop-key-sound-volume"));
        slider->setValue(12);
        // 12 steps of 0.05 need not come to exactly 0.6 in binary; QCOMPARE compares doubles with
        // a relative tolerance, which absorbs that.
        QCOMPARE(space.notifier.value().editorKeySoundVolume, 0.6);
        QCOMPARE(space.find<QLabel>(QStringLiteral("desktop-key-sound-volume-value"))->text(), QStringLiteral("60%"));
        // Left takes one single step off the slider, from 12 to 11, and 11 × 0.05 is 0.55. A
        // larger single step would fail here.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(space.notifier.value().editorKeySoundVolume, 0.55);
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(space.notifier.value().editorKeySoundVolume, 0.05);
        QCOMPARE(space.find<QLabel>(QStringLiteral("desktop-key-sound-volume-value"))->text(), QStringLiteral("5%"));
    }

    void withoutSettingsThereIsNoKeySoundSection() {
        PanelSpace space(keySounds(true, 0.35), false);
        QVERIFY(space.panel->keySoundSection() == nullptr);
        QVERIFY(space.find(QStringLiteral("desktop-editor-key-sound")) == nullptr);
        QVERIFY(space.find(QStringLiteral("desktop-enter-immersive")) != nullptr);
    }

    void enteringImmersionClosesThePanelFirst() {
        PanelSpace space(keySounds(false, 0.35));
        QTest::mouseClick(space.find(QStringLiteral("desktop-enter-immersive")), Qt::LeftButton);
        // events collects both in call order, so the comparison fails if immersion starts before
        // the panel has been told to close.
        QCOMPARE(space.events, (QStringList{"close", "immersive"}));
        QVERIFY(space.modes.immersive());
        QVERIFY(!space.modes.immersiveAutomatic());
    }

    void enteringImmersionSurvivesAClosingThatDeletesThePanel() {
        settings::AppSettingsNotifier notifier;
        DesktopWritingModeController modes;
        QPointer<DesktopWorkSettingsPanel> panel;
        // The callback takes the QPointer by reference since it is filled only after the
        // constructor returns. Because close deletes the panel, the click handler must have copied
        // what it still needs, such as the modes pointer, before calling it.
        panel = new DesktopWorkSettingsPanel([&panel] { delete panel.data(); }, &modes, {}, &notifier);
        panel->enterImmersiveButton()->click();
        QVERIFY(panel.isNull());
        QVERIFY(modes.immersive());
    }

    void switchesChangeAndFollowTheModes_data() {
        QTest::addColumn<QString>("key");
        // 0, 1 and 2 pick the getter and setter in the two lambdas of the test; the numbers mean
        // nothing outside it.
        QTest::addColumn<int>("mode");
        QTest::newRow("focus") << "desktop-writing-focus" << 0;
        QTest::newRow("typewriter") << "desktop-writing-typewriter" << 1;
        QTest::newRow("auto-immersive") << "desktop-writing-auto-immersive" << 2;
    }
    void switchesChangeAndFollowTheModes() {
        QFETCH(QString, key);
        QFETCH(int, mode);
        PanelSpace space(keySounds(false, 0.35));
        DesktopWritingModeController& modes = space.modes;
        const auto value = [&modes, mode] {
            return mode == 0 ? modes.focusMode() : mode == 1 ? modes.typewriterMode() : modes.autoImmersiveEnabled();
        };
        const auto set = [&modes, mode](bool on) {
            if (mode == 0) modes.setFocusMode(on);
            if (mode == 1) modes.setTypewriterMode(on);
            if (mode == 2) modes.setAutoImmersiveEnabled(on);
        };
        QAbstractButton* row = space.find(key);
        QVERIFY(row != nullptr);
        // Read instead of assumed, because automatic immersion starts on and the other two start
        // off.
        const bool before = value();
        QCOMPARE(row->isChecked(), before);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(value(), !before);
        QCOMPARE(row->isChecked(), !before);
        set(before);
        // This time the change came from the controller, so the row has to follow its signal and
        // not a click.
        QCOMPARE(row->isChecked(), before);
        QVERIFY(space.events.isEmpty());
    }

    void saveAsDefaultReports() {
        PanelSpace space(keySounds(false, 0.35));
        QTest::mouseClick(space.find(QStringLiteral("desktop-layout-save-default")), Qt::LeftButton);
        QCOMPARE(space.events, QStringList{"save default"});
    }

    void textsFollowTheAppLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("saveDefault");
        QTest::addColumn<QString>("immersive");
        QTest::addColumn<QString>("wood");
        QTest::newRow("en") << "en" << "Use as default for new works" << "Enter immersive mode now" << "Wood";
        QTest::newRow("zh") << "zh" << "将当前布局设为新作品默认" << "立即进入沉浸模式" << "木质";
    }
    void textsFollowTheAppLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, saveDefault);
        QFETCH(QString, immersive);
        QFETCH(QString, wood);
        const test::ScopedLanguage texts(language);
        PanelSpace space(keySounds(true, 0.35));
        QCOMPARE(space.find(QStringLiteral("desktop-layout-save-default"))->text(), saveDefault);
        QCOMPARE(space.find(QStringLiteral("desktop-enter-immersive"))->text(), immersive);
        QCOMPARE(space.find(QStringLiteral("desktop-key-sound-wood"))->text(), wood);
    }

    void settingsPanelScreenshot() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        settings::AppSettingsNotifier notifier;
        notifier.seed(nullptr, keySounds(true, 0.35, EditorKeySoundStyle::Mechanical));
        DesktopWritingModeController modes;
        modes.setTypewriterMode(true);
        // The window takes over the shell through its layout and is declared after the notifier
        // and the modes, so it goes first and the panel's pointers to both stay valid.
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(16, 16, 16, 16);
        row->addWidget(new DesktopPanelShell(desktopWorkPanelKey(DesktopWorkPanel::editorSettings),
                                             desktopWorkPanelTitle(DesktopWorkPanel::editorSettings), [] {},
                                             new DesktopWorkSettingsPanel([] {}, &modes, [] {}, &notifier)));
        // The margins take 2 × 16 from the width, which leaves the shell 400, the width PanelSpace
        // gives a bare panel.
        window.resize(432, 820);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(test::illegibleButtons(window).isEmpty());
        QVERIFY(!test::saveProductScreenshot(window, QStringLiteral("desktop/work-settings-panel")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DesktopWorkSettingsPanelTest)
#include "desktop_work_settings_panel_test.moc"
