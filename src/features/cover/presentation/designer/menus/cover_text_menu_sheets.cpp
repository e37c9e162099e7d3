/*
 * Builds the sheets that edit a text layer's style, and the menu whose chips open them. Each sheet
 * reads its starting values from the controller as JSON, substituting defaults where a value is
 * absent, and sends edits back as controller operations. The size and effects sheets also listen
 * to the controller's changed signal and read the style again, so an edit made in the sheet
 * returns to it by that path. Sheet callbacks hold the controller through a QPointer, because it
 * can be destroyed while a sheet is open.
 */
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"

#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/presentation/designer/menus/cover_color_picker.h"
#include "features/cover/presentation/designer/menus/cover_font_swiper_sheet.h"
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/panels/panel_segmented_control.h"
#include "shell/app_panel.h"
#include "shell/app_surface.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillory::cover {
namespace {

using appearance::AppIconRole;

// One slider of the size sheet as data: the style key it reads, its label, the value used when the
// layer has no number there, its limits, and the controller operation that a move calls.
struct SizeRowSpec {
    const char* key;
    const char* labelKey;
    double fallback;
    double minimum;
    double maximum;
    int divisions;
    int decimals;
    void (CoverDesignerController::*operation)(double);
};

// The order here is the order on the sheet. Range divided by divisions gives the spacing of the
// stops: (72 - 12) / 30 = 2 for the font size, (3 - 1) / 20 = 0.1 for the line height and (20 + 5)
// / 25 = 1 for the letter spacing. Change a limit and its divisions together to keep round stops.
constexpr std::array<SizeRowSpec, 4> kSizeRows = {{
    {"fontSize", "editorFontSize", 24, 12, 72, 30, 0, &CoverDesignerController::updateFontSize},
    {"lineHeight", "editorLineHeight", 1.2, 1, 3, 20, 1, &CoverDesignerController::updateLineHeight},
    {"letterSpacing", "editorLetterSpacing", 0, -5, 20, 25, 0, &CoverDesignerController::updateLetterSpacing},
    {"opacity", "coverPropertyOpacity", 1, 0, 1, 20, 0, &CoverDesignerController::updateOpacity},
}};

// One on/off button of the size sheet. The key is used both to read the style and to find the
// button again through toggle().
struct ToggleSpec {
    const char* key;
    AppIconRole icon;
    void (CoverDesignerController::*operation)(bool);
};

constexpr std::array<ToggleSpec, 3> kToggles = {{
    {"bold", AppIconRole::bold, &CoverDesignerController::updateBold},
    {"italic", AppIconRole::italic, &CoverDesignerController::updateItalic},
    {"upper", AppIconRole::textFields, &CoverDesignerController::updateUppercase},
}};

// Numbers only from JSON numbers; anything else is absent.
std::optional<double> realOf(const json::Json& value) {
    // Integers count as numbers too and become doubles, so 24 reads as 24.0, while the string "24"
    // reads as absent.
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

// The type is tested before the value is taken, so a null, a 1 or the string "true" all read as
// off instead of failing.
bool trueOf(const json::Json& value) { return value.is_boolean() && value.get<bool>(); }

json::Json valueOf(const CoverDesignerController& controller, const char* key) {
    return controller.getTextStyleValue(QString::fromLatin1(key));
}

// Anything but a string reads as "left", so a layer without an alignment shows the first segment.
QString alignmentOf(const CoverDesignerController& controller) {
    const json::Json align = valueOf(controller, "textAlign");
    return align.is_string() ? json::toQString(align.get<std::string>()) : QStringLiteral("left");
}

}  // namespace

// The position in this list is the segment index, so it must keep the order of the icons given to
// the segmented control. A name that is not listed has the index -1.
const QStringList CoverTextSizeSheet::kAlignments = {QStringLiteral("left"), QStringLiteral("center"),
                                                     QStringLiteral("right")};

CoverTextSizeSheet::CoverTextSizeSheet(CoverDesignerController& controller, const controls::SharedPanelColors& colors,
                                       QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("cover-size-sheet"));
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QPointer<CoverDesignerController> owner(&controller);
    for (const SizeRowSpec& spec : kSizeRows) {
        // An absent or non-numeric value takes the fallback first, then the limits apply: a stored
        // size of 96 starts the slider at 72, and a missing line height starts at 1.2. Only the
        // slider's start is clamped; the layer is not written here.
        const double start =
            std::clamp(realOf(valueOf(controller, spec.key)).value_or(spec.fallback), spec.minimum, spec.maximum);
        auto* row = coverSheetSlider(
            controller, QString::fromLatin1(spec.labelKey), start, spec.minimum, spec.maximum, spec.divisions,
            spec.decimals,
            [owner, operation = spec.operation](double value) {
                // QPointer has no ->* operator, so the raw pointer is taken to call through the
                // member pointer, after the check that the controller still exists.
                if (owner) (owner.data()->*operation)(value);
            },
            colors, this);
        row->setObjectName(QStringLiteral("cover-size-slider-") + QString::fromLatin1(spec.key));
        column->addWidget(row);
        sliders_.append({QString::fromLatin1(spec.key), row});
    }
    // The labels can share a width only once all the rows exist, so this comes after the loop.
    QList<CoverTextValueSlider*> rows;
    for (const auto& entry : std::as_const(sliders_)) rows << entry.second;
    alignCoverSheetSliderLabels(rows);
    column->addWidget(coverSheetDivider(colors, this));

