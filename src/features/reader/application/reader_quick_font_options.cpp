/*
 * Turns catalogue fonts into the options of a typesetting sheet in three steps: filter out the
 * unusable ones, sort the rest, convert each to an option. Sorting comes before conversion because
 * the order depends on the font's code and catalogue name, which an option does not carry as such.
 */
#include "features/reader/application/reader_quick_font_options.h"

#include "features/cover/application/cover_font_service.h"
#include "l10n/localized_text.h"
#include "shared/appearance/fonts/app_font_catalog.h"

#include <algorithm>

namespace quillory::reader {
namespace {

// Turns an empty preview into an absent one, so users of an option need only test whether a value
// is present.
std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

ReaderQuickFontOption ReaderQuickFontOption::fromFont(const cover::CoverFontItem& font) {
    ReaderQuickFontOption option;
    option.id = font.id;
    option.label = readerQuickFontDisplayLabel(font);
    option.family = font.fontFamily.value_or(font.code);
    option.isSystem = font.isSystem;
    if (font.isSystem) option.preset = ReaderFontFamilyPreset::system;
    option.previewSvg = nonEmpty(font.previewSvg);
    option.previewSvgZh = nonEmpty(font.previewSvgZh);
    option.previewSvgEn = nonEmpty(font.previewSvgEn);
    return option;
}

QString readerQuickFontDisplayLabel(const cover::CoverFontItem& font) {
    // The aggregate is filled by position: system, reading, then handwriting name. Swapping two
    // entries would put the wrong label on a reserved font.
    const appearance::ReservedFontNames names{l10n::textOf(QStringLiteral("settingsSystemFont")),
                                              l10n::textOf(QStringLiteral("writerFontLxgwWenkaiReading")),
                                              l10n::textOf(QStringLiteral("fontQingsongHandwriting"))};
    return appearance::fontDisplayNameFor(font.code, font.name, names);
}

// Compares the font's code, not its id. The gap up to 100 leaves room for further reserved fonts.
int readerQuickFontRank(const QString& code) {
    if (code == QStringView(appearance::kSystemDefaultFontId)) return 0;
    if (code == QStringView(appearance::kApplicationFontId)) return 1;
    if (code == QStringView(appearance::kHandwritingFontId)) return 2;
    return 100;
}

// Names are compared as the catalogue has them, not as displayed, so a localised label does not
// move its font.
bool readerQuickFontOrder(const cover::CoverFontItem& a, const cover::CoverFontItem& b) {
    const int rankA = readerQuickFontRank(a.code);
    const int rankB = readerQuickFontRank(b.code);
    if (rankA != rankB) return rankA < rankB;
    return a.name < b.name;
}

// Judges by the name's ending alone and never opens the file: "Serif.TTF" passes, "serif.woff2"
// does not, and a missing or empty path counts as unusable.
bool readerSupportsNativeFont(const std::optional<QString>& assetPath) {
    if (!assetPath || assetPath->isEmpty()) return false;
    const QString lower = assetPath->toLower();
    return lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".otf")) ||
           lower.endsWith(QLatin1String(".ttc"));
}

QList<ReaderQuickFontOption> readerQuickFontOptions(const QList<cover::CoverFontItem>& fonts) {
    QList<cover::CoverFontItem> usable;
    for (const cover::CoverFontItem& font : fonts) {
        // The system font needs no file of its own, so it is let in without a path.
        if (font.isSystem || readerSupportsNativeFont(font.assetPath)) usable.append(font);
    }
    // Stable, so fonts with equal rank and equal name keep the catalogue's order.
    std::stable_sort(usable.begin(), usable.end(), readerQuickFontOrder);
    QList<ReaderQuickFontOption> options;
    for (const cover::CoverFontItem& font : std::as_const(usable)) options.append(ReaderQuickFontOption::fromFont(font));
    return options;
}

}  // namespace quillory::reader
