#include "features/desktop/application/desktop_palette_filter.h"

#include "core/text.h"

namespace quillory::desktop {

std::vector<DesktopPaletteEntry> filterDesktopPaletteEntries(const std::vector<DesktopPaletteEntry>& entries,
                                                             const QString& query) {
    const QString needle = text::trimmed(query).toLower();
    if (needle.isEmpty()) return entries;
    std::vector<DesktopPaletteEntry> kept;
    for (const DesktopPaletteEntry& entry : entries) {
        if (entry.title.toLower().contains(needle) || entry.subtitle.toLower().contains(needle)) kept.push_back(entry);
    }
    return kept;
}

}  // namespace quillory::desktop
