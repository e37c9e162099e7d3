#pragma once
// The writing page's settings sheet: the finer typography of the page
// (weight, spacing, alignment, width, margins), reported at once like the
// typesetting sheet's (styleChanged), and the writing behaviour (typing
// sounds on the desktop, autosave), published through the settings notifier.
// The behaviour values start from the settings read when the sheet opens.

#include "features/reader/domain/reader_style_state.h"
#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/reader_theme_palette.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QSlider;
class QToolButton;

namespace quillory::panels {
class SharedPanelCompactSegmentPicker;
}

namespace quillory::reader {
class ReaderStyleController;
}

namespace quillory::settings {
class AppSettingsNotifier;
}

namespace quillory::desktop {
class DesktopTypingSoundEngine;
}

namespace quillory::chapter_page {

inline constexpr QLatin1String kReaderEditorWritingSettingsSheetName{"reader-editor-writing-settings-sheet"};

// The chip label of a typing sound style: English for the language code "en", else Chinese.
QString readerEditorKeySoundStyleLabel(settings::EditorKeySoundStyle style, const QString& languageCode);

// A label (72 wide), a slider over minimum..maximum in steps, and the value
// text (44 wide, at the end). A value outside the range sits at the nearer end.
class ReaderEditorSliderRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 72;
    static constexpr int kValueWidth = 44;

    struct Params {
        QString label;
        double value = 0;
        double minimum = 0;
        double maximum = 1;
        int steps = 1;
        QString valueText;
        std::function<void(double)> onChanged;
    };

    ReaderEditorSliderRow(const controls::SharedPanelColors& colors, Params params, QWidget* parent = nullptr);

    // Moves the slider without reporting.
    void setValue(double value, const QString& valueText);
    // The value of the slider's position.
    double sliderValue() const;

    QLabel* label() const { return label_; }
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }

private:
    int positionOf(double value) const;

    Params params_;
    QLabel* label_;
    QSlider* slider_;
    QLabel* value_;
};

// A rounded card with a bold title, a smaller subtitle below it and a switch at the end.
class ReaderEditorSwitchCard final : public panels::PanelBox {
    Q_OBJECT

public:
    ReaderEditorSwitchCard(const controls::SharedPanelColors& colors, const QString& title, const QString& subtitle,
                           bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    // Shows the value without reporting.
    void setValue(bool value);
    void setSubtitle(const QString& subtitle);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QAbstractButton* switchButton() const { return switch_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
    QAbstractButton* switch_;
};

class ReaderEditorWritingSettingsSheet final : public QWidget {
    Q_OBJECT

public:
    // The delay slider's opacity while autosave is off.
    static constexpr double kDisabledOpacity = 0.55;

    ReaderEditorWritingSettingsSheet(settings::AppSettingsNotifier& settings, bool desktopMode,
                                     const reader::ReaderThemePalette& palette, const reader::ReaderStyleState& style,
                                     desktop::DesktopTypingSoundEngine* keySounds, QWidget* parent = nullptr);

    const reader::ReaderStyleState& style() const;

    bool autosaveEnabled() const { return autosaveEnabled_; }
    double autosaveDelay() const { return autosaveDelay_; }
    bool keySoundEnabled() const { return keySoundEnabled_; }
    settings::EditorKeySoundStyle keySoundStyle() const { return keySoundStyle_; }
    double keySoundVolume() const { return keySoundVolume_; }

    // Each publishes the value through the notifier and completes when it is stored;
    // a failed save is logged and the working value kept.
    QCoro::Task<void> setAutosaveEnabled(bool enabled);
    QCoro::Task<void> setAutosaveDelay(double delayMillis);
    QCoro::Task<void> setKeySoundEnabled(bool enabled);
    QCoro::Task<void> setKeySoundStyle(settings::EditorKeySoundStyle style);
    QCoro::Task<void> setKeySoundVolume(double volume);

    ReaderEditorSliderRow* fontWeightRow() const { return fontWeight_; }
    ReaderEditorSliderRow* letterSpacingRow() const { return letterSpacing_; }
    ReaderEditorSliderRow* wordSpacingRow() const { return wordSpacing_; }
    panels::SharedPanelCompactSegmentPicker* alignmentPicker() const { return alignment_; }
    ReaderEditorSliderRow* contentWidthRow() const { return contentWidth_; }
    ReaderEditorSliderRow* horizontalMarginRow() const { return horizontalMargin_; }
    ReaderEditorSliderRow* topMarginRow() const { return topMargin_; }
    // Null off the desktop layout.
    QWidget* keySoundSection() const { return keySoundSection_; }
    ReaderEditorSwitchCard* keySoundSwitch() const { return keySoundSwitch_; }
    // In the order typewriter, mechanical, soft, wood, retro; empty off the desktop layout.
    const QList<QAbstractButton*>& keySoundChips() const { return keySoundChips_; }
    ReaderEditorSliderRow* keySoundVolumeRow() const { return keySoundVolumeRow_; }
    QToolButton* keySoundPreviewButton() const { return previewButton_; }
    ReaderEditorSwitchCard* autosaveSwitch() const { return autosaveSwitch_; }
    ReaderEditorSliderRow* autosaveDelayRow() const { return autosaveDelayRow_; }

Q_SIGNALS:
    void styleChanged(const quillory::reader::ReaderStyleState& style);

private:
    static QCoro::Task<void> store(QCoro::Task<void> saving);
    QWidget* buildDetail();
    QWidget* buildStructure();
    QWidget* buildKeySounds();
    QWidget* buildAutosave();
    QWidget* section(const QString& title, QWidget* body);
    void refreshStyle();
    void refreshBehaviour();

    settings::AppSettingsNotifier& settings_;
    // Prepares a chosen style and plays the preview; none: the preview is silent.
    desktop::DesktopTypingSoundEngine* keySounds_;
    controls::SharedPanelColors colors_;
    reader::ReaderStyleController* controller_;
    bool autosaveEnabled_;
    double autosaveDelay_;
    bool keySoundEnabled_;
    settings::EditorKeySoundStyle keySoundStyle_;
    double keySoundVolume_;

    ReaderEditorSliderRow* fontWeight_ = nullptr;
    ReaderEditorSliderRow* letterSpacing_ = nullptr;
    ReaderEditorSliderRow* wordSpacing_ = nullptr;
    panels::SharedPanelCompactSegmentPicker* alignment_ = nullptr;
    ReaderEditorSliderRow* contentWidth_ = nullptr;
    ReaderEditorSliderRow* horizontalMargin_ = nullptr;
    ReaderEditorSliderRow* topMargin_ = nullptr;
    QWidget* keySoundSection_ = nullptr;
    ReaderEditorSwitchCard* keySoundSwitch_ = nullptr;
    QWidget* keySoundExtras_ = nullptr;
    QList<QAbstractButton*> keySoundChips_;
    ReaderEditorSliderRow* keySoundVolumeRow_ = nullptr;
    QToolButton* previewButton_ = nullptr;
    ReaderEditorSwitchCard* autosaveSwitch_ = nullptr;
    ReaderEditorSliderRow* autosaveDelayRow_ = nullptr;
};

}  // namespace quillory::chapter_page
