#pragma once
// The names a restore is about to stage, kept in the settings table from
// before its first file is written until its row transaction, which drops
// them from the record with the rows it commits. A record found at the start
// of the next restore of the work is what a restore killed before its commit
// left: its files are deleted then, save any that a row or a chapter text
// refers to, and the names whose files would not go are carried on in the
// records that follow until a later sweep deletes them. Only names of the
// staged kinds are ever deleted this way.

#include "features/story/data/chapter_content_format.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::cover {
class CoverFileStorage;
}  // namespace quillory::cover

namespace quillory::story {
class ChapterDocumentStore;
}  // namespace quillory::story

namespace quillory::cloud_backup {

struct PortableStagedDocument {
    QString documentId;
    story::ChapterContentFormat format = story::ChapterContentFormat::Markdown;
};

struct PortableRestoreStaging {
    std::vector<PortableStagedDocument> documents;
    // Relative to the work folder: "chapter_assets/restore-<id>/...".
    std::vector<QString> assets;
    // A restore stages one cover; a record that carries an earlier restore's
    // leftovers on holds theirs too.
    std::vector<QString> coverIds;

    bool empty() const { return documents.empty() && assets.empty() && coverIds.empty(); }
    void append(const PortableRestoreStaging& other);
};

// "chapter_assets/restore-<id>/" and a path below it of plain segments only
// (none empty, "." or "..", no backslash), so that no cleaning can take it out of
// its own staging folder onto an image in use.
bool isPortableStagedAssetPath(const QString& asset);

// The settings key of a work's staging record.
QString portableRestoreStagingKey(const QString& workId);

// Records exactly these names; none drops the record. Given the row
// transaction, the record changes exactly when the rows do.
QCoro::Task<void> recordPortableRestoreStaging(database::AppDatabase& db, QString workId,
                                               PortableRestoreStaging staging,
                                               database::Transaction* tx = nullptr);

// Deletes every file of the staging, logging each failure and going on; the
// names whose files are still there. An image name that is not a staged one
// is passed over.
PortableRestoreStaging deletePortableRestoreStaging(story::ChapterDocumentStore& files,
                                                    cover::CoverFileStorage* covers, const QString& workId,
                                                    const PortableRestoreStaging& staging);

// Deletes what an unfinished restore of the work staged and no row or chapter
// text refers to. The record then keeps only the names whose files could not
// be deleted, and they are returned: the caller's own record carries them on.
// A record that cannot be read gives nothing back: its files stay on disk.
QCoro::Task<PortableRestoreStaging> sweepUnfinishedPortableRestore(database::AppDatabase& db,
                                                                   story::ChapterDocumentStore& files,
                                                                   cover::CoverFileStorage* covers, QString workId);

}  // namespace quillory::cloud_backup