    auto* letterRow = new QHBoxLayout;
    letterRow->setSpacing(8);
    alignment_ = new panels::PanelSegmentedControl(
        colors,
        {appearance::AppIcon::icon(AppIconRole::alignLeft), appearance::AppIcon::icon(AppIconRole::alignCenter),
         appearance::AppIcon::icon(AppIconRole::alignRight)},
        int(kAlignments.indexOf(alignmentOf(controller))),
        [owner](int index) {
            if (owner) owner->updateTextAlign(kAlignments.at(index));
        },
        this);
    alignment_->setObjectName(QStringLiteral("cover-size-alignment"));
    letterRow->addWidget(alignment_);
    for (const ToggleSpec& spec : kToggles) {
        const QString key = QString::fromLatin1(spec.key);
        // A stretch before each toggle and one after the last share out the free space evenly:
        // three toggles, four equal gaps.
        letterRow->addStretch(1);
        auto* toggle = new CoverBiuToggle(
            spec.icon, trueOf(valueOf(controller, spec.key)),
            [this, owner, operation = spec.operation, key] {
                if (!owner) return;
                (owner.data()->*operation)(!this->toggle(key)->isOn());
            },
            this);
        toggle->setObjectName(QStringLiteral("cover-size-toggle-") + key);
        letterRow->addWidget(toggle);
        toggles_.append({key, toggle});
    }
    letterRow->addStretch(1);
    column->addLayout(letterRow);
    column->addStretch(1);
    // Connected last, when the alignment control and the toggles that showLayer touches are in
    // place.
    connect(&controller, &CoverDesignerController::changed, this, &CoverTextSizeSheet::showLayer);
}

// Returns null for a key without a row, so callers must check before using the result.
CoverTextValueSlider* CoverTextSizeSheet::slider(const QString& key) const {
    for (const auto& [name, row] : sliders_) {
        if (name == key) return row;
    }
    return nullptr;
}

CoverBiuToggle* CoverTextSizeSheet::toggle(const QString& key) const {
    for (const auto& [name, toggle] : toggles_) {
        if (name == key) return toggle;
    }
    return nullptr;
}

// Brings the segments and toggles in line with the layer after any change, including edits made
// outside this sheet. The sliders are not written here: they keep their starting value or the
// place the user moved them to.
void CoverTextSizeSheet::showLayer() {
    alignment_->setSelectedIndex(int(kAlignments.indexOf(alignmentOf(controller_))));
    for (const auto& [key, toggle] : toggles_) toggle->setOn(trueOf(controller_.getTextStyleValue(key)));
}

