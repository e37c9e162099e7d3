/*
 * Holds a manifest with its objects' bytes and checks the two against each other. The constructor
 * fills entries_, which keeps order and bytes, and index_, which maps a path to its position
 * there; verify() and read() look a path up in index_ first. No method changes either after
 * construction, so the positions stay valid.
 */
#include "features/cloud_backup/domain/portable_work_backup_archive.h"

#include "features/cloud_backup/domain/portable_backup_errors.h"

#include <QSet>

namespace quillory::cloud_backup {

PortableWorkBackupArchive::PortableWorkBackupArchive(PortableWorkBackupManifest manifest, const Entries& entries)
    : manifest_(std::move(manifest)) {
    entries_.reserve(entries.size());
    index_.reserve(qsizetype(entries.size()));
    for (const auto& [path, bytes] : entries) {
        const auto found = index_.constFind(path);
        if (found != index_.constEnd()) {
            // index_ keeps the first position: entries a=1, b=2, a=3 end as a=3, b=2, and paths()
            // still gives a before b.
            entries_[std::size_t(*found)].second = bytes;
            continue;
        }
        index_.insert(path, qsizetype(entries_.size()));
        entries_.emplace_back(path, bytes);
    }
}

void PortableWorkBackupArchive::verify() const {
    QSet<QString> listed;
    listed.reserve(qsizetype(manifest_.objects().size()));
    for (const PortableBackupObject& object : manifest_.objects()) {
        object.validate();
        listed.insert(object.logicalPath());
        const auto found = index_.constFind(object.logicalPath());
        if (found == index_.constEnd()) {
            throw PortableBackupFormatError(portable_backup_code::kObjectIntegrityInvalid);
        }
        const QByteArray& bytes = entries_[std::size_t(*found)].second;
        // The length test comes first, so the SHA-256 is computed only for bytes of the listed
        // length.
        if (bytes.size() != object.sizeBytes() || portableBackupSha256(bytes) != object.sha256()) {
            throw PortableBackupFormatError(portable_backup_code::kObjectIntegrityInvalid);
        }
    }
    // Each listed path was found above, so a different count means an extra entry: 3 entries
    // against 2 listed paths fail here.
    if (qsizetype(entries_.size()) != listed.size()) {
        throw PortableBackupFormatError(portable_backup_code::kObjectUnlisted);
    }
    for (const auto& entry : entries_) {
        if (!listed.contains(entry.first)) {
            throw PortableBackupFormatError(portable_backup_code::kObjectUnlisted);
        }
    }
}

QByteArray PortableWorkBackupArchive::read(const QString& logicalPath) const {
    const auto found = index_.constFind(logicalPath);
    if (found == index_.constEnd()) {
        throw PortableBackupStateError(portable_backup_code::kObjectMissing);
    }
    return entries_[std::size_t(*found)].second;
}

QStringList PortableWorkBackupArchive::paths() const {
    QStringList paths;
    paths.reserve(qsizetype(entries_.size()));
    for (const auto& entry : entries_) {
        paths.push_back(entry.first);
    }
    return paths;
}

}  // namespace quillory::cloud_backup
