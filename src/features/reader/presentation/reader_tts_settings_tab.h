#pragma once
// The read-aloud tab of the reader's settings sheet: the reading status with
// its toggle and stop or test buttons, the voice and its picker, the rate
// and the word highlight. The reader page never offers it, as this build
// reads nothing aloud; a host that turns read-aloud on shows it.

#include "features/reader/application/reader_device_services.h"
#include "features/reader/domain/reader_style_state.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace quillory::reader {

class ReaderSettingSlider;

struct ReaderTtsTabInputs {
    ReaderStyleState style;
    bool speaking = false;
    bool paused = false;
    QString chapterTitle;
    // The passage being read aloud; may be empty.
    QString passage;
    // "<page> / <count>", "0 / 0" without pages.
    QString positionText;
};

struct ReaderTtsTabActions {
    std::function<void(double)> rateChanged;
    // None: the system voice.
    std::function<void(const std::optional<QString>&)> voiceChanged;
    std::function<void(bool)> highlightChanged;
    std::function<void()> toggle;
    std::function<void()> stop;
    std::function<void()> testVoice;
    // A short notice on the page.
    std::function<void(const QString&)> showMessage;
};

// Speaking wins over paused.
QString readerTtsToggleLabel(bool paused, bool speaking);
QString readerTtsPrimaryStatusText(bool paused, bool speaking);
QString readerTtsSecondaryStatusText(bool paused, bool speaking);
// Twice the rate with one decimal and "x": 0.5 reads "1.0x".
QString readerTtsRateText(double rate);
// The notice of a picker that found no voice.
QString readerTtsVoicePickerFailureText(const std::optional<ReaderTtsFailure>& failure);

inline constexpr const char* kReaderSystemDefaultVoiceMarker = "__reader_system_default_voice__";

class ReaderTtsSettingsTab final : public QWidget {
    Q_OBJECT

public:
    ReaderTtsSettingsTab(const controls::SharedPanelColors& colors, ReaderTtsTabInputs inputs,
                         ReaderTtsTabActions actions, QWidget* parent = nullptr);

    QLabel* statusPill() const { return pill_; }
    QLabel* statusLine() const { return statusLine_; }
    QAbstractButton* toggleButton() const { return toggle_; }
    ReaderSettingSlider* rateSlider() const { return rate_; }
    // Asks the read-aloud service for its voices and offers them.
    QCoro::Task<void> openVoicePicker();

private:
    controls::SharedPanelColors colors_;
    ReaderTtsTabInputs inputs_;
    ReaderTtsTabActions actions_;
    QLabel* pill_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QAbstractButton* toggle_ = nullptr;
    ReaderSettingSlider* rate_ = nullptr;
};

}  // namespace quillory::reader