// Seven keys are always present and sixteen only when the layer has a usable value. A layer with
// nothing stored gives font size 28, fill #FFFFFF, three toggles at false, alignment "center" and
// opacity 1, and no other key. These defaults belong to the effects sheet; the size sheet falls
// back to 24 and "left".
json::Json coverTextStyleStudioStyle(const CoverDesignerController& controller) {
    json::Json style = json::Json::object();
    const auto stored = [&controller](const char* key) { return valueOf(controller, key); };
    style["fontSize"] = realOf(stored("fontSize")).value_or(28.0);
    if (const json::Json family = stored("fontFamily"); !family.is_null()) style["fontFamily"] = family;
    const json::Json fill = stored("fill");
    style["fill"] = fill.is_null() ? json::Json("#FFFFFF") : fill;
    for (const char* key : {"lineHeight", "letterSpacing"}) {
        // Without a number the key is left out rather than given a default, so the reader of the
        // style can tell it was not set.
        if (const std::optional<double> number = realOf(stored(key))) style[key] = *number;
    }
    for (const char* key : {"bold", "italic", "upper"}) style[key] = trueOf(stored(key));
    const json::Json align = stored("textAlign");
    style["textAlign"] = align.is_null() ? json::Json("center") : align;
    style["opacity"] = realOf(stored("opacity")).value_or(1.0);
    // These are copied as stored, whatever their JSON type; only null leaves the key out.
    for (const char* key : {"layoutPreset", "effectPreset", "shapePreset", "strokeColor", "gradientStartColor",
                            "gradientEndColor", "shadowColor", "labelBackgroundColor", "waveAmplitude", "waveCycles",
                            "arcDegrees", "effectStrength", "shapeStrength"}) {
        if (const json::Json value = stored(key); !value.is_null()) style[key] = value;
    }
    return style;
}

void showCoverFontSheet(QWidget* anchor, const CoverMenuServices& services) {
    if (services.fonts == nullptr || services.controller == nullptr) return;
    const json::Json stored = services.controller->getTextStyleValue(QStringLiteral("fontFamily"));
    const QString code = stored.is_string() ? json::toQString(stored.get<std::string>()) : QString();
    // The stored code is looked up in the font service, so a code it doesn't know opens the sheet
    // with no font marked as current.
    const std::optional<CoverFontItem> font = services.fonts->getFontByCode(code);
    const std::optional<QString> current = font ? std::optional<QString>(font->code) : std::nullopt;
    const QPointer<CoverDesignerController> owner(services.controller);
    // The services are captured by copy because the content is built by the sheet, not by this
    // call. The font service itself is still a plain pointer and must outlive the sheet.
    openCoverMenuSheet(anchor, QStringLiteral("coverSheetFont"), [services, current, owner](app::AppPanel& panel) {
        return new CoverFontSwiperSheet(
            *services.fonts, services.fontCards, current,
            [owner, &panel](const CoverFontItem& chosen) {
                // The swiper loaded the font already, so the controller's own load answers at once.
                if (owner) owner->updateFontFamily(chosen.code);
                // The panel is captured by reference, so this callback may run only while the
                // panel exists. The font is applied before closing, as closing can end the life of
                // the content that holds this lambda.
                panel.close();
            },
            services.colors);
    });
}

void showCoverSizeSheet(QWidget* anchor, const CoverMenuServices& services) {
    if (services.controller == nullptr) return;
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverSheetSize"), [owner, colors = services.colors](app::AppPanel&) {
        // The controller is checked again when the content is built. If it has gone, the sheet
        // gets an empty widget, never a null one.
        return owner ? static_cast<QWidget*>(new CoverTextSizeSheet(*owner, colors)) : new QWidget;
    });
}

// Has no early return for a missing controller: the picker still opens, and choosing a colour then
// only closes the sheet.
void showCoverTextColorPicker(QWidget* anchor, const CoverMenuServices& services) {
    const QPointer<CoverDesignerController> owner(services.controller);
    openCoverMenuSheet(anchor, QStringLiteral("coverSheetTextColor"),
                       [owner, colors = services.colors](app::AppPanel& panel) {
                           return new CoverColorPicker(
                               [owner, &panel](const QString& color) {
                                   if (owner) owner->updateTextColor(color);
                                   panel.close();
                               },
                               colors);
                       });
}

