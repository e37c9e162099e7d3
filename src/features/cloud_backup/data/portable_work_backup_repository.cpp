#include "features/cloud_backup/data/portable_work_backup_repository.h"

#include "core/async_fifo_mutex.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/uuid_text.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/cover/data/cover_file_storage.h"
#include "features/story/data/chapter_document_id.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_repository.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QSet>

namespace quillory::cloud_backup {
namespace {

using database::Transaction;
namespace objects = portable_backup_objects;

const QString kChapterAssetsMarker = QStringLiteral("chapter_assets/");

const QRegularExpression& markdownImagePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))"));
    return pattern;
}

// Collects the objects in capture order with their bytes.
struct CapturedObjects {
    std::vector<PortableBackupObject> descriptors;
    PortableWorkBackupArchive::Entries entries;

    void add(const QString& path, QByteArray bytes, const QString& mimeType) {
        descriptors.push_back(portableBackupObjectForBytes(bytes, path, mimeType));
        entries.emplace_back(path, std::move(bytes));
    }
};

// The one capture of a work: every step reads through the stores the
// repository was given, none writes.
class WorkCapture {
public:
    WorkCapture(story::StoryRepository& stories, cover::CoverFileStorage* covers, QString workId)
        : db_(stories.database()), files_(stories.chapterFiles()), covers_(covers), workId_(std::move(workId)) {}

