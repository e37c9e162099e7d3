#pragma once
// Which chapter a work's workspace opens by itself when the work is shown
// without one.

#include <QString>

#include <optional>
#include <vector>

namespace quillory::library {
struct NouvraChapter;
}

namespace quillory::desktop {

// chapters in sort order. The chapter of the last writing position while it
// exists; else the first ordinary (body) chapter; the last of any kind when
// the work has only prefaces and appendices; none for a work without
// chapters.
std::optional<QString> desktopChapterToOpen(const std::vector<library::NouvraChapter>& chapters,
                                            const std::optional<QString>& lastWrittenChapterId);

}  // namespace quillory::desktop