// May be called with an empty pointer, which gives a blank widget. Otherwise the sheet's edits go
// out through the controller's four callbacks, and each resulting change comes back as a rebuild
// with fresh text and style.
QWidget* buildCoverTextStyleStudioSheet(QPointer<CoverDesignerController> owner, double usableHeight,
                                        const controls::SharedPanelColors& colors) {
    if (!owner) return new QWidget;
    // Dereferences owner without a check, so both uses below come after one. Only an absent text
    // takes the demo title; a text that is present but empty stays empty.
    const auto sampleText = [owner] {
        const std::optional<QString> text = owner->selectedText();
        return text ? *text : l10n::textOf(QStringLiteral("textEffectDemoDefaultTitle"));
    };
    auto* sheet = new CoverTextStyleSheet(sampleText(), coverTextStyleStudioStyle(*owner),
                                          {owner->textLayoutPresetCallback(), owner->textEffectPresetCallback(),
                                           owner->textShapePresetCallback(), owner->textStyleValueCallback()},
                                          usableHeight, colors);
    // Makes a drag on each of these rows one gesture of the controller. A key for which the sheet
    // has no row gives null and is skipped.
    for (const char* key : {"effectStrength", "shapeStrength", "arcDegrees", "waveCycles"}) {
        if (CoverTextValueSlider* row = sheet->slider(QString::fromLatin1(key))) {
            bindCoverSliderGesture(row->slider(), *owner);
        }
    }
    // The sheet is the receiver, so the connection ends with it and the plain sheet pointer
    // captured here can't be used after its destruction.
    QObject::connect(owner.data(), &CoverDesignerController::changed, sheet, [sheet, owner, sampleText] {
        if (owner) sheet->rebuild(sampleText(), coverTextStyleStudioStyle(*owner));
    });
    return sheet;
}

void showCoverTextStyleStudioSheet(QWidget* anchor, const CoverMenuServices& services) {
    if (services.controller == nullptr) return;
    const QPointer<CoverDesignerController> owner(services.controller);
    // Measured from the anchor before the sheet opens and passed on by value, so a later change of
    // the screen height doesn't reach an open sheet.
    const double usableHeight = app::AppSurfaceContext::of(anchor).screenSize().height();
    openCoverMenuSheet(anchor, QStringLiteral("coverWorkEffectsAction"),
                       [owner, usableHeight, colors = services.colors](app::AppPanel&) {
                           return buildCoverTextStyleStudioSheet(owner, usableHeight, colors);
                       });
}

void addCoverTextMenuChips(CoverMenuRow& row, const CoverMenuServices& services) {
    // The row is the anchor for every sheet. Holding it as a plain pointer works because the chips
    // that own these lambdas are children of the row and go with it. Each lambda has its own copy
    // of the services, so a later change to the caller's struct has no effect on the chips.
    QWidget* anchor = &row;
    row.addChip(QStringLiteral("font"), AppIconRole::fontDownload, QStringLiteral("coverPropertyFont"),
                [anchor, services] { showCoverFontSheet(anchor, services); });
    row.addChip(QStringLiteral("size"), AppIconRole::title, QStringLiteral("coverPropertyFontSize"),
                [anchor, services] { showCoverSizeSheet(anchor, services); });
    row.addChip(QStringLiteral("color"), AppIconRole::palette, QStringLiteral("coverPropertyColor"),
                [anchor, services] { showCoverTextColorPicker(anchor, services); });
    row.addChip(QStringLiteral("effects"), AppIconRole::autoAwesome, QStringLiteral("coverWorkEffectsAction"),
                [anchor, services] { showCoverTextStyleStudioSheet(anchor, services); });
}

// The base class is built before services_, so the controller is read from the parameter while it
// is still intact, and the move comes after. The controller must not be null here, since it is
// dereferenced at once, and it must outlive the menu, whose callbacks keep it as a plain pointer.
CoverTextMenu::CoverTextMenu(CoverMenuServices services, QWidget* parent)
    : CoverMenuRow(
          *services.controller, [controller = services.controller] { return controller->selectedHidden(); },
          [controller = services.controller] { controller->toggleSelectedVisibility(); }, parent),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-text-menu"));
    // Uses the member, because the parameter has been moved from by now.
    addCoverTextMenuChips(*this, services_);
}

}  // namespace quillory::cover

#include "moc_cover_text_menu_sheets.cpp"