    QCoro::Task<PortableWorkBackupArchive> run(Transaction& tx) {
        co_await readRows(tx);
        for (const database::StoryChapter& chapter : rows_.chapters) {
            appendChapter(chapter);
        }
        if (cover_) {
            appendCoverObjects(*cover_);
        }
        co_await assertSnapshotStillCurrent(tx);
        PortableWorkBackupManifest manifest(std::move(captured_.descriptors), workId_, portableWorkPayload(rows_));
        PortableWorkBackupArchive archive(std::move(manifest), captured_.entries);
        archive.verify();
        co_return archive;
    }

private:
    QCoro::Task<void> readRows(Transaction& tx) {
        rows_.work = co_await db_.selectSingle<database::StoryWork>(QStringLiteral("WHERE id = ?"),
                                                                    database::sqlArgs(workId_), &tx);
        rows_.chapters = co_await db_.selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = ? ORDER BY sort_order ASC, id ASC"), database::sqlArgs(workId_), &tx);
        cover_ = co_await db_.selectFirst<database::StoryWorkCover>(QStringLiteral("WHERE work_id = ?"),
                                                                     database::sqlArgs(workId_), &tx);
        rows_.blocks = co_await db_.selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = ?"),
                                                                     database::sqlArgs(workId_), &tx);
        rows_.chapterCards = co_await db_.selectRows<database::StoryChapterCard>(
            QStringLiteral("WHERE work_id = ?"), database::sqlArgs(workId_), &tx);
        rows_.graphs = co_await db_.selectRows<database::StoryGraph>(QStringLiteral("WHERE work_id = ?"),
                                                                     database::sqlArgs(workId_), &tx);
        if (rows_.graphs.empty()) {
            co_return;
        }
        // Sub-selects rather than bound id lists: a large graph stays clear
        // of SQLite's limit on bound parameters.
        rows_.graphNodes = co_await db_.selectRows<database::StoryGraphNode>(
            QStringLiteral("WHERE graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?)"),
            database::sqlArgs(workId_), &tx);
        if (rows_.graphNodes.empty()) {
            co_return;
        }
        rows_.graphEdges = co_await db_.selectRows<database::StoryGraphEdge>(
            QStringLiteral("WHERE from_node_id IN (SELECT id FROM story_graph_nodes WHERE graph_id IN "
                           "(SELECT id FROM story_graphs WHERE work_id = ?)) "
                           "OR to_node_id IN (SELECT id FROM story_graph_nodes WHERE graph_id IN "
                           "(SELECT id FROM story_graphs WHERE work_id = ?))"),
            database::sqlArgs(workId_, workId_), &tx);
    }

    void appendChapter(const database::StoryChapter& chapter) {
        const story::ChapterContentFormat format = portableChapterFormat(chapter.contentFormat);
        const QString documentId = story::chapterDocumentIdForRead(chapter.id, chapter.contentPath, format);
        const std::optional<QString> text = files_.readChapterContent(documentId, workId_, format);
        if (!text || !chapter.contentHash || fnv::contentHash(*text) != *chapter.contentHash) {
            throw PortableBackupStateError(portable_backup_code::kChapterSourceChanged);
        }
        if (text->contains(kChapterAssetsMarker)) {
            appendChapterImages(*text, format);
        }
        captured_.add(portableChapterObjectPath(chapter.id, format), text->toUtf8(), portableChapterMediaType(format));
    }

    void appendChapterImages(const QString& text, story::ChapterContentFormat format) {
        if (format != story::ChapterContentFormat::Markdown) {
            throw PortableBackupStateError(portable_backup_code::kChapterAssetsUnsupported);
        }
        bool referencesAsset = false;
        QRegularExpressionMatchIterator matches = markdownImagePattern().globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            if (!target.contains(kChapterAssetsMarker)) {
                continue;
            }
            referencesAsset = true;
            if (readTargets_.contains(target)) {
                continue;
            }
            readTargets_.insert(target);
            std::optional<story::ChapterDocumentAsset> asset = files_.readWorkAsset(target, workId_);
            if (!asset) {
                throw PortableBackupStateError(portable_backup_code::kChapterAssetMissing);
            }
            const QString path = objects::attachmentPath(int(rows_.attachments.size()));
            rows_.attachments.push_back(PortableAttachmentEntry{target, path, asset->assetPath});
            captured_.add(path, std::move(asset->bytes), objects::kOctetStreamType);
        }
        if (!referencesAsset) {
            throw PortableBackupStateError(portable_backup_code::kChapterAssetsUnsupported);
        }
    }

    void appendCoverObjects(const database::StoryWorkCover& cover) {
        if (covers_ == nullptr) {
            throw PortableBackupStateError(portable_backup_code::kCoverStorageUnavailable);
        }
        const std::optional<QString> design = covers_->readDesignJson(cover.coverId, workId_);
        std::optional<QByteArray> image = covers_->readBinaryAsset(cover.coverId, cover::CoverAssetKind::ImagePng, workId_);
        std::optional<QByteArray> thumbnail =
            covers_->readBinaryAsset(cover.coverId, cover::CoverAssetKind::ThumbnailPng, workId_);
        if (!design || !image || !thumbnail) {
            throw PortableBackupStateError(portable_backup_code::kCoverAssetMissing);
        }
        captured_.add(objects::kCoverDesign, design->toUtf8(), objects::kJsonType);
        captured_.add(objects::kCoverImage, std::move(*image), objects::kPngType);
        captured_.add(objects::kCoverThumbnail, std::move(*thumbnail), objects::kPngType);
        PortableCoverEntry entry{cover.coverId, cover.storageType, cover.metadataJson, cover.createdAt,
                                 cover.updatedAt, false, std::nullopt};
        std::optional<QByteArray> background =
            covers_->readBinaryAsset(cover.coverId, cover::CoverAssetKind::BackgroundImage, workId_);
        if (background) {
            captured_.add(objects::kCoverBackground, std::move(*background), objects::kPngType);
            entry.hasBackground = true;
            entry.backgroundSourcePath =
                covers_->resolveRef(cover.coverId, cover::CoverAssetKind::BackgroundImage, workId_).absolutePath;
        }
        rows_.cover = std::move(entry);
    }

    // The work and every chapter read at the start, once more in one query:
    // a chapter saved meanwhile (file first, row after) shows up here.
    QCoro::Task<void> assertSnapshotStillCurrent(Transaction& tx) {
        json::Json ids = json::Json::array();
        for (const database::StoryChapter& chapter : rows_.chapters) {
            ids.push_back(json::toUtf8(chapter.id));
        }
        const database::SqlResult result = co_await db_.select(
            QStringLiteral("SELECT 'work' AS kind, id, id AS work_id, revision, updated_at AS stamp, "
                           "NULL AS content_hash FROM story_works WHERE id = ? "
                           "UNION ALL SELECT 'chapter', id, work_id, revision, NULL, content_hash "
                           "FROM story_chapters WHERE id IN (SELECT value FROM json_each(?))"),
            database::sqlArgs(workId_, json::dumpCompactText(ids)), &tx);
        struct Current {
            QString workId;
            qint64 revision = 0;
            database::SqlValue hash;
        };
        bool workCurrent = false;
        QHash<QString, Current> chapters;
        chapters.reserve(qsizetype(rows_.chapters.size()));
        for (const database::SqlRow& row : result.rows) {
            const QString id = std::get<QString>(row[1]);
            const qint64 revision = std::get<qint64>(row[3]);
            if (std::get<QString>(row[0]) == u"work") {
                workCurrent = revision == rows_.work.revision && row[4] == database::SqlValue(rows_.work.updatedAt);
            } else {
                chapters.insert(id, Current{std::get<QString>(row[2]), revision, row[5]});
            }
        }
        if (!workCurrent) {
            throw PortableBackupStateError(portable_backup_code::kWorkChanged);
        }
        for (const database::StoryChapter& chapter : rows_.chapters) {
            const auto found = chapters.constFind(chapter.id);
            const database::SqlValue hash =
                chapter.contentHash ? database::SqlValue(*chapter.contentHash) : database::SqlValue(nullptr);
            if (found == chapters.constEnd() || found->workId != workId_ || found->revision != chapter.revision ||
                found->hash != hash) {
                throw PortableBackupStateError(portable_backup_code::kChapterSourceChanged);
            }
        }
    }

    database::AppDatabase& db_;
    story::ChapterDocumentStore& files_;
    cover::CoverFileStorage* covers_;
    QString workId_;
    PortableWorkRows rows_;
    std::optional<database::StoryWorkCover> cover_;
    CapturedObjects captured_;
    QSet<QString> readTargets_;
};

