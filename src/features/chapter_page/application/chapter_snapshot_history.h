#pragma once
// The version history of one chapter as its sheet shows it: the number of
// versions the settings keep and the stored snapshots, newest first, each
// with a one-line preview of its text.
//
//     const ReaderEditorSnapshotHistoryBundle history =
//         co_await loadSnapshotHistoryBundle(repository, chapterId);

#include "features/story/data/workspace_snapshot_store.h"

#include <QCoroTask>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::chapter_page {

struct ReaderEditorSnapshotItem {
    story::ChapterSnapshotVersion version;
    // The first non-blank line of the snapshot, trimmed; empty when it has none.
    QString preview;

    friend bool operator==(const ReaderEditorSnapshotItem&, const ReaderEditorSnapshotItem&) = default;
};

struct ReaderEditorSnapshotHistoryBundle {
    int retentionCount = 0;
    // Newest first, as the repository lists them.
    std::vector<ReaderEditorSnapshotItem> items;
};

// The first line of the Markdown that is not blank, trimmed, with its marks
// kept ("# Heading" stays so). "\r\n" and a lone "\r" end lines as "\n"
// does. Empty for no text or a blank one. Reads only up to that line.
QString buildSnapshotPreview(const std::optional<QString>& markdown);

// The retention count and every snapshot of the chapter with its preview,
// read one after the other. Failures reach the caller.
QCoro::Task<ReaderEditorSnapshotHistoryBundle> loadSnapshotHistoryBundle(
    std::shared_ptr<story::StoryWorkspaceRepository> repository, QString chapterId);

}  // namespace quillory::chapter_page

// The list sheet closes its panel with the chosen item.
Q_DECLARE_METATYPE(quillory::chapter_page::ReaderEditorSnapshotItem)
