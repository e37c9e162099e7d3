#include "features/chapter_page/application/chapter_snapshot_history.h"

#include "core/text.h"
#include "features/story/data/story_workspace_repository.h"

#include <utility>

namespace quillory::chapter_page {

QString buildSnapshotPreview(const std::optional<QString>& markdown) {
    if (!markdown) return {};
    // A snapshot may hold a whole long chapter: walk line by line and stop at
    // the first one with text instead of splitting all of it. A "\r\n" reads
    // as a line end followed by an empty line, which is skipped anyway.
    const QStringView text(*markdown);
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r') ++end;
        const QStringView line = text::trimmedView(text.sliced(start, end - start));
        if (!line.isEmpty()) return line.toString();
        start = end + 1;
    }
    return {};
}

QCoro::Task<ReaderEditorSnapshotHistoryBundle> loadSnapshotHistoryBundle(
    std::shared_ptr<story::StoryWorkspaceRepository> repository, QString chapterId) {
    std::vector<story::ChapterSnapshotVersion> versions = co_await repository->listChapterSnapshots(chapterId);
    ReaderEditorSnapshotHistoryBundle bundle;
    bundle.retentionCount = co_await repository->loadSnapshotRetentionCount();
    bundle.items.reserve(versions.size());
    // One read at a time, so only one snapshot's text is held at once.
    for (story::ChapterSnapshotVersion& version : versions) {
        const std::optional<QString> markdown = co_await repository->readChapterSnapshotMarkdown(version.snapshotId);
        bundle.items.push_back(ReaderEditorSnapshotItem{.version = std::move(version),
                                                        .preview = buildSnapshotPreview(markdown)});
    }
    co_return bundle;
}

}  // namespace quillory::chapter_page
