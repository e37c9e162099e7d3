#include "features/chapter_page/presentation/reader_editor_typeset_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/chapter_page/presentation/reader_editor_panel_sheet.h"
#include "features/cover/application/cover_font_service.h"
#include "features/reader/application/reader_style_controller.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/style_sheet_color.h"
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
#include <exception>

namespace quillory::chapter_page {

namespace {

const QString kTypesetLogTag = QStringLiteral("[ReaderEditorTypeset] ");

constexpr int kTypesetIconSide = 18;
// The chooser's row, kept while the options load so the sheet does not jump.
constexpr int kTypesetChooserHeight = 76;

const QList<double> kTypesetLineHeights{1.4, 1.6, 1.8};
const QList<double> kTypesetParagraphSpacings{1.0, 1.5, 2.0};

QIcon typesetIcon(appearance::AppIconRole role, const QColor& colour) {
    return appearance::AppIcon::icon(role, colour, kTypesetIconSide);
}

QCoro::Task<void> typesetNothingToWait() { co_return; }

// The chooser's sideways bar, slim and in the sheet's colours.
QString typesetScrollStyle(const controls::SharedPanelColors& colors) {
    return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
                          "QScrollBar:horizontal { height: 6px; background: transparent; margin: 2px 0 0 0; }"
                          "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 28px; }"
                          "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                          "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
        .arg(appearance::styleSheetColor(appearance::withAlpha(colors.mutedText, 0.4)));
}

QString typesetFontSizeText(double size) { return QString::number(std::lround(size)); }

appearance::SharedFontSwiperOption typesetSwiperOption(const ReaderEditorFontOption& option) {
    return {option.id,
            option.label,
            option.family,
            option.isSystem,
            option.previewSvg.value_or(QString()),
            option.previewSvgZh.value_or(QString()),
            option.previewSvgEn.value_or(QString())};
}

}  // namespace

ReaderEditorTypesetSheet::ReaderEditorTypesetSheet(cover::CoverFontService& fonts,
                                                   appearance::SharedFontCardContext cardContext,
                                                   const reader::ReaderThemePalette& palette,
                                                   const reader::ReaderStyleState& style, QWidget* parent)
    : QWidget(parent),
      fonts_(fonts),
      cardContext_(std::move(cardContext)),
      colors_(ReaderEditorPanelColorMapping::panel(palette)),
      controller_(new reader::ReaderStyleController(style, this)) {
    setObjectName(QString(kReaderEditorTypesetSheetName));
    selectedFontId_ = selectedFontIdFromStyle();

    auto* fontBlock = new QWidget;
    fontBlock->setObjectName(QStringLiteral("reader-editor-typeset-fonts"));
    fontBlock->setMinimumHeight(kTypesetChooserHeight);
    fontBlock->setStyleSheet(typesetScrollStyle(colors_));
    fontSection_ = new QVBoxLayout(fontBlock);
    fontSection_->setContentsMargins(0, 0, 0, 0);

    panels::SharedPanelQuickStepperParams stepper;
    stepper.label = l10n::textOf(QStringLiteral("writerFontSize"));
    stepper.valueText = typesetFontSizeText(this->style().fontSize);
    stepper.onDecrease = [this] { adjustFontSize(-1); };
    stepper.onIncrease = [this] { adjustFontSize(1); };
    stepper.colors = colors_;
    stepper.decreaseIcon = typesetIcon(appearance::AppIconRole::remove, colors_.text);
    stepper.increaseIcon = typesetIcon(appearance::AppIconRole::add, colors_.text);
    stepper_ = new panels::SharedPanelQuickStepper(std::move(stepper));
    stepper_->setObjectName(QStringLiteral("reader-editor-typeset-size"));

    const auto pickerBox = [this](panels::SharedPanelCompactSegmentPicker* picker) {
        auto* box = new panels::PanelBox(panels::SharedPanelQuickStepper::kRadius,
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
        [this](const double& value) { controller_->updateLineHeight(value); });
    lineHeight_->setObjectName(QStringLiteral("reader-editor-typeset-line-height"));
    paragraphSpacing_ = panels::SharedPanelCompactSegmentPicker::create<double>(
        typesetIcon(AppIconRole::paragraph, colors_.mutedText), colors_, kTypesetParagraphSpacings,
        this->style().paragraphSpacing,
        {typesetIcon(AppIconRole::shortText, icon), typesetIcon(AppIconRole::subject, icon),
         typesetIcon(AppIconRole::title, icon)},
        [this](const double& value) { controller_->updateParagraphSpacing(value); });
    paragraphSpacing_->setObjectName(QStringLiteral("reader-editor-typeset-paragraph-spacing"));
    auto* pickers = new QWidget;
    auto* pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(12);
    pickerRow->addWidget(pickerBox(lineHeight_), 1);
    pickerRow->addWidget(pickerBox(paragraphSpacing_), 1);

    auto* gapAfterFonts = new QWidget;
    gapAfterFonts->setFixedHeight(4);
    panels::SharedPanelSheetBodyOptions bodyOptions;
    bodyOptions.extraBottomSpace = 28;
    auto* body = new panels::SharedPanelSheetBody(
        {new panels::SharedPanelSectionTitle(l10n::textOf(QStringLiteral("writerFont")), colors_), fontBlock,
         gapAfterFonts, stepper_, pickers},
        bodyOptions, this);
    body->stack()->setSpacing(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(body);

    connect(controller_, &reader::ReaderStyleController::changed, this, [this] {
        refresh();
        Q_EMIT styleChanged(controller_->state());
    });
    // Last: a service that is already initialised shows its fonts right here.
    spawnLogged(loadFontOptions(QPointer<ReaderEditorTypesetSheet>(this), &fonts_), kTypesetLogTag);
}

const reader::ReaderStyleState& ReaderEditorTypesetSheet::style() const { return controller_->state(); }

QString ReaderEditorTypesetSheet::selectedFontIdFromStyle() const {
    const QString family = text::trimmed(style().customFontFamily.value_or(QString()));
    if (family.isEmpty()) return QString::fromUtf16(appearance::kSystemDefaultFontId);
    const std::optional<cover::CoverFontItem> font = fonts_.getFontByCode(family);
    return font ? font->id : family;
}

QCoro::Task<void> ReaderEditorTypesetSheet::loadFontOptions(QPointer<ReaderEditorTypesetSheet> sheet,
                                                            cover::CoverFontService* fonts) {
    try {
        QCoro::Task<void> initializing = fonts->initialize();
        co_await initializing;
    } catch (...) {
        // The chooser stays empty; the reason goes to the console.
        qDebug().noquote().nospace() << kTypesetLogTag << "fonts not listed: "
                                     << describeException(std::current_exception()).text;
    }
    if (sheet.isNull()) co_return;
    QList<ReaderEditorFontOption> options = reader::readerQuickFontOptions(fonts->fonts());
    sheet->showFontOptions(std::move(options));
}

void ReaderEditorTypesetSheet::showFontOptions(QList<ReaderEditorFontOption> options) {
    options_ = std::move(options);
    optionsReady_ = true;
    QList<appearance::SharedFontSwiperOption> cards;
    for (const ReaderEditorFontOption& option : std::as_const(options_)) cards.append(typesetSwiperOption(option));
    swiper_ = new appearance::SharedFontSwiper(
        cardContext_, cards, resolveSelectedFontId(), loadingFontId_, colors_,
        [this](const appearance::SharedFontSwiperOption& chosen) {
            spawnLogged(selectFont(chosen.id), kTypesetLogTag);
        },
        fontSection_->parentWidget());
    swiper_->setObjectName(QStringLiteral("reader-editor-typeset-font-swiper"));
    fontSection_->addWidget(swiper_);
    // Widgets added to a sheet that is already shown stay hidden until told.
    swiper_->show();
}

QString ReaderEditorTypesetSheet::resolveSelectedFontId() const {
    const auto hasId = [this](const QString& id) {
        return std::any_of(options_.cbegin(), options_.cend(),
                           [&id](const ReaderEditorFontOption& option) { return option.id == id; });
    };
    if (hasId(selectedFontId_)) return selectedFontId_;
    const QString family = text::trimmed(style().customFontFamily.value_or(QString()));
    if (family.isEmpty()) return QString::fromUtf16(appearance::kSystemDefaultFontId);
    for (const ReaderEditorFontOption& option : options_) {
        if (option.family == family || option.id == family) return option.id;
    }
    return selectedFontId_;
}

void ReaderEditorTypesetSheet::adjustFontSize(int delta) {
    const double size = std::clamp(style().fontSize + delta, kReaderEditorMinFontSize, kReaderEditorMaxFontSize);
    controller_->updateFontSize(size);
}

QCoro::Task<void> ReaderEditorTypesetSheet::selectFont(QString optionId) {
    const auto found = std::find_if(options_.cbegin(), options_.cend(),
                                    [&optionId](const ReaderEditorFontOption& option) { return option.id == optionId; });
    if (found == options_.cend()) return typesetNothingToWait();
    const ReaderEditorFontOption option = *found;
    if (option.preset) {
        selectedFontId_ = option.id;
        loadingFontId_.reset();
        refresh();
        controller_->updateFontFamily(*option.preset);
        return typesetNothingToWait();
    }
    loadingFontId_ = option.id;
    refresh();
    return loadAndApplyFont(QPointer<ReaderEditorTypesetSheet>(this), &fonts_, option);
}

QCoro::Task<void> ReaderEditorTypesetSheet::loadAndApplyFont(QPointer<ReaderEditorTypesetSheet> sheet,
                                                             cover::CoverFontService* fonts,
                                                             ReaderEditorFontOption option) {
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
    sheet->refresh();
    sheet->controller_->updateCustomFontFamily(family);
}

void ReaderEditorTypesetSheet::refresh() {
    const reader::ReaderStyleState& current = style();
    stepper_->setValueText(typesetFontSizeText(current.fontSize));
    lineHeight_->setSelectedIndex(int(kTypesetLineHeights.indexOf(current.lineHeight)));
    paragraphSpacing_->setSelectedIndex(int(kTypesetParagraphSpacings.indexOf(current.paragraphSpacing)));
    if (swiper_ != nullptr) swiper_->setSelection(resolveSelectedFontId(), loadingFontId_);
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_typeset_sheet.cpp"
