#pragma once
// What the reader remembers between readings: one global style and, per
// work, the progress, the bookmarks and the annotations. The reader and the
// chapter editor share one store; the foreshadowing import reads the
// annotations through the story side's ReaderAnnotationStore view.
//
// The database store keeps one app_settings_entries row per key:
//   "reader.style.global"                     the style document
//   "reader.progress." + work id              the progress object
//   "reader.bookmarks." + work id             the bookmarks, newest created first
//   "reader.migration.remoteStoreKeyV2"       "true" once the per-account keys are in use
// and one reader_annotations row per annotation (one change writes one row;
// the schema's version 18 moved the former "reader.annotations." + work id
// lists there). Values are compact JSON with raw UTF-8, members in their
// fixed order (reader_state_records.h, reader_style_document.h).
//
// Failures:
// - Decoding never throws: a missing row, text that is not JSON or a value
//   of the wrong kind reads as no style, no progress or an empty list.
//   Bookmarks missing a required member are skipped; a member that may be
//   text or null holding another type (a locator's quote of 5, say) empties
//   the whole bookmark list. An annotation row that does not decode is
//   skipped alone and stays stored.
// - Database errors reach the caller, reads and writes alike.
// - A bookmark upsert or remove reads the whole list, changes it and writes
//   all of it back, even when nothing was removed; an unreadable list is
//   replaced. Those of one work run one at a time, first come first served,
//   so overlapping changes all survive. An annotation's upsert or remove is
//   one statement on its own row.
//
//     auto store = std::make_shared<DatabaseReaderLocalStateRepository>(db);
//     QCoro::Task<void> saving = store->upsertBookmark(bookmark);
//     co_await saving;
//     std::vector<ReaderBookmarkSnapshot> marks = co_await store->loadBookmarks(workId);

#include "features/reader/domain/reader_state_records.h"
#include "features/reader/domain/reader_style_state.h"
#include "features/story/domain/reader_annotation_store.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class AsyncFifoMutex;
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::reader {

inline constexpr QStringView kReaderStyleKey = u"reader.style.global";
inline constexpr QStringView kReaderRemoteStoreMigrationKey = u"reader.migration.remoteStoreKeyV2";

QString readerProgressKey(const QString& workId);
QString readerBookmarksKey(const QString& workId);
// The reader_annotations row key of an annotation.
QString readerAnnotationRowKey(const QString& workId, const QString& annotationId);

class ReaderLocalStateRepository {
public:
    virtual ~ReaderLocalStateRepository() = default;

    virtual QCoro::Task<std::optional<ReaderStyleState>> loadStyle() = 0;
    virtual QCoro::Task<void> saveStyle(ReaderStyleState style) = 0;

    virtual QCoro::Task<std::optional<ReaderProgressSnapshot>> loadProgress(QString workId) = 0;
    // Stored under the snapshot's work id.
    virtual QCoro::Task<void> saveProgress(ReaderProgressSnapshot progress) = 0;

    virtual QCoro::Task<std::vector<ReaderBookmarkSnapshot>> loadBookmarks(QString workId) = 0;
    // Replaces the bookmark of the same id in its work's list.
    virtual QCoro::Task<void> upsertBookmark(ReaderBookmarkSnapshot bookmark) = 0;
    virtual QCoro::Task<void> removeBookmark(QString bookmarkId, QString workId) = 0;

    virtual QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) = 0;
    virtual QCoro::Task<void> upsertAnnotation(ReaderAnnotationSnapshot annotation) = 0;
    virtual QCoro::Task<void> removeAnnotation(QString annotationId, QString workId) = 0;
};

class DatabaseReaderLocalStateRepository final : public ReaderLocalStateRepository {
public:
    // The clock stamps each row's update time; it must outlive the store.
    explicit DatabaseReaderLocalStateRepository(std::shared_ptr<database::AppDatabase> db);
    DatabaseReaderLocalStateRepository(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    QCoro::Task<std::optional<ReaderStyleState>> loadStyle() override;
    QCoro::Task<void> saveStyle(ReaderStyleState style) override;
    QCoro::Task<std::optional<ReaderProgressSnapshot>> loadProgress(QString workId) override;
    QCoro::Task<void> saveProgress(ReaderProgressSnapshot progress) override;
    // Sorted by creation time, newest first.
    QCoro::Task<std::vector<ReaderBookmarkSnapshot>> loadBookmarks(QString workId) override;
    // The list re-sorted by creation time, not by when the upsert came.
    QCoro::Task<void> upsertBookmark(ReaderBookmarkSnapshot bookmark) override;
    QCoro::Task<void> removeBookmark(QString bookmarkId, QString workId) override;
    // Sorted by update time, newest first.
    QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override;
    QCoro::Task<void> upsertAnnotation(ReaderAnnotationSnapshot annotation) override;
    QCoro::Task<void> removeAnnotation(QString annotationId, QString workId) override;

    // Writes the marker "true" when it is missing; reads, moves and deletes
    // nothing else. The reader module starts it once, without waiting.
    QCoro::Task<void> migrateObsoleteRemoteStoreKeys();

private:
    QCoro::Task<void> saveValue(QString key, QString valueJson);
    QCoro::Task<std::optional<QString>> loadValue(QString key);

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
    // One turn per stored key while a read-modify-write of it runs or waits.
    std::shared_ptr<QHash<QString, std::shared_ptr<AsyncFifoMutex>>> keyTurns_;
};

// Lives as long as its owner and starts empty: the chapter editor's fallback
// when no store is registered. Upserts put the entry first without sorting.
class MemoryReaderLocalStateRepository final : public ReaderLocalStateRepository {
public:
    QCoro::Task<std::optional<ReaderStyleState>> loadStyle() override;
    QCoro::Task<void> saveStyle(ReaderStyleState style) override;
    QCoro::Task<std::optional<ReaderProgressSnapshot>> loadProgress(QString workId) override;
    QCoro::Task<void> saveProgress(ReaderProgressSnapshot progress) override;
    QCoro::Task<std::vector<ReaderBookmarkSnapshot>> loadBookmarks(QString workId) override;
    QCoro::Task<void> upsertBookmark(ReaderBookmarkSnapshot bookmark) override;
    QCoro::Task<void> removeBookmark(QString bookmarkId, QString workId) override;
    QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override;
    QCoro::Task<void> upsertAnnotation(ReaderAnnotationSnapshot annotation) override;
    QCoro::Task<void> removeAnnotation(QString annotationId, QString workId) override;

private:
    std::optional<ReaderStyleState> style_;
    QHash<QString, ReaderProgressSnapshot> progress_;
    QHash<QString, std::vector<ReaderBookmarkSnapshot>> bookmarks_;
    QHash<QString, std::vector<ReaderAnnotationSnapshot>> annotations_;
};

// The story side's view of a store's annotations. One class cannot be both:
// the two loadAnnotations differ only in what they return.
class ReaderStoryAnnotationStore final : public story::ReaderAnnotationStore {
public:
    explicit ReaderStoryAnnotationStore(std::shared_ptr<ReaderLocalStateRepository> store);

    // The store's list, newest updated first, in the story's records.
    QCoro::Task<std::vector<story::ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override;

private:
    std::shared_ptr<ReaderLocalStateRepository> store_;
};

story::ReaderAnnotationSnapshot toStoryReaderAnnotation(const ReaderAnnotationSnapshot& annotation);

}  // namespace quillory::reader
