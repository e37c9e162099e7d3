#include "features/desktop/application/desktop_last_chapter.h"

#include "features/library/domain/nouvra_chapter.h"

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
    const auto lastOrdinary = std::find_if(chapters.rbegin(), chapters.rend(), [](const library::NouvraChapter& c) {
        return c.kind == library::NouvraChapterKind::Chapter;
    });
    if (lastOrdinary != chapters.rend()) return lastOrdinary->id;
    if (chapters.empty()) return std::nullopt;
    return chapters.back().id;
}

}  // namespace quillory::desktop
