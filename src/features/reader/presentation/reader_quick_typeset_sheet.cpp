#include "features/reader/presentation/reader_quick_typeset_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/cover/application/cover_font_service.h"
#include "features/reader/domain/reader_copy.h"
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

const QString kQuickTag = QStringLiteral("[ReaderQuickTypeset] ");
constexpr int kQuickIconSide = 18;
// The chooser's row, kept while the options load so the sheet does not jump.
constexpr int kQuickChooserHeight = 76;
const QList<double> kQuickLineHeights{1.4, 1.6, 1.8};
const QList<double> kQuickParagraphSpacings{1.0, 1.5, 2.0};

QIcon quickIcon(appearance::AppIconRole role, const QColor& colour) {
    return appearance::AppIcon::icon(role, colour, kQuickIconSide);
}

QString quickFontSizeText(double size) { return QString::number(std::lround(size)); }

QCoro::Task<void> quickNothingToWait() { co_return; }

appearance::SharedFontSwiperOption swiperOption(const ReaderQuickFontOption& option) {
    return {option.id,
            option.label,
            option.family,
            option.isSystem,
            option.previewSvg.value_or(QString()),
            option.previewSvgZh.value_or(QString()),
            option.previewSvgEn.value_or(QString())};
}

}  // namespace

ReaderQuickTypesetSheet::ReaderQuickTypesetSheet(cover::CoverFontService& fonts,
                                                 appearance::SharedFontCardContext cardContext,
                                                 const controls::SharedPanelColors& colors,
                                                 const ReaderStyleState& style, ReaderQuickTypesetActions actions,
                                                 QWidget* parent)
    : QWidget(parent),
      fonts_(fonts),
      cardContext_(std::move(cardContext)),
      colors_(colors),
      actions_(std::move(actions)),
      customFamily_(style.customFontFamily),
      fontSize_(style.fontSize),
      lineHeight_(style.lineHeight),
      paragraphSpacing_(style.paragraphSpacing) {
    setObjectName(QStringLiteral("reader-quick-typeset-sheet"));
    const QString family = text::trimmed(customFamily_.value_or(QString()));
    if (family.isEmpty()) {
        selectedFontId_ = QString::fromUtf16(appearance::kSystemDefaultFontId);
    } else {
        const std::optional<cover::CoverFontItem> font = fonts_.getFontByCode(family);
        selectedFontId_ = font ? font->id : family;
    }

    auto* fontBlock = new QWidget;
    fontBlock->setObjectName(QStringLiteral("reader-quick-typeset-fonts"));
    fontBlock->setMinimumHeight(kQuickChooserHeight);
    fontBlock->setStyleSheet(readerSheetScrollStyle(colors_));
    fontSection_ = new QVBoxLayout(fontBlock);
    fontSection_->setContentsMargins(0, 0, 0, 0);

    panels::SharedPanelQuickStepperParams stepper;
    stepper.label = ReaderCopy::fontSize();
    stepper.valueText = quickFontSizeText(fontSize_);
    stepper.onDecrease = [this] { adjustFontSize(-1); };
    stepper.onIncrease = [this] { adjustFontSize(1); };
    stepper.colors = colors_;
    stepper.decreaseIcon = quickIcon(appearance::AppIconRole::remove, colors_.text);
    stepper.increaseIcon = quickIcon(appearance::AppIconRole::add, colors_.text);
    stepper_ = new panels::SharedPanelQuickStepper(std::move(stepper));
    stepper_->setObjectName(QStringLiteral("reader-quick-typeset-size"));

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
    lineHeightPicker_ = panels::SharedPanelCompactSegmentPicker::create<double>(
        quickIcon(AppIconRole::lineSpacing, colors_.mutedText), colors_, kQuickLineHeights, lineHeight_,
        {quickIcon(AppIconRole::densitySmall, icon), quickIcon(AppIconRole::densityMedium, icon),
         quickIcon(AppIconRole::densityLarge, icon)},
        [this](const double& value) {
            lineHeight_ = value;
            refresh();
            if (actions_.lineHeight) actions_.lineHeight(value);
        });
    lineHeightPicker_->setObjectName(QStringLiteral("reader-quick-typeset-line-height"));
    spacingPicker_ = panels::SharedPanelCompactSegmentPicker::create<double>(
        quickIcon(AppIconRole::paragraph, colors_.mutedText), colors_, kQuickParagraphSpacings, paragraphSpacing_,
        {quickIcon(AppIconRole::shortText, icon), quickIcon(AppIconRole::subject, icon),
         quickIcon(AppIconRole::title, icon)},
        [this](const double& value) {
            paragraphSpacing_ = value;
            refresh();
            if (actions_.paragraphSpacing) actions_.paragraphSpacing(value);
        });
    spacingPicker_->setObjectName(QStringLiteral("reader-quick-typeset-paragraph-spacing"));
    auto* pickers = new QWidget;
    auto* pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(12);
    pickerRow->addWidget(pickerBox(lineHeightPicker_), 1);
    pickerRow->addWidget(pickerBox(spacingPicker_), 1);

    panels::SharedPanelSheetBodyOptions bodyOptions;
    bodyOptions.extraBottomSpace = 20;
    auto* body = new panels::SharedPanelSheetBody(
        {new panels::SharedPanelSectionTitle(ReaderCopy::fontFamily(), colors_), fontBlock, stepper_, pickers},
        bodyOptions, this);
    body->stack()->setSpacing(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(body);
    // Last: a service that is already initialised shows its fonts right here.
    spawnLogged(loadFontOptions(QPointer<ReaderQuickTypesetSheet>(this), &fonts_), kQuickTag);
}

QCoro::Task<void> ReaderQuickTypesetSheet::loadFontOptions(QPointer<ReaderQuickTypesetSheet> sheet,
                                                           cover::CoverFontService* fonts) {
    try {
        QCoro::Task<void> initializing = fonts->initialize();
        co_await initializing;
    } catch (...) {
        // The chooser stays empty; the reason goes to the console.
        qDebug().noquote().nospace() << kQuickTag << "fonts not listed: "
                                     << describeException(std::current_exception()).text;
    }
    if (sheet.isNull()) co_return;
    sheet->showFontOptions(readerQuickFontOptions(fonts->fonts()));
}

void ReaderQuickTypesetSheet::showFontOptions(QList<ReaderQuickFontOption> options) {
    options_ = std::move(options);
    optionsReady_ = true;
    QList<appearance::SharedFontSwiperOption> cards;
    for (const ReaderQuickFontOption& option : std::as_const(options_)) cards.append(swiperOption(option));
    swiper_ = new appearance::SharedFontSwiper(
        cardContext_, cards, resolveSelectedFontIdForOptions(), loadingFontId_, colors_,
        [this](const appearance::SharedFontSwiperOption& chosen) { spawnLogged(selectQuickFont(chosen.id), kQuickTag); },
        fontSection_->parentWidget());
    swiper_->setObjectName(QStringLiteral("reader-quick-typeset-font-swiper"));
    fontSection_->addWidget(swiper_);
    // Widgets added to a sheet that is already shown stay hidden until told.
    swiper_->show();
}

QString ReaderQuickTypesetSheet::resolveSelectedFontIdForOptions() const {
    const auto hasId = [this](const QString& id) {
        return std::any_of(options_.cbegin(), options_.cend(),
                           [&id](const ReaderQuickFontOption& option) { return option.id == id; });
    };
    if (hasId(selectedFontId_)) return selectedFontId_;
    const QString family = text::trimmed(customFamily_.value_or(QString()));
    if (family.isEmpty()) return QString::fromUtf16(appearance::kSystemDefaultFontId);
    for (const ReaderQuickFontOption& option : options_) {
        if (option.family == family || option.id == family) return option.id;
    }
    const std::optional<cover::CoverFontItem> font = fonts_.getFontByCode(family);
    return font ? font->id : family;
}

void ReaderQuickTypesetSheet::adjustFontSize(int delta) {
    fontSize_ = std::clamp(fontSize_ + delta, kReaderMinFontSize, kReaderMaxFontSize);
    refresh();
    if (actions_.fontSize) actions_.fontSize(fontSize_);
}

QCoro::Task<void> ReaderQuickTypesetSheet::selectQuickFont(QString optionId) {
    const auto found = std::find_if(options_.cbegin(), options_.cend(),
                                    [&optionId](const ReaderQuickFontOption& option) { return option.id == optionId; });
    if (found == options_.cend()) return quickNothingToWait();
    const ReaderQuickFontOption option = *found;
    if (option.preset) {
        selectedFontId_ = option.id;
        loadingFontId_.reset();
        customFamily_.reset();
        refresh();
        // The custom family would win over the preset, so it goes first.
        if (actions_.customFont) actions_.customFont(std::nullopt);
        if (actions_.fontPreset) actions_.fontPreset(*option.preset);
        return quickNothingToWait();
    }
    loadingFontId_ = option.id;
    refresh();
    return loadAndApplyFont(QPointer<ReaderQuickTypesetSheet>(this), &fonts_, option);
}

QCoro::Task<void> ReaderQuickTypesetSheet::loadAndApplyFont(QPointer<ReaderQuickTypesetSheet> sheet,
                                                            cover::CoverFontService* fonts,
                                                            ReaderQuickFontOption option) {
    QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamily(option.id);
    const std::optional<QString> family = co_await loading;
    // The sheet may have closed while the font loaded.
    if (sheet.isNull()) co_return;
    // A later tap owns the loading mark; this load only clears its own.
    if (sheet->loadingFontId_ == option.id) sheet->loadingFontId_.reset();
    if (!family) {
        sheet->refresh();
        co_return;
    }
    sheet->selectedFontId_ = option.id;
    sheet->customFamily_ = family;
    sheet->refresh();
    if (sheet->actions_.customFont) sheet->actions_.customFont(family);
}

void ReaderQuickTypesetSheet::refresh() {
    stepper_->setValueText(quickFontSizeText(fontSize_));
    lineHeightPicker_->setSelectedIndex(int(kQuickLineHeights.indexOf(lineHeight_)));
    spacingPicker_->setSelectedIndex(int(kQuickParagraphSpacings.indexOf(paragraphSpacing_)));
    if (swiper_ != nullptr) swiper_->setSelection(resolveSelectedFontIdForOptions(), loadingFontId_);
}

}  // namespace quillory::reader

#include "moc_reader_quick_typeset_sheet.cpp"
