/*
 * Reads a work's rows, chapter texts, images and cover into a backup, in one of two ways. A plain
 * capture reads everything and yields an archive. A capture with a memo reads again just what
 * differs from the work's last one, and yields a snapshot whose reader fetches the remaining bytes
 * on demand. Both read inside one database transaction and end by checking that the rows are still
 * as first read, since files can change meanwhile. The repository's entry points, save the
 * unlocked capture and the reading of the safety backup, take turns per work through a mutex that
 * later callers queue on.
 */
#include "features/cloud_backup/data/portable_work_backup_repository.h"

#include "core/async_fifo_mutex.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "core/uuid_text.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/domain/cloud_backup_snapshot.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/story/data/cover_file_storage.h"
#include "features/story/data/chapter_document_id.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/story_repository.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>

#include <sys/stat.h>

namespace quillory::cloud_backup {
namespace {

using database::Transaction;
namespace objects = portable_backup_objects;

// Serves twice: as a cheap test of whether a text needs the image search at all, and to tell image
// targets that are chapter assets from others, such as web images.
const QString kChapterAssetsMarker = QStringLiteral("chapter_assets/");

// Group 1 is everything between the parentheses of a Markdown image, so
// "![map](/w/chapter_assets/a.png)" gives "/w/chapter_assets/a.png". The expression is built on
// the first call and shared from then on.
const QRegularExpression& markdownImagePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))"));
    return pattern;
}

// Where an object that a capture did not read again lies: a chapter's
// document, or an image's target.
struct DeferredObject {
    // Empty for an image, which is found by its target alone.
    QString documentId;
    story::ChapterContentFormat format = story::ChapterContentFormat::Markdown;
    // Empty for a chapter's document. objectReader tells the two kinds apart by this field, so an
    // image must have it set.
    QString imageTarget;
};

// Collects the objects in capture order with their bytes, or, for objects
// an earlier capture read and that did not change since, where they lie.
struct CapturedObjects {
    // Holds read and deferred objects alike, while the entries have just the read ones. The
    // deferred sources are keyed by logical path, which is how the reader looks them up.
    std::vector<PortableBackupObject> descriptors;
    PortableWorkBackupArchive::Entries entries;
    QHash<QString, DeferredObject> deferred;

    // The descriptor is made before the bytes are moved away, as its hash and size come from them.
    // The returned reference points into the vector and holds only until the next object is added.
    const PortableBackupObject& add(const QString& path, QByteArray bytes, const QString& mimeType) {
        descriptors.push_back(portableBackupObjectForBytes(bytes, path, mimeType));
        entries.emplace_back(path, std::move(bytes));
        return descriptors.back();
    }
    // The logical path is taken from the object before the object itself is moved into the
    // descriptors.
    void addDeferred(PortableBackupObject object, DeferredObject source) {
        deferred.insert(object.logicalPath(), std::move(source));
        descriptors.push_back(std::move(object));
    }
};

// A file as far as a change can be seen without reading it.
struct FileStamp {
    QString path;
    qint64 sizeBytes = -1;  // -1: no such file
    // Stays 0 for a missing file, so that two stamps of the same missing path are equal.
    qint64 modifiedMs = 0;