QCoro::Task<PortableWorkBackupArchive> captureWork(std::shared_ptr<story::StoryRepository> stories,
                                                   std::shared_ptr<cover::CoverFileStorage> covers, QString workId) {
    WorkCapture capture(*stories, covers.get(), std::move(workId));
    auto body = [&capture](Transaction& tx) { return capture.run(tx); };
    co_return co_await stories->database().transaction(body);
}

// On a later turn of the event loop: unlocking at once would run the next
// waiter, up to its end when the database answers at once, before this
// caller has its result.
void releaseTurnLater(std::shared_ptr<AsyncFifoMutex> mutex) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [mutex] { mutex->unlock(); }, Qt::QueuedConnection);
}

}  // namespace

PortableWorkBackupRepository::PortableWorkBackupRepository(std::shared_ptr<story::StoryRepository> stories,
                                                           std::shared_ptr<cover::CoverFileStorage> covers,
                                                           UuidGenerator newUuid)
    : stories_(std::move(stories)),
      covers_(std::move(covers)),
      newUuid_(newUuid ? std::move(newUuid) : UuidGenerator(&newUuidText)) {}

PortableWorkBackupRepository::~PortableWorkBackupRepository() = default;

std::shared_ptr<AsyncFifoMutex> PortableWorkBackupRepository::mutexFor(const QString& workId) {
    std::shared_ptr<AsyncFifoMutex>& mutex = mutexes_[workId];
    if (!mutex) {
        mutex = std::make_shared<AsyncFifoMutex>();
    }
    return mutex;
}

QCoro::Task<PortableWorkBackupArchive> PortableWorkBackupRepository::createBackup(QString workId) {
    // Copies, so the turn and the capture outlive a repository dropped meanwhile.
    const std::shared_ptr<AsyncFifoMutex> mutex = mutexFor(workId);
    const std::shared_ptr<story::StoryRepository> stories = stories_;
    const std::shared_ptr<cover::CoverFileStorage> covers = covers_;
    co_await mutex->lock();
    std::optional<PortableWorkBackupArchive> archive;
    std::exception_ptr failure;
    try {
        archive.emplace(co_await captureWork(stories, covers, workId));
    } catch (...) {
        failure = std::current_exception();
    }
    releaseTurnLater(mutex);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(*archive);
}

QCoro::Task<PortableWorkBackupArchive> PortableWorkBackupRepository::createBackupUnlocked(QString workId) {
    co_return co_await captureWork(stories_, covers_, std::move(workId));
}

QCoro::Task<void> PortableWorkBackupRepository::restoreBackup(PortableWorkBackupArchive archive,
                                                             PortableRestoreCheck check, QString workId) {
    const std::shared_ptr<AsyncFifoMutex> mutex = mutexFor(workId);
    const std::shared_ptr<story::StoryRepository> stories = stories_;
    const std::shared_ptr<cover::CoverFileStorage> covers = covers_;
    PortableRestoreServices services{stories, covers, newUuid_,
                                     [stories, covers](QString id) { return captureWork(stories, covers, id); }};
    co_await mutex->lock();
    std::exception_ptr failure;
    try {
        co_await restorePortableBackup(std::move(services), std::move(archive), std::move(check), workId);
    } catch (...) {
        failure = std::current_exception();
    }
    releaseTurnLater(mutex);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<std::optional<PortableWorkBackupArchive>> PortableWorkBackupRepository::readSafetyBackup(QString workId) {
    const std::shared_ptr<story::StoryRepository> stories = stories_;
    co_return co_await readPortableSafetyBackup(stories->database(), std::move(workId));
}

}  // namespace quillory::cloud_backup
