#include "features/desktop/application/desktop_last_chapter.h"

#include "features/story/domain/nouvra_chapter.h"

#include <algorithm>

namespace quillory::desktop {

std::optional<QString> desktopChapterToOpen(const std::vector<library::NouvraChapter>& chapters,
                                            const std::optional<QString>& lastWrittenChapterId) {
    if (lastWrittenChapterId) {
        const auto written = std::find_if(chapters.begin(), chapters.end(), [&](const library::NouvraChapter& c) {
            return c.id == *lastWrittenChapterId;
        });
        if (written != chapters.end()) return written->id;
    }
    const auto isOrdinary = [](const library::NouvraChapter& c) { return c.kind == library::NouvraChapterKind::Chapter; };
    // Never written in here (an imported book, the sample): read from its start.
    const auto firstOrdinary = std::find_if(chapters.begin(), chapters.end(), isOrdinary);
    if (firstOrdinary != chapters.end()) return firstOrdinary->id;
    if (chapters.empty()) return std::nullopt;
    return chapters.back().id;
}

}  // namespace quillory::desktop
