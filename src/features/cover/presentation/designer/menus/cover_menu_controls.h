#pragma once
// What the cover layer menus are made of: the services their sheets read
// through, the compact chip and toggle, and the row of chips with the
// visibility button that every menu is.

#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/fonts/shared_font_swiper.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/image_picker/image_picker_controller.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QSlider;

namespace quillory::app {
class AppFilePicker;
class AppPanel;
class AppToastService;
}  // namespace quillory::app
namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::images {
class ImageLoader;
}
namespace quillory::image_picker {
class PresetPictureSource;
}
namespace quillory::platform {
class OnlinePhotoSearchClient;
}

namespace quillory::cover {

class CoverDesignerController;
class CoverFontService;
class CoverLegacyCatalog;
class CoverTextValueSlider;

// Everything a menu and its sheets use; pointers must outlive the menus.
// The host (the work page) gives the picture-storing operation.
struct CoverMenuServices {
    CoverDesignerController* controller = nullptr;
    // Null: the font sheet opens empty.
    CoverFontService* fonts = nullptr;
    appearance::SharedFontCardContext fontCards;
    std::shared_ptr<const CoverLegacyCatalog> catalog;
    platform::OnlinePhotoSearchClient* photos = nullptr;
    images::ImageLoader* images = nullptr;
    const assets::AppAssetStore* assets = nullptr;
    image_picker::PresetPictureSource* presets = nullptr;
    const app::AppFilePicker* files = nullptr;
    // Null: a failed pick is only logged.
    std::shared_ptr<const app::AppToastService> toast;
    // Bytes and MIME type in, the stored picture's path (or nothing) out.
    image_picker::ImagePickerController::PersistFn persist;
    controls::SharedPanelColors colors;
};

// The colour roles the menu controls take from the applied theme.
struct CoverMenuColors {
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outlineVariant;
    QColor primaryContainer;
    QColor onPrimaryContainer;

    // The applied theme's roles; the application palette's before any theme.
    static CoverMenuColors current();
};

// A compact action chip: a 14-unit icon in on-surface-variant, the label at
// 11 units in medium weight in on-surface, an outline-variant border on the
// surface colour.
class CoverMenuChip final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 14;
    static constexpr int kLabelPixelSize = 11;
    static constexpr int kHeight = 32;

    CoverMenuChip(appearance::AppIconRole icon, const QString& label, std::function<void()> onPressed,
                  QWidget* parent = nullptr);

    appearance::AppIconRole iconRole() const { return icon_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppIconRole icon_;
    CoverMenuColors colors_;
};

// A compact icon button with a 20-unit icon: filled with primary-container
// and its icon in on-primary-container while on, the icon in
// on-surface-variant while off.
class CoverBiuToggle final : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 20;

    CoverBiuToggle(appearance::AppIconRole icon, bool on, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    appearance::AppIconRole icon_;
    bool on_;
    CoverMenuColors colors_;
};

// A menu: a row 40 high of chips scrolling sideways, then the visibility
// button (18-unit eye, crossed out while hidden, with the show or hide
// tooltip). The button follows the controller.
class CoverMenuRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kChipSpacing = 6;
    static constexpr int kEyeSize = 18;

    // hidden reads the state the button shows; toggle flips it.
    CoverMenuRow(CoverDesignerController& controller, std::function<bool()> hidden, std::function<void()> toggle,
                 QWidget* parent = nullptr);

    CoverMenuChip* addChip(const QString& id, appearance::AppIconRole icon, const QString& labelKey,
                           std::function<void()> onPressed);
    QList<CoverMenuChip*> chips() const;
    QToolButton* visibilityButton() const { return eye_; }

private:
    void showVisibility();

    std::function<bool()> hidden_;
    QHBoxLayout* chipRow_ = nullptr;
    QToolButton* eye_ = nullptr;
};

// Opens content in the app's shared sheet with the default options and the
// title of titleKey, over anchor's window.
void openCoverMenuSheet(QWidget* anchor, const QString& titleKey, std::function<QWidget*(app::AppPanel&)> content);

// A labelled row of a sheet (label at least 40 wide, value 36 wide, size 13). A drag
// is one history step: the press opens the controller's gesture and the
// release closes it; a keyboard step is one step of its own.
CoverTextValueSlider* coverSheetSlider(CoverDesignerController& controller, const QString& labelKey, double start,
                                       double minimum, double maximum, int divisions, int decimals,
                                       std::function<void(double)> onChanged, const controls::SharedPanelColors& colors,
                                       QWidget* parent);
// Gives the rows' labels one width: 40, or the widest label when longer,
// so no label is cut and the sliders line up.
void alignCoverSheetSliderLabels(const QList<CoverTextValueSlider*>& rows);
// A one-pixel rule in the outline colour between a sheet's sections.
QWidget* coverSheetDivider(const controls::SharedPanelColors& colors, QWidget* parent);
// The same gesture pair for a slider made elsewhere.
void bindCoverSliderGesture(QSlider* slider, CoverDesignerController& controller);

}  // namespace quillory::cover
