#pragma once
// The command palette's search: a plain substring of the title or subtitle.

#include "features/desktop/application/desktop_palette_entry.h"

#include <QString>

#include <vector>

namespace quillory::desktop {

// The entries, in their order, whose lower-cased title or subtitle contains
// the trimmed, lower-cased query; all of them when it is blank. The id is
// never searched.
std::vector<DesktopPaletteEntry> filterDesktopPaletteEntries(const std::vector<DesktopPaletteEntry>& entries,
                                                             const QString& query);

}  // namespace quillory::desktop