    // One stat call: a whole book's chapters are stamped on every due check,
    // and QFileInfo's local-time modification date costs twice the stat itself.
    static FileStamp of(const QString& path) {
        struct stat info {};
        // Anything that is not a regular file, a folder for instance, counts as missing, as does a
        // path that stat fails on.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return FileStamp{path};
        // Seconds and nanoseconds become whole milliseconds: 12 s and 345678900 ns give 12000 +
        // 345 = 12345.
        return FileStamp{path, qint64(info.st_size),
                         qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
    }
    // Compares path, size and time. Since two stamps of one missing file are equal, code that
    // wants to reuse remembered content must also check that the size is not -1.
    bool operator==(const FileStamp&) const = default;
};

// What must match for a chapter's text to be left unread: document id, format, the row's content
// hash and the file's stamp. The object keeps the path, hash and size of the text but not its
// bytes, which the snapshot's reader fetches when asked.
struct RememberedChapter {
    QString documentId;
    story::ChapterContentFormat format = story::ChapterContentFormat::Markdown;
    QString rowContentHash;
    FileStamp file;
    PortableBackupObject object;
    // Every image target with "chapter_assets/" in the text, in order.
    QStringList imageTargets;
};

// The logical path is left out on purpose of reuse: it depends on the image's place in the
// capture, so an image that was first last time may be third now and is given its path anew. The
// asset path and hash do not depend on that place.
struct RememberedImage {
    FileStamp file;
    QString assetPath;
    QString sha256;
    qint64 sizeBytes = 0;
};

// A payload list as encoded for the rows of its table's digest.
struct RememberedList {
    // The encoding is valid for exactly this digest. A list read under another digest replaces
    // both.
    QString digest;
    QByteArray encoded;
};

// The rows of the work, each table digested by the database, in this order.
constexpr int kBlocksDigest = 3;
constexpr int kCardsDigest = 4;
constexpr int kGraphsDigest = 5;
constexpr int kNodesDigest = 6;
constexpr int kEdgesDigest = 7;

// Builds a query for one text of eight digests joined by single spaces. The order of the parts
// must agree with the index constants above, because the text is split at the spaces and read by
// position. Positions 0 to 2 are the work, its chapters and its cover, which have no constant
// since their rows are read in every capture.
QString rowsDigestSql() {
    const auto digestOf = [](const database::TableInfo& table, const QString& where,
                             const char* leftOut = nullptr) {
        // The columns come from the table's own description, so a column added there enters the
        // digest without a change here.
        QStringList columns;
        for (const database::ColumnInfo& column : table.columns()) {
            if (leftOut == nullptr || qstrcmp(column.name, leftOut) != 0) {
                columns.append(database::quotedIdentifier(column.name));
            }
        }
        return QStringLiteral("(SELECT row_digest(%1) FROM %2 WHERE %3)")
            .arg(columns.join(u','), table.name(), where);
    };
    // The numbered parameter ?1 lets a single bound work id serve every sub-select, however often
    // it appears.
    const QString graphs = QStringLiteral("SELECT id FROM story_graphs WHERE work_id = ?1");
    const QString nodes = QStringLiteral("SELECT id FROM story_graph_nodes WHERE graph_id IN (%1)").arg(graphs);
    const QStringList parts{
        // Opening a work is no change of its content.
        digestOf(database::StoryWork::table(), QStringLiteral("id = ?1"), "last_opened_at"),
        digestOf(database::StoryChapter::table(), QStringLiteral("work_id = ?1")),
        digestOf(database::StoryWorkCover::table(), QStringLiteral("work_id = ?1")),
        digestOf(database::StoryBlock::table(), QStringLiteral("work_id = ?1")),
        digestOf(database::StoryChapterCard::table(), QStringLiteral("work_id = ?1")),
        digestOf(database::StoryGraph::table(), QStringLiteral("work_id = ?1")),
        digestOf(database::StoryGraphNode::table(), QStringLiteral("graph_id IN (%1)").arg(graphs)),
        digestOf(database::StoryGraphEdge::table(),
                 QStringLiteral("from_node_id IN (%1) OR to_node_id IN (%1)").arg(nodes)),
    };
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ' ' || "));
}

// With a transaction the digest describes the same state as the rows read in it. Without one it is
// a query on its own, as the check for changes uses it. The SQL text depends on the table
// descriptions and not on the work, so it is built once.
QCoro::Task<QString> readRowsDigest(database::AppDatabase& db, QString workId, Transaction* tx) {
    static const QString sql = rowsDigestSql();
    const database::SqlResult result = co_await db.select(sql, database::sqlArgs(workId), tx);
    co_return std::get<QString>(result.rows.at(0).at(0));
}

}  // namespace

