/*
 * Keeps the reader's style, progress, bookmarks and annotations, in one class over the app
 * database and in another in memory. In the database, the style, a work's progress and a work's
 * bookmark list are each one JSON text under a settings key, so changing one bookmark rewrites the
 * whole list; a FIFO mutex per key, held in keyTurns_, keeps such read-change-write cycles apart.
 * Annotations have a row each and are written without a turn. ReaderStoryAnnotationStore sits on
 * top of either and converts annotations to the story side's type.
 */
#include "features/reader/data/reader_local_state_repository.h"

#include "core/async_fifo_mutex.h"
#include "core/clock.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/reader/domain/reader_style_document.h"
#include "features/reader/domain/stored_reader_annotation.h"

#include <algorithm>

namespace quillory::reader {
namespace {

// Nothing when the row holds text that is not JSON.
std::optional<json::Json> readerStoreParsed(const std::optional<QString>& valueJson) {
    if (!valueJson) {
        return std::nullopt;
    }
    return json::parse(*valueJson);
}

// Drops each entry with the id, duplicates included; an id not in the list changes nothing.
template <typename Entry>
void readerStoreRemoveId(std::vector<Entry>& entries, const QString& id) {
    std::erase_if(entries, [&id](const Entry& entry) { return entry.id == id; });
}

// The entry first, then the others of another id.
template <typename Entry>
std::vector<Entry> readerStoreWithFirst(Entry entry, std::vector<Entry> others) {
    // The entry replaces its older version and moves to the front: b put into [a, b, c] gives [b,
    // a, c]. This must come before the entry is moved from, as it reads its id.
    readerStoreRemoveId(others, entry.id);
    std::vector<Entry> list;
    list.reserve(others.size() + 1);
    list.push_back(std::move(entry));
    std::move(others.begin(), others.end(), std::back_inserter(list));
    return list;
}

story::ReaderAnnotationType readerStoreStoryType(ReaderAnnotationType type) {
    // Mapped by name, so the two enums may number their values differently. A value outside these
    // four must not get here: Q_UNREACHABLE makes that undefined behaviour in release builds.
    switch (type) {
        case ReaderAnnotationType::note:
            return story::ReaderAnnotationType::Note;
        case ReaderAnnotationType::thought:
            return story::ReaderAnnotationType::Thought;
        case ReaderAnnotationType::highlight:
            return story::ReaderAnnotationType::Highlight;
        case ReaderAnnotationType::underline:
            return story::ReaderAnnotationType::Underline;
    }
    Q_UNREACHABLE();
    return story::ReaderAnnotationType::Note;
}

// Holds a key's turn until it goes out of scope; the last holder drops the key's mutex.
class ReaderStoreKeyTurn {
public:
    using Turns = QHash<QString, std::shared_ptr<AsyncFifoMutex>>;
    // The mutex must already be locked by the caller; the constructor takes over the duty to
    // unlock it and does not lock.
    ReaderStoreKeyTurn(std::shared_ptr<Turns> turns, QString key, std::shared_ptr<AsyncFifoMutex> mutex)
        : turns_(std::move(turns)), key_(std::move(key)), mutex_(std::move(mutex)) {}
    // A copy would unlock the same mutex a second time.
    ReaderStoreKeyTurn(const ReaderStoreKeyTurn&) = delete;
    ReaderStoreKeyTurn& operator=(const ReaderStoreKeyTurn&) = delete;
    ~ReaderStoreKeyTurn() {
        // While someone waits, the entry has to stay, so that later callers queue on the same
        // mutex instead of getting a new one and running alongside. If A holds the turn and B
        // waits, A leaves the entry and B drops it. Comparing the mutex keeps this turn from
        // removing another one stored under the key. The map is settled before the unlock lets
        // anyone else go on.
        if (!mutex_->hasWaiters() && turns_->value(key_) == mutex_) {
            turns_->remove(key_);
        }
        mutex_->unlock();
    }

private:
    // Shared with the repository, so the destructor has a live map even if the repository goes
    // first.
    std::shared_ptr<Turns> turns_;
    QString key_;
    std::shared_ptr<AsyncFifoMutex> mutex_;
};

std::shared_ptr<AsyncFifoMutex> readerStoreMutexOf(QHash<QString, std::shared_ptr<AsyncFifoMutex>>& turns,
                                                   const QString& key) {
    // The first use of a key inserts a null pointer, which is filled just below. The caller gets
    // its own shared pointer: a reference into the hash could go stale when other keys are added,
    // and the entry may be dropped while the mutex is still in use.
    std::shared_ptr<AsyncFifoMutex>& mutex = turns[key];
    if (!mutex) {
        mutex = std::make_shared<AsyncFifoMutex>();
    }
    return mutex;
}

}  // namespace

QString readerProgressKey(const QString& workId) { return QStringLiteral("reader.progress.") + workId; }

QString readerBookmarksKey(const QString& workId) { return QStringLiteral("reader.bookmarks.") + workId; }

QString readerAnnotationRowKey(const QString& workId, const QString& annotationId) {
    // The separator keeps pairs apart: without it, work "a1" with annotation "2" and work "a" with
    // annotation "12" would share the key "a12". Rows are written and deleted by this key, so in a
    // changed form existing rows would no longer be replaced or removed.
    return workId + QChar(0x1F) + annotationId;
}

// ---- database ----

DatabaseReaderLocalStateRepository::DatabaseReaderLocalStateRepository(
    std::shared_ptr<database::AppDatabase> db)
    : DatabaseReaderLocalStateRepository(std::move(db), SystemClock::instance()) {}

DatabaseReaderLocalStateRepository::DatabaseReaderLocalStateRepository(
    std::shared_ptr<database::AppDatabase> db, const Clock& clock)
    : db_(std::move(db)),
      clock_(clock),
      keyTurns_(std::make_shared<QHash<QString, std::shared_ptr<AsyncFifoMutex>>>()) {}

// Replaces whatever the key held, without merging, so callers pass the complete value.
QCoro::Task<void> DatabaseReaderLocalStateRepository::saveValue(QString key, QString valueJson) {
    const database::AppSettingsEntriesCompanion values{
        .key = std::move(key), .valueJson = std::move(valueJson), .updatedAt = clock_.nowMs()};
    co_await db_->insertOrReplace(values);
}

QCoro::Task<std::optional<QString>> DatabaseReaderLocalStateRepository::loadValue(QString key) {
    const std::optional<database::AppSettingsEntry> row =
        co_await db_->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"),
                                                              database::sqlArgs(key));
    // No row and a row with empty text are different results; the migration marker relies on
    // telling whether a row exists.
    if (!row) {
        co_return std::nullopt;
    }
    std::optional<QString> value(row->valueJson);
    co_return value;
}

