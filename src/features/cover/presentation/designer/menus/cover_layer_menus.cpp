/*
 * Fills the menus of the cover designer's layers with chips and opens the sheets behind them. A
 * menu's constructor chooses the chips, a chip's action opens a sheet or starts
 * pickCoverMenuImage(), and the choice made there ends in a call on the controller. Sheets and the
 * coroutine watch the controller through a QPointer and skip the edit once it is gone. On the
 * picture paths a background flag travels along from the chip and decides whether the picture goes
 * to the background or to the selected layer.
 */
#include "features/cover/presentation/designer/menus/cover_layer_menus.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/pick_cover_image.h"
#include "features/cover/presentation/designer/menus/cover_color_picker.h"
#include "features/cover/presentation/designer/menus/cover_gradient_grid.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"
#include "l10n/localized_text.h"
#include "shared/image_picker/shared_image_picker_sheet.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QDebug>
#include <QVBoxLayout>

#include <array>

namespace quillory::cover {
namespace {

using appearance::AppIconRole;

// One slider of the filter sheet. The lower end is not stored, as it is 0 for each row. The
// operation is a member function pointer, which lets one loop build all the rows although each
// calls a different controller method.
struct FilterRowSpec {
    const char* key;
    const char* labelKey;
    double start;
    double maximum;
    void (CoverDesignerController::*operation)(double);
};

constexpr std::array<FilterRowSpec, 3> kFilterRows = {{
    {"opacity", "coverPropertyOpacity", 1, 1, &CoverDesignerController::updateOpacity},
    {"strokeWidth", "coverPropertyStrokeWidth", 0, 20, &CoverDesignerController::updateStrokeWidth},
    {"shadowBlur", "coverPropertyShadowBlur", 0, 40, &CoverDesignerController::updateShadowBlur},
}};
// Shared by all rows, so the step follows from the maximum: 0.05 for opacity, 1 for stroke width
// and 2 for shadow blur.
constexpr int kFilterDivisions = 20;

// The picture sheet dereferences photos, images, assets and presets, so this has to hold before it
// is opened. The persist function is not part of the check; it is passed on as it is.
bool pictureSheetReady(const CoverMenuServices& services) {
    return services.controller != nullptr && services.photos != nullptr && services.images != nullptr &&
           services.assets != nullptr && services.presets != nullptr;
}

// Adds the chips shared by the banner and the free layers. The actions run long after this call
// returns, so each holds its own copy of services instead of the reference passed in.
void addPictureColorFilterChips(CoverMenuRow& row, const CoverMenuServices& services, bool withPicture) {
    QWidget* anchor = &row;
    if (withPicture) {
        row.addChip(QStringLiteral("picture"), AppIconRole::image, QStringLiteral("coverPropertyPicture"),
                    [anchor, services] { showCoverPictureSheet(anchor, services, false); });
    }
    row.addChip(QStringLiteral("color"), AppIconRole::palette, QStringLiteral("coverPropertyColor"),
                [anchor, services] { showCoverLayerColorSheet(anchor, services); });
    row.addChip(QStringLiteral("filter"), AppIconRole::formatPaint, QStringLiteral("coverSheetFilter"),
                [anchor, services] { showCoverFilterSheet(anchor, services); });
}

void addOwnPictureChip(CoverMenuRow& row, const CoverMenuServices& services, bool background) {
    // Guarded, unlike the anchors of the sheet chips, because the pick goes on across suspensions
    // and the menu may be gone when it ends.
    const QPointer<QWidget> anchor(&row);
    row.addChip(QStringLiteral("custom"), AppIconRole::addPhoto, QStringLiteral("coverPropertyCustom"),
                [anchor, services, background] {
                    spawnLogged(pickCoverMenuImage(anchor, services, background),
                                QStringLiteral("[CoverMenu] picture pick failed: "));
                });
}

// Asks the controller at each call, so the answer follows the current selection and not the one at
// the time the menu was built. The pointer is not guarded: the controller must live as long as the
// returned function can be called.
std::function<bool()> selectedHidden(CoverDesignerController* controller) {
    return [controller] { return controller->selectedHidden(); };
}

std::function<void()> toggleSelected(CoverDesignerController* controller) {
    return [controller] { controller->toggleSelectedVisibility(); };
}

}  // namespace

CoverFilterSheet::CoverFilterSheet(CoverDesignerController& controller, const controls::SharedPanelColors& colors,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-filter-sheet"));
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The sliders' callbacks hold this guard instead of the reference, so a change that comes
    // after the controller is gone is dropped.
    const QPointer<CoverDesignerController> owner(&controller);
    for (const FilterRowSpec& spec : kFilterRows) {
        auto* row = coverSheetSlider(
            controller, QString::fromLatin1(spec.labelKey), spec.start, 0, spec.maximum, kFilterDivisions, 0,
            [owner, operation = spec.operation](double value) {
                if (owner) (owner.data()->*operation)(value);
            },
            colors, this);
        row->setObjectName(QStringLiteral("cover-filter-slider-") + QString::fromLatin1(spec.key));
        column->addWidget(row);
        // The same key goes into the object name and this list; slider() searches the list.
        sliders_.append({QString::fromLatin1(spec.key), row});
    }
    // Aligning takes all the rows together, so it waits until the loop has built them.
    QList<CoverTextValueSlider*> rows;
    for (const auto& entry : std::as_const(sliders_)) rows << entry.second;
    alignCoverSheetSliderLabels(rows);
    // Takes up the height left over in the fixed-height sheet, which keeps the rows together at
    // the top.
    column->addStretch(1);
}

// The match is exact and case-sensitive; an unknown key gives null, so callers must check the
// result.
CoverTextValueSlider* CoverFilterSheet::slider(const QString& key) const {
    for (const auto& [name, row] : sliders_) {
        if (name == key) return row;
    }
    return nullptr;
}

void showCoverGradientSheet(QWidget* anchor, const CoverMenuServices& services) {
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverSheetGradient"),
                       [owner, catalog = services.catalog](app::AppPanel& panel) {
                           return new CoverGradientGrid(
                               catalog,
                               [owner, &panel](const GradientPreset& preset) {
                                   // The edit comes before close(): preset refers to data held by
                                   // the clicked cell, which is part of the content of the panel
                                   // being closed.
                                   if (owner) owner->applyGradientPreset(preset);
                                   panel.close();
                               },
                               [owner, &panel](const QString& color) {
                                   if (owner) owner->applySolidColor(color);
                                   panel.close();
                               });
                       });
}

