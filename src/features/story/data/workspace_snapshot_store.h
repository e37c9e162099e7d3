#pragma once
// History snapshots of chapter texts: one story_content_snapshots row and one
// Markdown document "<chapter>.snapshot.<id>" in the chapter's work folder per
// snapshot. Each save keeps the newest retention-count snapshots of the
// chapter ("settings.editor.snapshot_retention_count", default 5) and makes
// none when the text equals the newest one.
//
// Files of pruned snapshots are deleted after the commit, so a failed
// transaction never leaves rows whose files are gone.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class ChapterDocumentStore;

struct ChapterSnapshotVersion {
    QString snapshotId;
    QString contentHash;
    QString reason;
    qint64 createdAt = 0;

    friend bool operator==(const ChapterSnapshotVersion&, const ChapterSnapshotVersion&) = default;
};

// What a snapshot save did.
enum class ChapterSnapshotSaveOutcome { Stored, Unchanged, ChapterMissing, FileNotWritten };

class WorkspaceSnapshotStore {
public:
    using IdGenerator = std::function<QString()>;
    static constexpr int kDefaultRetentionCount = 5;

    WorkspaceSnapshotStore(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<ChapterDocumentStore> store,
                           const Clock& clock, IdGenerator newId);

    // Silent for a missing chapter, an unchanged text and a snapshot file
    // that cannot be written; a failed transaction is thrown.
    QCoro::Task<ChapterSnapshotSaveOutcome> saveChapterSnapshot(QString chapterId, QString markdown,
                                                                QString reason = QStringLiteral("autosave"));
    // Newest first.
    QCoro::Task<std::vector<ChapterSnapshotVersion>> listChapterSnapshots(QString chapterId);
    QCoro::Task<std::optional<ChapterSnapshotVersion>> getLatestChapterSnapshotVersion(QString chapterId);
    // Nothing for a missing row or file; an unreadable file is the file store's error.
    QCoro::Task<std::optional<QString>> readChapterSnapshotMarkdown(QString snapshotId);
    QCoro::Task<std::optional<QString>> getLatestChapterSnapshotMarkdown(QString chapterId);
    QCoro::Task<int> loadSnapshotRetentionCount();

    // The count a stored setting means: a number whose integer part is above
    // 0 gives that integer part; anything else (absent included) gives 5.
    static int retentionCountFromJson(const std::optional<QString>& valueJson);
    static QString snapshotDocumentId(const QString& chapterId, const QString& snapshotId);

private:
    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<ChapterDocumentStore> store_;
    const Clock& clock_;
    IdGenerator newId_;
};

}  // namespace quillory::story