// What the backup engine's last capture of a work read: every chapter's text
// object with the row and file it came from, every image, and of the whole
// capture the rows' digest, every file it read and the fingerprint. The next
// capture reads again only what changed; a work whose rows and files are all
// as they were is the same content.
struct PortableWorkCaptureMemo {
    // Chapters, images and lists are filled while a capture goes on and survive its failure: each
    // entry carries the stamp or digest it was read under and is checked against it before use.
    QHash<QString, RememberedChapter> chapters;  // by chapter id
    QHash<QString, RememberedImage> images;      // by image target
    QHash<QString, RememberedList> lists;        // by payload key
    // This and the files are meaningful only together with a fingerprint, which is why readers
    // test the fingerprint first.
    QString rowsDigest;
    std::vector<FileStamp> files;
    // Empty until a capture succeeded.
    QString fingerprint;
};

namespace {

// The one capture of a work: every step reads through the stores the
// repository was given, none writes. With a memo, a chapter whose row and
// file are as the memo has them, or an image whose file is, is not read
// again: its object is deferred to where it lies.
class WorkCapture {
public:
    // The stores are held by reference and raw pointer, so the caller keeps them alive until the
    // capture is done. Without a cover store a work that has a cover is refused. Without a memo
    // every object and list is read.
    WorkCapture(story::StoryRepository& stories, cover::CoverFileStorage* covers, QString workId,
                PortableWorkCaptureMemo* memo = nullptr)
        : db_(stories.database()),
          files_(stories.chapterFiles()),
          covers_(covers),
          workId_(std::move(workId)),
          memo_(memo) {}

    // Meant for a capture without a memo: the archive takes the bytes from the entries, and a
    // deferred object has none there.
    QCoro::Task<PortableWorkBackupArchive> run(Transaction& tx) {
        co_await read(tx);
        PortableWorkBackupArchive archive(manifest(), captured_.entries);
        archive.verify();
        co_return archive;
    }

    // Everything read and checked; the manifest and the objects' sources stay here.
    QCoro::Task<void> read(Transaction& tx) {
        if (memo_ != nullptr) {
            // Read in the transaction that also reads the rows, before any of them, since the
            // digests decide which lists readRows may skip.
            rowsDigest_ = co_await readRowsDigest(db_, workId_, &tx);
            tableDigests_ = rowsDigest_.split(u' ');
        }
        // Rows come first because they name the files to read. The check for changes comes last,
        // so that it also covers the time spent reading those files.
        co_await readRows(tx);
        for (const database::StoryChapter& chapter : rows_.chapters) {
            appendChapter(chapter);
        }
        if (cover_) {
            appendCoverObjects(*cover_);
        }
        co_await assertSnapshotStillCurrent(tx);
    }