QCoro::Task<std::optional<ReaderStyleState>> DatabaseReaderLocalStateRepository::loadStyle() {
    const std::optional<QString> text = co_await loadValue(kReaderStyleKey.toString());
    const std::optional<json::Json> document = readerStoreParsed(text);
    if (!document) {
        co_return std::nullopt;
    }
    co_return readerStyleStateFromDocument(*document);
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::saveStyle(ReaderStyleState style) {
    QCoro::Task<void> saving =
        saveValue(kReaderStyleKey.toString(), json::dumpCompactText(readerStyleDocumentToJson(style)));
    co_await saving;
}

QCoro::Task<std::optional<ReaderProgressSnapshot>> DatabaseReaderLocalStateRepository::loadProgress(
    QString workId) {
    const std::optional<QString> text = co_await loadValue(readerProgressKey(workId));
    const std::optional<json::Json> value = readerStoreParsed(text);
    if (!value) {
        co_return std::nullopt;
    }
    co_return readerProgressFromJson(*value, workId);
}

// Replaces the stored progress without reading it first, so it needs no turn on the key.
QCoro::Task<void> DatabaseReaderLocalStateRepository::saveProgress(ReaderProgressSnapshot progress) {
    QCoro::Task<void> saving =
        saveValue(readerProgressKey(progress.workId), json::dumpCompactText(readerProgressToJson(progress)));
    co_await saving;
}

// Takes no turn itself, because upsertBookmark and removeBookmark call it while they hold the
// key's turn. A missing row and text that is not JSON both read as an empty list.
QCoro::Task<std::vector<ReaderBookmarkSnapshot>> DatabaseReaderLocalStateRepository::loadBookmarks(
    QString workId) {
    const std::optional<QString> text = co_await loadValue(readerBookmarksKey(workId));
    const std::optional<json::Json> value = readerStoreParsed(text);
    if (!value) {
        co_return std::vector<ReaderBookmarkSnapshot>();
    }
    co_return readerBookmarksFromJson(*value, workId);
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::upsertBookmark(ReaderBookmarkSnapshot bookmark) {
    // Copied now, because the bookmark is moved into the list further down.
    const QString workId = bookmark.workId;
    const QString key = readerBookmarksKey(workId);
    const std::shared_ptr<AsyncFifoMutex> mutex = readerStoreMutexOf(*keyTurns_, key);
    // The turn covers both the load and the save. Without it, two calls adding b and c to a list
    // holding a could both read [a], and the later save would lose the other's bookmark.
    co_await mutex->lock();
    // Made right after the lock and before anything that can throw, so a failed load or save still
    // gives up the turn. It lasts to the end of the function, after the save has finished.
    const ReaderStoreKeyTurn turn(keyTurns_, key, mutex);
    std::vector<ReaderBookmarkSnapshot> loaded = co_await loadBookmarks(workId);
    std::vector<ReaderBookmarkSnapshot> list = readerStoreWithFirst(std::move(bookmark), std::move(loaded));
    sortReaderBookmarksNewestFirst(list);
    QCoro::Task<void> saving = saveValue(key, json::dumpCompactText(readerBookmarksToJson(list)));
    co_await saving;
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::removeBookmark(QString bookmarkId, QString workId) {
    const QString key = readerBookmarksKey(workId);
    const std::shared_ptr<AsyncFifoMutex> mutex = readerStoreMutexOf(*keyTurns_, key);
    // The same key as in upsertBookmark, so additions and removals for a work wait for each other
    // while other works go on.
    co_await mutex->lock();
    const ReaderStoreKeyTurn turn(keyTurns_, key, mutex);
    std::vector<ReaderBookmarkSnapshot> list = co_await loadBookmarks(workId);
    // An unknown id still leads to a save; for a work without a row, that stores an empty list.
    readerStoreRemoveId(list, bookmarkId);
    QCoro::Task<void> saving = saveValue(key, json::dumpCompactText(readerBookmarksToJson(list)));
    co_await saving;
}

QCoro::Task<std::vector<ReaderAnnotationSnapshot>> DatabaseReaderLocalStateRepository::loadAnnotations(
    QString workId) {
    // Only the stored form is read: the other columns repeat what it holds.
    // Among equal update times the row written last comes first, as an upsert put it.
    QCoro::Task<database::SqlResult> selecting =
        db_->select(QStringLiteral("SELECT annotation_json FROM reader_annotations WHERE work_id = ? "
                                   "ORDER BY updated_at DESC, rowid DESC"),
                    database::sqlArgs(workId));
    const database::SqlResult rows = co_await selecting;
    std::vector<ReaderAnnotationSnapshot> annotations;
    annotations.reserve(rows.rows.size());
    json::Utf8Buffer utf8;
    json::RecentTexts texts;
    for (const database::SqlRow& row : rows.rows) {
        const QString* stored = std::get_if<QString>(&row.front());
        // A value that is not text is skipped, as is text that cannot be read as an annotation
        // below, so one bad row does not hide the rest.
        if (stored == nullptr) {
            continue;
        }
        if (std::optional<ReaderAnnotationSnapshot> annotation =
                readStoredReaderAnnotation(*stored, workId, utf8, texts)) {
            annotations.push_back(std::move(*annotation));
        }
    }
    // The column follows the stored member; the member decides.
    sortReaderAnnotationsNewestFirst(annotations);
    co_return annotations;
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::upsertAnnotation(ReaderAnnotationSnapshot annotation) {
    // The JSON holds the whole annotation; the other columns let queries filter by work, order by
    // update time and delete by key. Replacing a row in SQLite deletes it and inserts it anew, so
    // it counts as written last, which decides the order among equal update times in
    // loadAnnotations.
    const database::ReaderAnnotationRowsCompanion values{
        .key = readerAnnotationRowKey(annotation.workId, annotation.id),
        .workId = annotation.workId,
        .annotationId = annotation.id,
        .chapterId = annotation.chapterId,
        .annotationJson = json::dumpCompactText(readerAnnotationToJson(annotation)),
        .updatedAt = annotation.updatedAt};
    co_await db_->insertOrReplace(values);
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::removeAnnotation(QString annotationId, QString workId) {
    // Matches the joined key, so the same annotation id under another work is untouched. No
    // matching row means nothing is deleted.
    QCoro::Task<qint64> removing = db_->deleteWhere<database::ReaderAnnotationRow>(
        QStringLiteral("key = ?"), database::sqlArgs(readerAnnotationRowKey(workId, annotationId)));
    co_await removing;
}

QCoro::Task<void> DatabaseReaderLocalStateRepository::migrateObsoleteRemoteStoreKeys() {
    const std::optional<QString> marker = co_await loadValue(kReaderRemoteStoreMigrationKey.toString());
    // The row's presence counts, not its text, so later calls write nothing.
    if (marker) {
        co_return;
    }
    QCoro::Task<void> saving = saveValue(kReaderRemoteStoreMigrationKey.toString(), QStringLiteral("true"));
    co_await saving;
}

// ---- memory ----

QCoro::Task<std::optional<ReaderStyleState>> MemoryReaderLocalStateRepository::loadStyle() {
    std::optional<ReaderStyleState> style = style_;
    co_return style;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::saveStyle(ReaderStyleState style) {
    style_ = std::move(style);
    co_return;
}

QCoro::Task<std::optional<ReaderProgressSnapshot>> MemoryReaderLocalStateRepository::loadProgress(
    QString workId) {
    const auto found = progress_.constFind(workId);
    if (found == progress_.constEnd()) {
        co_return std::nullopt;
    }
    std::optional<ReaderProgressSnapshot> progress(*found);
    co_return progress;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::saveProgress(ReaderProgressSnapshot progress) {
    // Copied first, since the call that stores the progress also moves from it.
    const QString workId = progress.workId;
    progress_.insert(workId, std::move(progress));
    co_return;
}

QCoro::Task<std::vector<ReaderBookmarkSnapshot>> MemoryReaderLocalStateRepository::loadBookmarks(
    QString workId) {
    // A work without bookmarks gives an empty list and gains no entry in the map.
    std::vector<ReaderBookmarkSnapshot> copy = bookmarks_.value(workId);
    co_return copy;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::upsertBookmark(ReaderBookmarkSnapshot bookmark) {
    std::vector<ReaderBookmarkSnapshot>& list = bookmarks_[bookmark.workId];
    // Nothing suspends between taking the reference and assigning to it, so no mutex is needed on
    // one thread. The order is that of the latest upsert: saving an old bookmark again puts it
    // first, whereas the database class sorts its list.
    list = readerStoreWithFirst(std::move(bookmark), std::move(list));
    co_return;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::removeBookmark(QString bookmarkId, QString workId) {
    // An unknown work gains an empty list here, which loads the same as no entry.
    readerStoreRemoveId(bookmarks_[workId], bookmarkId);
    co_return;
}

QCoro::Task<std::vector<ReaderAnnotationSnapshot>> MemoryReaderLocalStateRepository::loadAnnotations(
    QString workId) {
    std::vector<ReaderAnnotationSnapshot> copy = annotations_.value(workId);
    co_return copy;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::upsertAnnotation(ReaderAnnotationSnapshot annotation) {
    std::vector<ReaderAnnotationSnapshot>& list = annotations_[annotation.workId];
    // As with bookmarks, the annotation saved last comes first, and an earlier version with the
    // same id is dropped.
    list = readerStoreWithFirst(std::move(annotation), std::move(list));
    co_return;
}

QCoro::Task<void> MemoryReaderLocalStateRepository::removeAnnotation(QString annotationId, QString workId) {
    readerStoreRemoveId(annotations_[workId], annotationId);
    co_return;
}

// ---- the story side's view ----

story::ReaderAnnotationSnapshot toStoryReaderAnnotation(const ReaderAnnotationSnapshot& annotation) {
    // One way only: the annotation's id, work id, chapter title and times are not carried over, so
    // the result cannot be used to update or remove the stored annotation.
    story::ReaderAnnotationSnapshot converted;
    converted.chapterId = annotation.chapterId;
    converted.anchor.paragraphIndex = annotation.anchor.paragraphIndex;
    converted.anchor.selectionStart = annotation.anchor.selectionStart;
    converted.anchor.selectionEnd = annotation.anchor.selectionEnd;
    converted.selectedText = annotation.selectedText;
    converted.body = annotation.body;
    converted.type = readerStoreStoryType(annotation.type);
    return converted;
}

ReaderStoryAnnotationStore::ReaderStoryAnnotationStore(std::shared_ptr<ReaderLocalStateRepository> store)
    : store_(std::move(store)) {}

QCoro::Task<std::vector<story::ReaderAnnotationSnapshot>> ReaderStoryAnnotationStore::loadAnnotations(
    QString workId) {
    // Held by the frame, so the store outlives the read even if this view goes.
    const std::shared_ptr<ReaderLocalStateRepository> store = store_;
    const std::vector<ReaderAnnotationSnapshot> annotations = co_await store->loadAnnotations(workId);
    std::vector<story::ReaderAnnotationSnapshot> converted;
    converted.reserve(annotations.size());
    // One result for each annotation, in the order the store gave them.
    std::transform(annotations.begin(), annotations.end(), std::back_inserter(converted),
                   toStoryReaderAnnotation);
    co_return converted;
}

}  // namespace quillory::reader