void showCoverPictureSheet(QWidget* anchor, const CoverMenuServices& services, bool background) {
    // With a needed service absent the chip does nothing, and no empty sheet opens.
    if (!pictureSheetReady(services)) return;
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverWorkGalleryTitle"), [services, owner, background](app::AppPanel&) {
        // The sheet stays open after a pick, so each further pick applies again.
        auto onPicked = [owner, background](const QString& reference, std::optional<QString> credit,
                                            std::optional<QString> creditUrl) {
            if (!owner) return;
            // The credit and its link are passed on for the background only; a layer receives just
            // the picture reference.
            if (background) {
                owner->applyBackgroundImage(reference, credit, creditUrl);
            } else {
                owner->updateLayerImage(reference);
            }
        };
        return new image_picker::SharedImagePickerSheet(
            {*services.photos, *services.images, *services.assets, *services.presets}, std::move(onPicked),
            services.persist, image_picker::ImagePickerController::kPreset);
    });
}

void showCoverLayerColorSheet(QWidget* anchor, const CoverMenuServices& services) {
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverPropertyColor"),
                       [owner, colors = services.colors](app::AppPanel& panel) {
                           // A colour is a single choice, so the panel closes once it is applied.
                           // The filter sheet is given no close call, which lets several sliders
                           // be moved in one visit.
                           return new CoverColorPicker(
                               [owner, &panel](const QString& color) {
                                   if (owner) owner->updateLayerColor(color);
                                   panel.close();
                               },
                               colors);
                       });
}

void showCoverFilterSheet(QWidget* anchor, const CoverMenuServices& services) {
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverSheetFilter"), [owner, colors = services.colors](app::AppPanel&) {
        // CoverFilterSheet takes the controller by reference and cannot be built without one, yet
        // the builder must return a widget, so a blank one stands in when the controller is gone.
        return owner ? static_cast<QWidget*>(new CoverFilterSheet(*owner, colors)) : new QWidget;
    });
}