    // Of use once read has finished, as it takes the rows and descriptors gathered there.
    PortableWorkBackupManifest manifest() {
        return PortableWorkBackupManifest(captured_.descriptors, workId_, portableWorkPayload(rows_));
    }
    // The payload's members encoded, the lists not read again taken from the
    // memo and those read kept in it.
    std::vector<CloudBackupPayloadMember> payloadMembers() {
        std::vector<CloudBackupPayloadMember> members = cloudBackupPayloadMembers(portableWorkPayload(rows_));
        // A list that needsList let go unread is empty in the rows, and so is its encoding here
        // until the remembered one replaces it. The keys passed to needsList must therefore be the
        // payload's own member keys, or such a list would go out empty.
        for (CloudBackupPayloadMember& member : members) {
            if (const auto reused = reusedLists_.find(member.key); reused != reusedLists_.end()) {
                member.encoded = reused->second;
            } else if (const auto fresh = freshListDigests_.find(member.key); fresh != freshListDigests_.end()) {
                // The memo is not null here: fresh digests are noted just when there is one.
                memo_->lists.insert(QString::fromStdString(member.key), RememberedList{fresh->second, member.encoded});
            }
        }
        return members;
    }
    const CapturedObjects& captured() const { return captured_; }
    const QString& rowsDigest() const { return rowsDigest_; }
    const std::vector<FileStamp>& files() const { return filesRead_; }

private:
    QCoro::Task<void> readRows(Transaction& tx) {
        rows_.work = co_await db_.selectSingle<database::StoryWork>(QStringLiteral("WHERE id = ?"),
                                                                    database::sqlArgs(workId_), &tx);
        // The id settles chapters with equal sort order, so the same rows give the same sequence
        // of objects and the same numbering of images.
        rows_.chapters = co_await db_.selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = ? ORDER BY sort_order ASC, id ASC"), database::sqlArgs(workId_), &tx);
        // A work may have no cover; the optional is then empty and the capture goes without cover
        // objects.
        cover_ = co_await db_.selectFirst<database::StoryWorkCover>(QStringLiteral("WHERE work_id = ?"),
                                                                     database::sqlArgs(workId_), &tx);
        if (needsList("blocks", kBlocksDigest)) {
            rows_.blocks = co_await db_.selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = ?"),
                                                                         database::sqlArgs(workId_), &tx);
        }
        if (needsList("chapterCards", kCardsDigest)) {
            rows_.chapterCards = co_await db_.selectRows<database::StoryChapterCard>(
                QStringLiteral("WHERE work_id = ?"), database::sqlArgs(workId_), &tx);
        }
        if (needsList("graphs", kGraphsDigest)) {
            rows_.graphs = co_await db_.selectRows<database::StoryGraph>(QStringLiteral("WHERE work_id = ?"),
                                                                         database::sqlArgs(workId_), &tx);
        }
        // Without a memo, no graphs means no nodes and no edges, so the queries are saved. With a
        // memo the list may be empty merely because its remembered encoding is reused, while the
        // nodes or edges below it did change, so the capture must go on and ask for each.
        if (memo_ == nullptr && rows_.graphs.empty()) {
            co_return;
        }
        // Sub-selects rather than bound id lists: a large graph stays clear
        // of SQLite's limit on bound parameters.
        if (needsList("graphNodes", kNodesDigest)) {
            rows_.graphNodes = co_await db_.selectRows<database::StoryGraphNode>(
                QStringLiteral("WHERE graph_id IN (SELECT id FROM story_graphs WHERE work_id = ?)"),
                database::sqlArgs(workId_), &tx);
        }
        // As with the graphs, an empty node list proves something only if it was really read.
        if (memo_ == nullptr && rows_.graphNodes.empty()) {
            co_return;
        }
        if (needsList("graphEdges", kEdgesDigest)) {
            // One end in the work's graphs is enough for an edge to be taken. The id is bound
            // twice as these placeholders are not numbered.
            rows_.graphEdges = co_await db_.selectRows<database::StoryGraphEdge>(
                QStringLiteral("WHERE from_node_id IN (SELECT id FROM story_graph_nodes WHERE graph_id IN "
                               "(SELECT id FROM story_graphs WHERE work_id = ?)) "
                               "OR to_node_id IN (SELECT id FROM story_graph_nodes WHERE graph_id IN "
                               "(SELECT id FROM story_graphs WHERE work_id = ?))"),
                database::sqlArgs(workId_, workId_), &tx);
        }
    }

    // Whether a payload list must be read. With a memo it is not when the
    // table has no rows of the work, or when its digest is the one the memo
    // keeps the list's encoding for.
    bool needsList(const char* key, int digestIndex) {
        if (memo_ == nullptr) {
            return true;
        }
        // With digests "a b c 0 d e f g", index 3 is "0": the work has no blocks, the query is
        // skipped and the list is encoded empty. Index 4 is "d", which is compared with the digest
        // the memo has for the cards.
        const QString digest = tableDigests_.value(digestIndex);
        if (digest == u"0") {
            return false;
        }
        const auto found = memo_->lists.constFind(QString::fromLatin1(key));
        if (found != memo_->lists.constEnd() && found->digest == digest) {
            // Kept aside until payloadMembers puts it in place of the empty list's encoding.
            reusedLists_.insert_or_assign(key, found->encoded);
            return false;
        }
        // The digest waits here because the encoding it belongs to exists only once payloadMembers
        // has run.
        freshListDigests_.insert_or_assign(key, digest);
        return true;
    }

