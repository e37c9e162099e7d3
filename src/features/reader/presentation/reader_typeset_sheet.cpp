/*
 * Builds the typesetting controls around a working style held by a ReaderStyleController, and lets
 * refresh() bring every control back in line with it. A change goes to the controller first, then
 * to refresh(), and last to the matching action of the page. Fonts take a longer path: the options
 * are loaded from the font service, shown as a swiper, and a tapped font without a preset is
 * loaded before it reaches the style. Both waits run in static coroutines that hold the sheet by
 * QPointer, because it can be destroyed before they resume.
 */
#include "features/reader/presentation/reader_typeset_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/cover_font_service.h"
#include "features/reader/application/reader_style_controller.h"
#include "features/reader/presentation/reader_setting_slider.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/shared_panel_compact_segment_picker.h"
#include "shared/panels/shared_panel_quick_stepper.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {
namespace {

const QString kTypesetTag = QStringLiteral("[ReaderTypeset] ");
constexpr int kTypesetIconSide = 18;
// The chooser's row, kept while the options load so the sheet does not jump.
constexpr int kTypesetChooserHeight = 76;
// Each value pairs by position with an icon given to its picker in the constructor. refresh()
// finds the selected index by exact comparison, so 1.6 gives 1, while a stored 1.7 gives -1.
const QList<double> kTypesetLineHeights{1.4, 1.6, 1.8};
const QList<double> kTypesetParagraphSpacings{1.0, 1.5, 2.0};

QIcon typesetIcon(appearance::AppIconRole role, const QColor& colour) {
    return appearance::AppIcon::icon(role, colour, kTypesetIconSide);
}

// Rounds the text only. A size of 16.5 reads "17" but stays 16.5 in the style, and one step up
// makes it 17.5, shown as "18".
QString typesetFontSizeText(double size) { return QString::number(std::lround(size)); }

// Lets selectFont, which is a plain function and no coroutine, return a finished task on the paths
// that have nothing to load.
QCoro::Task<void> typesetNothingToWait() { co_return; }

// Filled by position, so the order here must follow the fields of SharedFontSwiperOption. A
// preview the option lacks becomes an empty string.
appearance::SharedFontSwiperOption typesetSwiperOption(const ReaderQuickFontOption& option) {
    return {option.id,
            option.label,
            option.family,
            option.isSystem,
            option.previewSvg.value_or(QString()),
            option.previewSvgZh.value_or(QString()),
            option.previewSvgEn.value_or(QString())};
}

}  // namespace

