/*
 * Lists the cover fonts as cards and reports a chosen one once its loading has ended. The
 * constructor starts loadFonts, which passes the ordered list to showFonts; a tapped card leads to
 * select, which marks the font as loading and starts loadThenReport. Both coroutines are static
 * and hold the sheet through a QPointer, so after a wait they first test whether it still exists
 * and otherwise stop.
 */
#include "features/cover/presentation/designer/menus/cover_font_swiper_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "l10n/localized_text.h"
#include "shared/panels/shared_panel_section_card.h"
#include "shared/panels/shared_panel_sheet_body.h"

#include <QDebug>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::cover {
namespace {

// Used both to rank the system font and as the selected id when no code is given.
const QString kSystemDefault = QStringLiteral("system-default");

int familyRank(const CoverFontItem& font) {
    static const QStringList leading{kSystemDefault, QStringLiteral("lxgwwenkai"),
                                     QStringLiteral("qingsongshouxietiyi")};
    // The catalogue's family (the code); the system font counts as "system-default" whatever it is called.
    const QString family = font.isSystem ? kSystemDefault : font.code;
    const qsizetype rank = leading.indexOf(family);
    // A family outside the list gets the list's size, 3, and so sorts after the leading ranks 0 to
    // 2.
    return rank < 0 ? int(leading.size()) : int(rank);
}

}  // namespace

QList<CoverFontItem> coverFontSwiperOrder(QList<CoverFontItem> fonts) {
    // Fonts equal in rank and name keep the order they came in. The list is a copy, so the
    // caller's own order is unaffected.
    std::stable_sort(fonts.begin(), fonts.end(), [](const CoverFontItem& left, const CoverFontItem& right) {
        const int leftRank = familyRank(left);
        const int rightRank = familyRank(right);
        if (leftRank != rightRank) return leftRank < rightRank;
        return left.name < right.name;
    });
    return fonts;
}

CoverFontSwiperSheet::CoverFontSwiperSheet(CoverFontService& fonts, appearance::SharedFontCardContext cards,
                                           std::optional<QString> currentCode, Selected onSelected,
                                           const controls::SharedPanelColors& colors, QWidget* parent)
    : QWidget(parent),
      service_(fonts),
      cards_(std::move(cards)),
      currentCode_(std::move(currentCode)),
      onSelected_(std::move(onSelected)),
      colors_(colors) {
    setObjectName(QStringLiteral("cover-font-swiper-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Stands last because a QCoro task starts running at once: if initialize completes without
    // suspending, showFonts already runs in here and needs the layout.
    spawnLogged(loadFonts(QPointer<CoverFontSwiperSheet>(this), &service_),
                QStringLiteral("[CoverFontSwiperSheet] fonts not listed: "));
}

QCoro::Task<void> CoverFontSwiperSheet::loadFonts(QPointer<CoverFontSwiperSheet> sheet, CoverFontService* fonts) {
    try {
        QCoro::Task<void> initializing = fonts->initialize();
        co_await initializing;
    } catch (...) {
        // A failure is logged and goes no further; the sheet then lists whatever fonts() holds,
        // perhaps nothing.
        qDebug().noquote() << "[CoverFontSwiperSheet] font catalogue failed:"
                           << describeException(std::current_exception()).text;
    }
    if (sheet.isNull()) co_return;
    sheet->showFonts(coverFontSwiperOrder(fonts->fonts()));
}

// Runs once per sheet, from loadFonts; a second call would add another card below the first. An
// empty list builds no widgets, and swiper_ stays null.
void CoverFontSwiperSheet::showFonts(QList<CoverFontItem> fonts) {
    listed_ = std::move(fonts);
    if (!listed_.isEmpty()) {
        // A prefix test, so "en-US" also gets the English labels.
        const bool english = cards_.languageCode.startsWith(QLatin1String("en"));
        QList<appearance::SharedFontSwiperOption> options;
        for (const CoverFontItem& font : std::as_const(listed_)) {
            options.append({font.code, font.displayLabel(english), font.fontFamily, font.isSystem, font.previewSvg,
                            font.previewSvgZh, font.previewSvgEn});
        }
        swiper_ = new appearance::SharedFontSwiper(
            cards_, options, selectedId(), loadingCode_, colors_,
            [this](const appearance::SharedFontSwiperOption& chosen) { select(chosen.id); });
        swiper_->setObjectName(QStringLiteral("cover-font-swiper"));
        auto* card = new panels::SharedPanelSectionCard(
            {colors_, l10n::textOf(QStringLiteral("coverSheetFont")), nullptr, true, swiper_});
        section_ = new panels::SharedPanelSheetBody({card});
        layout()->addWidget(section_);
        // Widgets added to a sheet already shown stay hidden until told.
        section_->show();
    }
    Q_EMIT fontsListed();
}

// currentCode_ is set by the constructor alone. A choice therefore does not move the selection
// here; the owner learns of it through onSelected_.
QString CoverFontSwiperSheet::selectedId() const {
    if (currentCode_ && !currentCode_->isEmpty()) return *currentCode_;
    return kSystemDefault;
}

void CoverFontSwiperSheet::select(const QString& code) {
    const auto found = std::find_if(listed_.cbegin(), listed_.cend(),
                                    [&code](const CoverFontItem& font) { return font.code == code; });
    // An unknown code is ignored, and so is any code before the list has arrived, as listed_ is
    // still empty.
    if (found == listed_.cend()) return;
    // Has to be set before the task starts: for the system font loadThenReport runs through
    // without waiting and clears the mark, which would otherwise be set afterwards and stay.
    loadingCode_ = code;
    if (swiper_ != nullptr) swiper_->setSelection(selectedId(), loadingCode_);
    // The font is passed by value, as the coroutine can outlive both the iterator and the list.
    spawnLogged(loadThenReport(QPointer<CoverFontSwiperSheet>(this), &service_, *found),
                QStringLiteral("[CoverFontSwiperSheet] font choice failed: "));
}

QCoro::Task<void> CoverFontSwiperSheet::loadThenReport(QPointer<CoverFontSwiperSheet> sheet, CoverFontService* fonts,
                                                       CoverFontItem font) {
    if (!font.isSystem) {
        // A failed load answers none and leaves the font's state failed; the choice is reported all the same.
        QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamily(font.id);
        co_await loading;
    }
    if (sheet.isNull()) co_return;
    // Takes the loading mark off before the report, while the sheet is known to exist.
    sheet->loadingCode_.reset();
    if (sheet->swiper_ != nullptr) sheet->swiper_->setSelection(sheet->selectedId(), std::nullopt);
    // The handler may close the sheet; nothing of it is touched afterwards.
    const Selected handler = sheet->onSelected_;
    // Called through a local copy, because closing the sheet may destroy onSelected_ while the
    // call is still running.
    if (handler) handler(font);
}

}  // namespace quillory::cover

#include "moc_cover_font_swiper_sheet.cpp"