    void appendChapter(const database::StoryChapter& chapter) {
        const story::ChapterContentFormat format = portableChapterFormat(chapter.contentFormat);
        const QString documentId = story::chapterDocumentIdForRead(chapter.id, chapter.contentPath, format);
        // Taken before the read: a file replaced meanwhile looks changed next time.
        std::optional<FileStamp> file;
        if (memo_ != nullptr) {
            const auto found = memo_->chapters.constFind(chapter.id);
            // A changed id or format means another document, whose path must be resolved afresh
            // and whose remembered text is of no use.
            const bool sameDocument =
                found != memo_->chapters.constEnd() && found->documentId == documentId && found->format == format;
            // The same document lies where it lay.
            file = FileStamp::of(sameDocument ? found->file.path
                                              : files_.resolveRef(documentId, format, workId_).absolutePath);
            filesRead_.push_back(*file);
            // All must hold for the text to stay unread: the row has a hash and it is the
            // remembered one, the file's stamp is unchanged, and the file exists. Without the size
            // test a file missing both times would pass as unchanged.
            if (sameDocument && chapter.contentHash && found->rowContentHash == *chapter.contentHash &&
                found->file == *file && file->sizeBytes >= 0) {
                // An unchanged text says nothing about its images, so each is stamped by itself.
                // They come before the text, in the same order as for a chapter that is read. The
                // call adds to the memo's images but not to its chapters, so the found entry stays
                // valid.
                appendImages(found->imageTargets, format);
                captured_.addDeferred(found->object, DeferredObject{documentId, format, {}});
                return;
            }
        }
        const std::optional<QString> text = files_.readChapterContent(documentId, workId_, format);
        // A save writes the file first and the row after, so a text that does not match the row's
        // hash may belong to a save half done. A row without a hash is refused too, as its text
        // cannot be checked.
        if (!text || !chapter.contentHash || fnv::contentHash(*text) != *chapter.contentHash) {
            throw PortableBackupStateError(portable_backup_code::kChapterSourceChanged);
        }
        QStringList targets;
        // Most of the cost of the image search is avoided for a text without the marker. One that
        // has it must yield at least one asset image, or imageTargetsOf refuses it.
        if (text->contains(kChapterAssetsMarker)) {
            targets = imageTargetsOf(*text, format);
            appendImages(targets, format);
        }
        // The images had to be added before this: the reference would not outlast another object
        // being added. The memo below takes a copy.
        const PortableBackupObject& object = captured_.add(portableChapterObjectPath(chapter.id, format), text->toUtf8(),
                                                           portableChapterMediaType(format));
        if (memo_ != nullptr) {
            memo_->chapters.insert(chapter.id,
                                   RememberedChapter{documentId, format, *chapter.contentHash, *file, object, targets});
        }
    }