// The controller is made in the initialiser list because the body already reads the style through
// it, for the selected font and for the first values of the controls. The controls come next, and
// the font load starts only when the layout it adds the swiper to is in place.
ReaderTypesetSheet::ReaderTypesetSheet(cover::CoverFontService& fonts, appearance::SharedFontCardContext cardContext,
                                       const controls::SharedPanelColors& colors, const ReaderStyleState& style,
                                       ReaderTypesetSheetLook look, ReaderTypesetActions actions, QWidget* parent)
    : QWidget(parent),
      fonts_(fonts),
      cardContext_(std::move(cardContext)),
      colors_(colors),
      look_(std::move(look)),
      actions_(std::move(actions)),
      controller_(new ReaderStyleController(style, this)) {
    const QString prefix = look_.objectPrefix;
    setObjectName(prefix + QStringLiteral("-sheet"));
    selectedFontId_ = fontIdOfFamily();

    auto* fontBlock = new QWidget;
    fontBlock->setObjectName(prefix + QStringLiteral("-fonts"));
    fontBlock->setMinimumHeight(kTypesetChooserHeight);
    fontBlock->setStyleSheet(readerSheetScrollStyle(colors_));
    fontSection_ = new QVBoxLayout(fontBlock);
    fontSection_->setContentsMargins(0, 0, 0, 0);

    panels::SharedPanelQuickStepperParams stepper;
    stepper.label = look_.fontSizeLabel;
    // The constructor's parameter is also called style and hides the method, so the working copy
    // has to be reached through this->.
    stepper.valueText = typesetFontSizeText(this->style().fontSize);
    stepper.onDecrease = [this] { adjustFontSize(-1); };
    stepper.onIncrease = [this] { adjustFontSize(1); };
    stepper.colors = colors_;
    stepper.decreaseIcon = typesetIcon(appearance::AppIconRole::remove, colors_.text);
    stepper.increaseIcon = typesetIcon(appearance::AppIconRole::add, colors_.text);
    stepper_ = new panels::SharedPanelQuickStepper(std::move(stepper));
    stepper_->setObjectName(prefix + QStringLiteral("-size"));

    // Frames a picker with the stepper's own radius and opacities, so a change to those constants
    // alters the pickers and the stepper together.
    const auto pickerBox = [this](panels::SharedPanelCompactSegmentPicker* picker) {
        auto* box = new panels::PanelBox(
            panels::SharedPanelQuickStepper::kRadius,
            appearance::withAlpha(colors_.surface, panels::SharedPanelQuickStepper::kFillOpacity),
            appearance::withAlpha(colors_.outline, panels::SharedPanelQuickStepper::kBorderOpacity));
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(12, 10, 10, 10);
        inside->addWidget(picker);
        return box;
    };
    using appearance::AppIconRole;
    const QColor icon = colors_.text;
    lineHeight_ = panels::SharedPanelCompactSegmentPicker::create<double>(
        typesetIcon(AppIconRole::lineSpacing, colors_.mutedText), colors_, kTypesetLineHeights,
        this->style().lineHeight,
        {typesetIcon(AppIconRole::densitySmall, icon), typesetIcon(AppIconRole::densityMedium, icon),
         typesetIcon(AppIconRole::densityLarge, icon)},
        [this](const double& value) {
            // The working copy moves before the page is told, so an action that reads style()
            // meets the updated controller. The action is given the chosen value itself, not one
            // read back from the controller.
            controller_->updateLineHeight(value);
            refresh();
            if (actions_.lineHeight) actions_.lineHeight(value);
        });
    lineHeight_->setObjectName(prefix + QStringLiteral("-line-height"));
    paragraphSpacing_ = panels::SharedPanelCompactSegmentPicker::create<double>(
        typesetIcon(AppIconRole::paragraph, colors_.mutedText), colors_, kTypesetParagraphSpacings,
        this->style().paragraphSpacing,
        {typesetIcon(AppIconRole::shortText, icon), typesetIcon(AppIconRole::subject, icon),
         typesetIcon(AppIconRole::title, icon)},
        [this](const double& value) {
            controller_->updateParagraphSpacing(value);
            refresh();
            if (actions_.paragraphSpacing) actions_.paragraphSpacing(value);
        });
    paragraphSpacing_->setObjectName(prefix + QStringLiteral("-paragraph-spacing"));
    auto* pickers = new QWidget;
    auto* pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(12);
    pickerRow->addWidget(pickerBox(lineHeight_), 1);
    pickerRow->addWidget(pickerBox(paragraphSpacing_), 1);

    // The order of this list is the order of the parts in the sheet: title, fonts, optional gap,
    // size, pickers.
    QList<QWidget*> parts{new panels::SharedPanelSectionTitle(look_.fontTitle, colors_), fontBlock};
    // With a gap of zero no widget is added at all, since even an empty part could bring the
    // stack's spacing with it.
    if (look_.gapAfterFonts > 0) {
        auto* gap = new QWidget;
        gap->setFixedHeight(look_.gapAfterFonts);
        parts.append(gap);
    }
    parts << stepper_ << pickers;
    panels::SharedPanelSheetBodyOptions bodyOptions;
    bodyOptions.extraBottomSpace = look_.extraBottomSpace;
    auto* body = new panels::SharedPanelSheetBody(parts, bodyOptions, this);
    body->stack()->setSpacing(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(body);

    // Whichever control made the change, listeners get the whole style and need not know which
    // field moved.
    connect(controller_, &ReaderStyleController::changed, this, [this] { Q_EMIT styleChanged(controller_->state()); });
    // Last: a service that is already initialised shows its fonts right here.
    spawnLogged(loadFontOptions(QPointer<ReaderTypesetSheet>(this), &fonts_), kTypesetTag);
}

// Hides QWidget::style(), so in this class a plain style() means the reading style; the widget's
// QStyle needs the qualified name.
const ReaderStyleState& ReaderTypesetSheet::style() const { return controller_->state(); }

// Turns the stored family into a font id: no family, or only blanks, gives the system default, a
// family the service knows by code gives that font's id, and anything else is returned unchanged
// as its own id. The constructor calls this before it asks the service to initialise, so the last
// case can also be a font that is found later; resolveSelectedFontId() makes up for that.
QString ReaderTypesetSheet::fontIdOfFamily() const {
    const QString family = text::trimmed(style().customFontFamily.value_or(QString()));
    if (family.isEmpty()) return QString::fromUtf16(appearance::kSystemDefaultFontId);
    const std::optional<cover::CoverFontItem> font = fonts_.getFontByCode(family);
    return font ? font->id : family;
}

// Static, so nothing after the wait can touch the sheet except through the checked pointer. A
// failed initialisation is logged and falls through: the options are then built from whatever
// fonts() returns, and the sheet is marked ready in either case.
QCoro::Task<void> ReaderTypesetSheet::loadFontOptions(QPointer<ReaderTypesetSheet> sheet,
                                                      cover::CoverFontService* fonts) {
    try {
        QCoro::Task<void> initializing = fonts->initialize();
        co_await initializing;
    } catch (...) {
        // The chooser stays empty; the reason goes to the console.
        qDebug().noquote().nospace() << kTypesetTag << "fonts not listed: "
                                     << describeException(std::current_exception()).text;
    }
    if (sheet.isNull()) co_return;
    sheet->showFontOptions(readerQuickFontOptions(fonts->fonts()));
}

// The options are stored before the swiper is built, because resolveSelectedFontId() searches them
// for the card to mark. The swiper is a child of the font block, so its callback cannot outlive
// the sheet it captures.
void ReaderTypesetSheet::showFontOptions(QList<ReaderQuickFontOption> options) {
    options_ = std::move(options);
    optionsReady_ = true;
    QList<appearance::SharedFontSwiperOption> cards;
    for (const ReaderQuickFontOption& option : std::as_const(options_)) cards.append(typesetSwiperOption(option));
    swiper_ = new appearance::SharedFontSwiper(
        cardContext_, cards, resolveSelectedFontId(), loadingFontId_, colors_,
        [this](const appearance::SharedFontSwiperOption& chosen) { spawnLogged(selectFont(chosen.id), kTypesetTag); },
        fontSection_->parentWidget());
    swiper_->setObjectName(look_.objectPrefix + QStringLiteral("-font-swiper"));
    fontSection_->addWidget(swiper_);
    // Widgets added to a sheet that is already shown stay hidden until told.
    swiper_->show();
}

// Tries the remembered id first, then matches the style's family against each option's family or
// id. If the remembered id is only a family name, say "Foo", and an option has id "f1" and family
// "Foo", the result is "f1". The match is not written back, so selectedFontId() may differ from
// the marked card.
QString ReaderTypesetSheet::resolveSelectedFontId() const {
    const auto hasId = [this](const QString& id) {
        return std::any_of(options_.cbegin(), options_.cend(),
                           [&id](const ReaderQuickFontOption& option) { return option.id == id; });
    };
    if (hasId(selectedFontId_)) return selectedFontId_;
    const QString family = text::trimmed(style().customFontFamily.value_or(QString()));
    if (family.isEmpty()) return QString::fromUtf16(appearance::kSystemDefaultFontId);
    for (const ReaderQuickFontOption& option : options_) {
        if (option.family == family || option.id == family) return option.id;
    }
    return fontIdOfFamily();
}

// At 32 a step up gives 33, which is clamped to 32 and still reported. A stored 40 drops straight
// to 32 on a step down, as 39 is above the limit too. The look's smallest size must not exceed 32,
// because std::clamp needs its bounds in order.
void ReaderTypesetSheet::adjustFontSize(int delta) {
    const double size = std::clamp(style().fontSize + delta, look_.minFontSize, kReaderTypesetMaxFontSize);
    controller_->updateFontSize(size);
    refresh();
    if (actions_.fontSize) actions_.fontSize(size);
}

// Runs up to the start of a load within the call itself. An id that matches no option, as before
// the options have arrived, changes nothing.
QCoro::Task<void> ReaderTypesetSheet::selectFont(QString optionId) {
    const auto found = std::find_if(options_.cbegin(), options_.cend(),
                                    [&optionId](const ReaderQuickFontOption& option) { return option.id == optionId; });
    if (found == options_.cend()) return typesetNothingToWait();
    // A copy, so that nothing below depends on the iterator into options_ and a load can carry the
    // option past the end of this call.
    const ReaderQuickFontOption option = *found;
    if (option.preset) {
        // Set before refresh(), which marks the card from this id. Resetting the loading id only
        // removes the mark; it does not cancel a load under way.
        selectedFontId_ = option.id;
        loadingFontId_.reset();
        controller_->updateFontFamily(*option.preset);
        refresh();
        // The custom family would win over the preset, so it goes first.
        if (actions_.customFont) actions_.customFont(std::nullopt);
        if (actions_.fontPreset) actions_.fontPreset(*option.preset);
        return typesetNothingToWait();
    }
    // Marked before the load begins, because QCoro tasks start at once and may finish within this
    // call; a mark set afterwards would then remain. The selected id stays as it is, so the
    // previous font keeps its selection meanwhile.
    loadingFontId_ = option.id;
    refresh();
    return loadAndApplyFont(QPointer<ReaderTypesetSheet>(this), &fonts_, option);
}

QCoro::Task<void> ReaderTypesetSheet::loadAndApplyFont(QPointer<ReaderTypesetSheet> sheet,
                                                       cover::CoverFontService* fonts, ReaderQuickFontOption option) {
    QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamily(option.id);
    const std::optional<QString> family = co_await loading;
    // The sheet may have closed while the font loaded.
    if (sheet.isNull()) co_return;
    // A later tap owns the loading mark; this load only clears its own.
    if (sheet->loadingFontId_ == option.id) sheet->loadingFontId_.reset();
    // No family means the load failed. The refresh is still needed to take the loading mark off
    // the card.
    if (!family) {
        sheet->refresh();
        co_return;
    }
    // Applied whether or not the mark was this load's. If A is tapped and then B, and A ends
    // first, A is set while B keeps its mark, until B ends and replaces it.
    sheet->selectedFontId_ = option.id;
    sheet->controller_->updateCustomFontFamily(family);
    sheet->refresh();
    if (sheet->actions_.customFont) sheet->actions_.customFont(family);
}

// Reads everything from the working copy, so callers change the state first. The swiper may not
// exist yet; when it is created it gets the current selection directly.
void ReaderTypesetSheet::refresh() {
    const ReaderStyleState& current = style();
    stepper_->setValueText(typesetFontSizeText(current.fontSize));
    lineHeight_->setSelectedIndex(int(kTypesetLineHeights.indexOf(current.lineHeight)));
    paragraphSpacing_->setSelectedIndex(int(kTypesetParagraphSpacings.indexOf(current.paragraphSpacing)));
    if (swiper_ != nullptr) swiper_->setSelection(resolveSelectedFontId(), loadingFontId_);
}

}  // namespace quillory::reader

#include "moc_reader_typeset_sheet.cpp"
