#pragma once
// The typesetting tab of the reader's settings sheet: the reading panel's
// switches (immersive mode, page header, page footer), the page margins, the
// weight and spacing of the text and its alignment. Each control hands its
// new value to the style controller and then tells the owner. The
// first-line indent has no control; it keeps its stored value.

#include "features/reader/domain/reader_style_state.h"
#include "shared/controls/shared_panel_colors.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quillory::reader {

class ReaderSettingSlider;
class ReaderStyleController;

// The value texts of the sliders.
QString readerWholeNumberText(double value);
QString readerTwoDecimalsText(double value);

class ReaderTypesetSettings final : public QWidget {
    Q_OBJECT

public:
    ReaderTypesetSettings(const controls::SharedPanelColors& colors, ReaderStyleController& style,
                          std::function<void()> onChanged, QWidget* parent = nullptr);

    QAbstractButton* immersiveSwitch() const { return immersive_; }
    QAbstractButton* headerSwitch() const { return header_; }
    QAbstractButton* footerSwitch() const { return footer_; }
    // By the style field's name: "marginTop", "letterSpacing", ...
    ReaderSettingSlider* slider(const QString& field) const;
    QAbstractButton* alignButton(ReaderTextAlign align) const;

private:
    void update(const std::function<void(ReaderStyleController&)>& change);

    ReaderStyleController& style_;
    std::function<void()> onChanged_;
    QAbstractButton* immersive_ = nullptr;
    QAbstractButton* header_ = nullptr;
    QAbstractButton* footer_ = nullptr;
};

}  // namespace quillory::reader