    // The text's image targets that name a chapter asset, in order.
    static QStringList imageTargetsOf(const QString& text, story::ChapterContentFormat format) {
        // Targets can be found only in Markdown. A text of another format that names an asset is
        // refused, since its image would otherwise be left out of the backup unnoticed.
        if (format != story::ChapterContentFormat::Markdown) {
            throw PortableBackupStateError(portable_backup_code::kChapterAssetsUnsupported);
        }
        QStringList targets;
        QRegularExpressionMatchIterator matches = markdownImagePattern().globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            if (target.contains(kChapterAssetsMarker)) {
                targets.append(target);
            }
        }
        // The marker is in the text but in no image: "see chapter_assets/a.png" as plain words
        // ends here.
        if (targets.isEmpty()) {
            throw PortableBackupStateError(portable_backup_code::kChapterAssetsUnsupported);
        }
        return targets;
    }

    // Each target once per capture, in order of first reference.
    void appendImages(const QStringList& targets, story::ChapterContentFormat format) {
        for (const QString& target : targets) {
            // The set spans all chapters, so an image used in two of them is stored once, under
            // the place of its first use.
            if (readTargets_.contains(target)) {
                continue;
            }
            readTargets_.insert(target);
            // Numbered by the attachments so far: the third distinct target gets the path for
            // index 2.
            const QString path = objects::attachmentPath(int(rows_.attachments.size()));
            if (memo_ != nullptr) {
                // The target is stamped as a file path just as it stands. If no file lies there
                // the size is -1, the image is not taken from the memo, and it is read through the
                // store in each capture. The stamp precedes the read, as for chapters.
                const FileStamp file = FileStamp::of(target);
                filesRead_.push_back(file);
                const auto found = memo_->images.constFind(target);
                if (found != memo_->images.constEnd() && found->file == file && file.sizeBytes >= 0) {
                    rows_.attachments.push_back(PortableAttachmentEntry{target, path, found->assetPath});
                    // A new descriptor with the path of this capture and the remembered hash and
                    // size. The reader checks the bytes against these two when it fetches them.
                    captured_.addDeferred(PortableBackupObject(path, found->sha256, found->sizeBytes, objects::kOctetStreamType),
                                          DeferredObject{{}, format, target});
                    continue;
                }
                std::optional<story::ChapterDocumentAsset> asset = files_.readWorkAsset(target, workId_);
                if (!asset) {
                    throw PortableBackupStateError(portable_backup_code::kChapterAssetMissing);
                }
                rows_.attachments.push_back(PortableAttachmentEntry{target, path, asset->assetPath});
                const PortableBackupObject& object = captured_.add(path, std::move(asset->bytes), objects::kOctetStreamType);
                memo_->images.insert(target, RememberedImage{file, rows_.attachments.back().assetPath, object.sha256(),
                                                             object.sizeBytes()});
                continue;
            }
            std::optional<story::ChapterDocumentAsset> asset = files_.readWorkAsset(target, workId_);
            if (!asset) {
                throw PortableBackupStateError(portable_backup_code::kChapterAssetMissing);
            }
            rows_.attachments.push_back(PortableAttachmentEntry{target, path, asset->assetPath});
            captured_.add(path, std::move(asset->bytes), objects::kOctetStreamType);
        }
    }

    void appendCoverObjects(const database::StoryWorkCover& cover) {
        // Refused rather than skipped, so that a backup does not silently lack the work's cover.
        if (covers_ == nullptr) {
            throw PortableBackupStateError(portable_backup_code::kCoverStorageUnavailable);
        }
        if (memo_ != nullptr) {
            for (const cover::CoverAssetKind kind : {cover::CoverAssetKind::DesignJson, cover::CoverAssetKind::ImagePng,
                                                     cover::CoverAssetKind::ThumbnailPng,
                                                     cover::CoverAssetKind::BackgroundImage}) {
                // All four are stamped before they are read, the optional background too: while it
                // is missing its stamp has size -1, so a background added later shows as a change.
                // The stamps serve the later check alone; the cover is read again in every
                // capture.
                filesRead_.push_back(FileStamp::of(covers_->resolveRef(cover.coverId, kind, workId_).absolutePath));
            }
        }
        const std::optional<QString> design = covers_->readDesignJson(cover.coverId, workId_);
        std::optional<QByteArray> image = covers_->readBinaryAsset(cover.coverId, cover::CoverAssetKind::ImagePng, workId_);
        std::optional<QByteArray> thumbnail =
            covers_->readBinaryAsset(cover.coverId, cover::CoverAssetKind::ThumbnailPng, workId_);
        // Design, image and thumbnail belong to every cover. The background alone may be missing,
        // and is looked for further down.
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
            // The ids travel as one JSON text, so any number of chapters needs a single bound
            // parameter. With no chapters the array is empty and the query gives just the work's
            // row.
            ids.push_back(json::toUtf8(chapter.id));
        }
        const database::SqlResult result = co_await db_.select(
            QStringLiteral("SELECT 'work' AS kind, id, id AS work_id, revision, updated_at AS stamp, "
                           "NULL AS content_hash FROM story_works WHERE id = ? "
                           "UNION ALL SELECT 'chapter', id, work_id, revision, NULL, content_hash "
                           "FROM story_chapters WHERE id IN (SELECT value FROM json_each(?))"),
            database::sqlArgs(workId_, json::dumpCompactText(ids)), &tx);
        // The hash stays a database value so that a NULL can be compared as it is with a chapter
        // that has no hash.
        struct Current {
            QString workId;
            qint64 revision = 0;
            database::SqlValue hash;
        };
        // Stays false when the query gives no row for the work, so a work deleted meanwhile is
        // refused like a changed one.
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
            // A chapter fails when it was deleted, moved to another work, or has a new revision or
            // content hash.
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
    // Null for a full capture; the digests, the list maps and the file stamps then stay empty.
    PortableWorkCaptureMemo* memo_;
    QString rowsDigest_;
    QStringList tableDigests_;
    std::map<std::string, QByteArray> reusedLists_;
    std::map<std::string, QString> freshListDigests_;
    std::vector<FileStamp> filesRead_;
    CapturedObjects captured_;
    QSet<QString> readTargets_;
};

