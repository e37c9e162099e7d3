#include "features/desktop/application/desktop_palette_filter.h"

#include "core/text.h"

namespace quillory::desktop {

std::vector<DesktopPaletteEntry> filterDesktopPaletteEntries(const std::vector<DesktopPaletteEntry>& entries,
                                                             const QString& query) {
    const QString needle = text::trimmed(query).toLower();
    if (needle.isEmpty()) return entries;
    std::vector<DesktopPaletteEntry> kept;
    for (const DesktopPaletteEntry& entry : entries) {
        // Case-blind matching without a lower-cased copy of every entry per keystroke.
        if (entry.title.contains(needle, Qt::CaseInsensitive) || entry.subtitle.contains(needle, Qt::CaseInsensitive)) {
            kept.push_back(entry);
        }
    }
    return kept;
}

}  // namespace quillory::desktop
