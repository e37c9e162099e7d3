#pragma once
// The fonts a reading style can be set in: the system font and the
// catalogue fonts whose file the text engine takes (".ttf", ".otf" or
// ".ttc" in any case), the reserved fonts first, then by name. The reader's
// quick typesetting sheet and the writing page's typesetting sheet list the
// same options.

#include "features/reader/domain/reader_style_state.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::cover {
struct CoverFontItem;
}

namespace quillory::reader {

struct ReaderQuickFontOption {
    QString id;
    QString label;
    // The loaded family, else the font's code.
    QString family;
    bool isSystem = false;
    // Set for the system font only.
    std::optional<ReaderFontFamilyPreset> preset;
    std::optional<QString> previewSvg;
    std::optional<QString> previewSvgZh;
    std::optional<QString> previewSvgEn;

    static ReaderQuickFontOption fromFont(const cover::CoverFontItem& font);
    bool operator==(const ReaderQuickFontOption&) const = default;
};

// The localised name of a reserved font, else the catalogue name.
QString readerQuickFontDisplayLabel(const cover::CoverFontItem& font);
// 0 for the system font, 1 for the application font, 2 for the handwriting font, 100 for any other code.
int readerQuickFontRank(const QString& code);
// By rank, then by name in code-unit order.
bool readerQuickFontOrder(const cover::CoverFontItem& a, const cover::CoverFontItem& b);
// Whether the text engine can take the file: ".ttf", ".otf" or ".ttc" in any case.
bool readerSupportsNativeFont(const std::optional<QString>& assetPath);
// The usable fonts of the list, in the order above.
QList<ReaderQuickFontOption> readerQuickFontOptions(const QList<cover::CoverFontItem>& fonts);

}  // namespace quillory::reader