QCoro::Task<PortableWorkBackupArchive> captureWork(std::shared_ptr<story::StoryRepository> stories,
                                                   std::shared_ptr<cover::CoverFileStorage> covers, QString workId) {
    WorkCapture capture(*stories, covers.get(), std::move(workId));
    // The capture and this lambda live in the coroutine's frame, and so do the shared pointers
    // passed by value, until the awaited transaction has ended.
    auto body = [&capture](Transaction& tx) { return capture.run(tx); };
    co_return co_await stories->database().transaction(body);
}

// The bytes of the snapshot's objects: those the capture read, and the
// deferred ones read again, refused when they no longer match.
CloudBackupSnapshot::ObjectReader objectReader(std::shared_ptr<story::StoryRepository> stories, QString workId,
                                               const CapturedObjects& captured) {
    QHash<QString, QByteArray> read;
    read.reserve(qsizetype(captured.entries.size()));
    for (const auto& [path, bytes] : captured.entries) {
        read.insert(path, bytes);
    }
    // Everything is captured by value, the repository of stories included, so the reader works
    // long after the capture object is gone. The byte arrays are implicitly shared, not
    // duplicated.
    return [stories, workId, read, deferred = captured.deferred](const PortableBackupObject& object) {
        if (const auto found = read.constFind(object.logicalPath()); found != read.constEnd()) {
            return *found;
        }
        const auto source = deferred.constFind(object.logicalPath());
        if (source == deferred.constEnd()) {
            throw PortableBackupStateError(portable_backup_code::kObjectMissing);
        }
        story::ChapterDocumentStore& files = stories->chapterFiles();
        QByteArray bytes;
        if (source->imageTarget.isEmpty()) {
            const std::optional<QString> text = files.readChapterContent(source->documentId, workId, source->format);
            if (!text) {
                throw PortableBackupStateError(portable_backup_code::kChapterSourceChanged);
            }
            // The same encoding as at capture time, without which size and hash could not match.
            bytes = text->toUtf8();
        } else {
            std::optional<story::ChapterDocumentAsset> asset = files.readWorkAsset(source->imageTarget, workId);
            if (!asset) {
                throw PortableBackupStateError(portable_backup_code::kChapterAssetMissing);
            }
            bytes = std::move(asset->bytes);
        }
        // The size is compared first, as it spares hashing bytes that already differ in length.
        // Images that changed are reported with the same code as chapters.
        if (bytes.size() != object.sizeBytes() || portableBackupSha256(bytes) != object.sha256()) {
            throw PortableBackupStateError(portable_backup_code::kChapterSourceChanged);
        }
        return bytes;
    };
}