// All parameters are taken by value because the coroutine outlives the call that starts it: its
// copies stay valid across the suspensions, where references to the caller's objects might not.
QCoro::Task<void> pickCoverMenuImage(QPointer<QWidget> menu, CoverMenuServices services, bool background) {
    if (services.files == nullptr) co_return;
    const QPointer<CoverDesignerController> owner(services.controller);
    try {
        QCoro::Task<std::optional<CoverPickedImage>> picking = pickCoverImage(*services.files);
        const std::optional<CoverPickedImage> picked = co_await picking;
        // No picture means there is nothing to apply, so it ends quietly without a message.
        if (!picked) co_return;
        std::optional<QString> path;
        if (services.persist) {
            QCoro::Task<std::optional<QString>> storing = services.persist(picked->bytes, picked->mediaType);
            path = co_await storing;
        }
        // The path is empty when there is no persist function and also when storing returned
        // nothing. Throwing sends both cases to the handler below, so they are logged and reported
        // like any other failure.
        if (!path) throw StateError(l10n::textOf(QStringLiteral("coverWorkReadImageBytesFailed")));
        // Checked only here, after the last suspension, since the controller may go away during
        // either wait. From this point on nothing suspends, so one check covers both branches.
        if (!owner) co_return;
        if (background) {
            owner->applyBackgroundImage(*path);
        } else {
            owner->updateLayerImage(*path);
        }
    } catch (...) {
        const ExceptionDescription failure = describeException(std::current_exception());
        qDebug().noquote() << "[CoverMenu] picture not used:" << failure.text;
        // The failure is logged in either case; the toast needs both a toast service and a menu
        // that still exists.
        if (!menu.isNull() && services.toast) {
            services.toast->showError(
                l10n::textOf(QStringLiteral("coverWorkPickImageFailed"), {{QStringLiteral("error"), failure.text}}));
        }
    }
}

// The controller must not be null, as it is dereferenced for the base class. Bases are initialised
// before members, so services is still intact there and is moved into services_ afterwards; the
// body must therefore read services_. The same holds for the two menus below.
CoverBackgroundMenu::CoverBackgroundMenu(CoverMenuServices services, QWidget* parent)
    : CoverMenuRow(
          *services.controller, [controller = services.controller] { return controller->backgroundHidden(); },
          [controller = services.controller] { controller->toggleBackgroundVisibility(); }, parent),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-background-menu"));
    QWidget* anchor = this;
    addChip(QStringLiteral("colors"), AppIconRole::wallpaper, QStringLiteral("editorColorGroup"),
            [anchor, services = services_] { showCoverGradientSheet(anchor, services); });
    addChip(QStringLiteral("picture"), AppIconRole::image, QStringLiteral("coverPropertyPicture"),
            [anchor, services = services_] { showCoverPictureSheet(anchor, services, true); });
    // True sends the user's own picture to the background, as the chip above does for the built-in
    // ones.
    addOwnPictureChip(*this, services_, true);
}

CoverBannerMenu::CoverBannerMenu(CoverMenuServices services, QWidget* parent)
    : CoverMenuRow(*services.controller, selectedHidden(services.controller), toggleSelected(services.controller),
                   parent),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-banner-menu"));
    QWidget* anchor = this;
    addChip(QStringLiteral("gallery"), AppIconRole::image, QStringLiteral("coverSheetGallery"),
            [anchor, services = services_] { showCoverPictureSheet(anchor, services, false); });
    addOwnPictureChip(*this, services_, false);
    // False because the gallery chip above already opens the same picture sheet, and a picture
    // chip would repeat it.
    addPictureColorFilterChips(*this, services_, false);
}

CoverBgItemMenu::CoverBgItemMenu(CoverMenuServices services, QWidget* parent)
    : CoverMenuRow(*services.controller, selectedHidden(services.controller), toggleSelected(services.controller),
                   parent),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-bg-item-menu"));
    // Read once, while the menu is built: the chips do not change when another layer is selected
    // later, so a new selection needs a new menu.
    const std::optional<CoverDesignerLayerEntry> selected = services_.controller->selectedLayer();
    // With nothing selected the menu is built as for a node, which leaves the colour and filter
    // chips.
    const CoverDesignerLayerKind kind = selected ? selected->kind : CoverDesignerLayerKind::node;
    if (kind == CoverDesignerLayerKind::text) {
        addCoverTextMenuChips(*this, services_);
    } else {
        // Only an image layer gets the picture chip in front of those for colour and filter.
        addPictureColorFilterChips(*this, services_, kind == CoverDesignerLayerKind::image);
    }
}

}  // namespace quillory::cover

#include "moc_cover_layer_menus.cpp"