QCoro::Task<CloudBackupSnapshot> captureWithMemo(std::shared_ptr<story::StoryRepository> stories,
                                                 std::shared_ptr<cover::CoverFileStorage> covers, QString workId,
                                                 std::shared_ptr<PortableWorkCaptureMemo> memo) {
    WorkCapture capture(*stories, covers.get(), workId, memo.get());
    auto body = [&capture](Transaction& tx) { return capture.read(tx); };
    co_await stories->database().transaction(body);
    // The descriptors of the bytes read now were made from them: nothing to
    // verify. The manifest's own checks hold all the same.
    const PortableWorkBackupManifest checked(capture.captured().descriptors, workId, json::Json::object());
    // Built while the capture still exists, because its rows, lists and entries feed the snapshot.
    // Asking for the payload members also stores the newly encoded lists in the memo.
    CloudBackupSnapshot snapshot(workId, capture.payloadMembers(), checked.objects(),
                                 objectReader(stories, workId, capture.captured()));
    memo->rowsDigest = capture.rowsDigest();
    memo->files = capture.files();
    // These three fields are set after everything that builds the snapshot, so they describe a
    // capture that came through whole.
    memo->fingerprint = snapshot.contentHash();
    co_return snapshot;
}

// An empty result means that a capture is needed to know, not that the content surely differs: a
// file rewritten with the same text also has a new stamp.
QCoro::Task<std::optional<QString>> fingerprintIfUnchanged(std::shared_ptr<story::StoryRepository> stories,
                                                           QString workId,
                                                           std::shared_ptr<const PortableWorkCaptureMemo> memo) {
    // A capture that failed while this waited for the turn left nothing known.
    if (memo->fingerprint.isEmpty()) {
        co_return std::nullopt;
    }
    // Files first: a chapter save rewrites its file, and the stamps up to it
    // cost less than the digest of every row of the work.
    for (const FileStamp& file : memo->files) {
        // A file that went missing or newly appeared differs here as well, by its size of -1 on
        // one side.
        if (FileStamp::of(file.path) != file) {
            co_return std::nullopt;
        }
    }
    const QString digest = co_await readRowsDigest(stories->database(), workId, nullptr);
    if (digest != memo->rowsDigest) {
        co_return std::nullopt;
    }
    co_return memo->fingerprint;
}

// On a later turn of the event loop: unlocking at once would run the next
// waiter, up to its end when the database answers at once, before this
// caller has its result.
void releaseTurnLater(std::shared_ptr<AsyncFifoMutex> mutex) {
    // The queued call runs from the application's event loop, so the turn passes on only when that
    // loop runs. The lambda owns a share of the mutex and keeps it alive until then.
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

QCoro::Task<CloudBackupSnapshot> PortableWorkBackupRepository::captureSnapshot(QString workId) {
    const std::shared_ptr<AsyncFifoMutex> mutex = mutexFor(workId);
    const std::shared_ptr<story::StoryRepository> stories = stories_;
    const std::shared_ptr<cover::CoverFileStorage> covers = covers_;
    std::shared_ptr<PortableWorkCaptureMemo>& remembered = memos_[workId];
    if (!remembered) {
        remembered = std::make_shared<PortableWorkCaptureMemo>();
    }
    const std::shared_ptr<PortableWorkCaptureMemo> memo = remembered;
    co_await mutex->lock();
    std::optional<CloudBackupSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        snapshot.emplace(co_await captureWithMemo(stories, covers, workId, memo));
    } catch (...) {
        // What the whole capture saw is no longer known.
        memo->fingerprint.clear();
        failure = std::current_exception();
    }
    releaseTurnLater(mutex);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(*snapshot);
}

QCoro::Task<std::optional<QString>> PortableWorkBackupRepository::unchangedFingerprint(QString workId) {
    const std::shared_ptr<const PortableWorkCaptureMemo> memo = memos_.value(workId);
    if (!memo || memo->fingerprint.isEmpty()) {
        co_return std::nullopt;
    }
    const std::shared_ptr<AsyncFifoMutex> mutex = mutexFor(workId);
    const std::shared_ptr<story::StoryRepository> stories = stories_;
    co_await mutex->lock();
    std::optional<QString> fingerprint;
    std::exception_ptr failure;
    try {
        fingerprint = co_await fingerprintIfUnchanged(stories, workId, memo);
    } catch (...) {
        failure = std::current_exception();
    }
    releaseTurnLater(mutex);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return fingerprint;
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
