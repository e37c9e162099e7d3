/*
 * Writes and reads the ZIP package of a works backup. The writer appends entries and notes the
 * name, size and CRC of each one; close() then finishes the archive, flushes it to disk and reads
 * it back against those notes, so a package counts as done once close() has returned. The reader
 * checks the archive's directory against the limits when constructed, and its read, manifest,
 * tableRows and extract calls pass through inflate(), which counts the bytes that really come out.
 * Failures leave as DataManagementError with a code that tells the side at fault.
 */
#include "features/settings/data/works_backup_package.h"

#include "features/settings/data/data_management_service.h"

#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <unistd.h>
#include <zlib.h>

namespace quillory::settings {
namespace {

// Bounds the memory used per step when a file is packed, read back or extracted.
constexpr qint64 kBackupChunkBytes = 256 * 1024;

// Damaged archives, wrong formats and exceeded limits share this one code. An unreadable source in
// addFile and an unwritable target in extract carry codes of their own, since the package is not
// to blame there.
[[noreturn]] void failBackupRead(const QString& message) {
    throw DataManagementError(QStringLiteral("backup_package_invalid"), message);
}

[[noreturn]] void failBackupWrite(const QString& message) {
    throw DataManagementError(QStringLiteral("backup_package_write_failed"), message);
}

// The permissions come to 0644: the owner reads and writes, others read.
QuaZipNewInfo backupEntryInfo(const QString& name) {
    QuaZipNewInfo info(name);
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return info;
}

}  // namespace

// Each name is also the stem of an entry: tableRows() looks for the rows of story_works in
// data/story_works.json. The list is built once, on the first call, and shared by reference
// afterwards.
const QStringList& worksBackupTables() {
    static const QStringList tables = {
        QStringLiteral("story_works"),          QStringLiteral("story_work_covers"),
        QStringLiteral("story_chapters"),       QStringLiteral("story_chapter_cards"),
        QStringLiteral("story_blocks"),         QStringLiteral("story_graphs"),
        QStringLiteral("story_graph_nodes"),    QStringLiteral("story_graph_edges"),
        QStringLiteral("story_projections"),    QStringLiteral("story_suggestions"),
        QStringLiteral("story_content_snapshots"), QStringLiteral("ai_analysis_runs"),
        QStringLiteral("ai_analysis_run_items"), QStringLiteral("story_published_works"),
        QStringLiteral("story_published_revisions"), QStringLiteral("story_published_units"),
        QStringLiteral("story_published_assets")};
    return tables;
}

WorksBackupPackageWriter::WorksBackupPackageWriter(QString path)
    : path_(std::move(path)), zip_(std::make_unique<QuaZip>(path_)) {
    if (!zip_->open(QuaZip::mdCreate)) {
        failBackupWrite(QStringLiteral("cannot create %1 (error %2)").arg(path_).arg(zip_->getZipError()));
    }
}

// The archive is still open here when close() was not reached, as after a throw from addEntry or
// addFile. It is then closed without the flush and the read-back, so the file left at path_ has
// not been verified.
WorksBackupPackageWriter::~WorksBackupPackageWriter() {
    if (zip_->isOpen()) zip_->close();
}

// Stores bytes already in memory as one entry; addFile does the same for a file without loading it
// whole.
void WorksBackupPackageWriter::addEntry(const QString& name, const QByteArray& bytes) {
    QuaZipFile entry(zip_.get());
    if (!entry.open(QIODevice::WriteOnly, backupEntryInfo(name)) || entry.write(bytes) != bytes.size()) {
        failBackupWrite(QStringLiteral("cannot write the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
    }
    // Compressed data may still be held back until the close, so an error can first show here and
    // the code is asked again afterwards.
    entry.close();
    if (entry.getZipError() != ZIP_OK) {
        failBackupWrite(QStringLiteral("cannot write the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
    }
    const auto crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    // Noted once the entry is complete, so written_ keeps the order of the archive's directory,
    // which verify() relies on.
    written_.push_back({name, bytes.size(), crc});
}

// Streams the source in chunks and builds the size and CRC along the way, so they describe the
// bytes that were read, even if the file's size on disk differs later.
void WorksBackupPackageWriter::addFile(const QString& name, const QString& sourcePath) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        // A workspace file that vanished or cannot be read fails the backup.
        throw DataManagementError(QStringLiteral("backup_file_unreadable"),
                                  QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
    }
    QuaZipFile entry(zip_.get());
    if (!entry.open(QIODevice::WriteOnly, backupEntryInfo(name))) {
        failBackupWrite(QStringLiteral("cannot write the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
    }
    qint64 size = 0;
    // With a null buffer zlib returns the starting value, which the loop then carries from chunk
    // to chunk; the result equals one crc32 over the whole content.
    uLong crc = crc32(0, nullptr, 0);
    while (true) {
        const QByteArray chunk = source.read(kBackupChunkBytes);
        if (chunk.isEmpty()) {
            // An empty chunk means either the end or a failed read. Without this check a read
            // error would pass for the end and store a shortened file as if it were complete.
            if (!source.atEnd() || source.error() != QFileDevice::NoError) {
                throw DataManagementError(QStringLiteral("backup_file_unreadable"),
                                          QStringLiteral("Cannot read %1: %2").arg(sourcePath, source.errorString()));
            }
            break;
        }
        if (entry.write(chunk) != chunk.size()) {
            failBackupWrite(QStringLiteral("cannot write the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(chunk.size()));
        size += chunk.size();
    }
    entry.close();
    if (entry.getZipError() != ZIP_OK) {
        failBackupWrite(QStringLiteral("cannot write the entry %1 (error %2)").arg(name).arg(entry.getZipError()));
    }
    written_.push_back({name, size, static_cast<quint32>(crc)});
}

// The order matters: closing the ZIP writes its central directory, the fsync then covers the
// finished file, and verify() opens it afresh from path_. No entry can be added afterwards.
void WorksBackupPackageWriter::close() {
    zip_->close();
    if (zip_->getZipError() != ZIP_OK) {
        failBackupWrite(QStringLiteral("cannot finish %1 (error %2)").arg(path_).arg(zip_->getZipError()));
    }
    QFile file(path_);
    // ReadWrite keeps the content, whereas WriteOnly alone would truncate the package just
    // written. The file is reopened because fsync needs a descriptor.
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0) {
        failBackupWrite(QStringLiteral("cannot flush %1").arg(path_));
    }
    file.close();
    verify();
}

// Checks in two passes: first the directory against written_, which is cheap and finds missing or
// altered records, then the stored data itself.
void WorksBackupPackageWriter::verify() const {
    QuaZip zip(path_);
    if (!zip.open(QuaZip::mdUnzip)) failBackupWrite(QStringLiteral("cannot read back %1").arg(path_));
    const QList<QuaZipFileInfo64> infos = zip.getFileInfoList64();
    if (infos.size() != static_cast<qsizetype>(written_.size())) {
        failBackupWrite(QStringLiteral("%1 holds %2 entries instead of %3").arg(path_).arg(infos.size()).arg(written_.size()));
    }
    // Compared by position, not by name, so two entries with the same name are still each held to
    // their own size and CRC.
    for (qsizetype i = 0; i < infos.size(); ++i) {
        const Written& expected = written_[static_cast<std::size_t>(i)];
        const QuaZipFileInfo64& info = infos[i];
        if (info.name != expected.name || static_cast<qint64>(info.uncompressedSize) != expected.size ||
            info.crc != expected.crc) {
            failBackupWrite(QStringLiteral("the entry %1 does not read back as written").arg(expected.name));
        }
    }
    // The checksums of the stored bytes, by inflating every entry once.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) failBackupWrite(QStringLiteral("cannot read back %1").arg(path_));
        // The content is thrown away; reading to the end is what lets the close compare the CRC of
        // the inflated bytes with the stored one.
        while (!entry.read(kBackupChunkBytes).isEmpty()) {
        }
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            failBackupWrite(QStringLiteral("the entry %1 does not read back as written").arg(entry.getActualFileName()));
        }
    }
}

// Refuses a package by its declared sizes before anything is inflated. The limits are inclusive:
// with maxEntries at 100, an archive of 100 entries passes and one of 101 is refused.
WorksBackupPackageReader::WorksBackupPackageReader(const QString& path, WorksBackupLimits limits)
    : limits_(limits), zip_(std::make_unique<QuaZip>(path)) {
    if (!QFile::exists(path)) {
        failBackupRead(QStringLiteral("Backup package %1 does not exist.").arg(path));
    }
    if (!zip_->open(QuaZip::mdUnzip)) {
        failBackupRead(QStringLiteral("Backup package is not a readable ZIP archive (error %1).").arg(zip_->getZipError()));
    }
    if (zip_->getEntriesCount() > limits_.maxEntries) failBackupRead(works_backup_texts::kUnsupported);
    qint64 total = 0;
    const QList<QuaZipFileInfo64> infos = zip_->getFileInfoList64();
    for (const QuaZipFileInfo64& info : infos) {
        const quint64 size = info.uncompressedSize;
        // Compared unsigned, before the cast below: a declared size above the qint64 range would
        // turn negative there and slip under the limits.
        if (size > static_cast<quint64>(limits_.maxEntryBytes)) failBackupRead(works_backup_texts::kUnsupported);
        total += static_cast<qint64>(size);
        // Checked after each entry rather than once at the end, so the sum stops growing as soon
        // as it passes the limit.
        if (total > limits_.maxTotalBytes) failBackupRead(works_backup_texts::kUnsupported);
        names_.append(info.name);
    }
}

WorksBackupPackageReader::~WorksBackupPackageReader() {
    if (zip_->isOpen()) zip_->close();
}

bool WorksBackupPackageReader::contains(const QString& name) const { return names_.contains(name); }

// Hands the entry to sink chunk by chunk. The CRC is compared at the close, after sink has had the
// bytes, so a caller may rely on them only once this returns without throwing.
template <class Sink>
void WorksBackupPackageReader::inflate(const QString& name, Sink sink) {
    // Case-sensitive, to agree with contains(), which compares names exactly.
    if (!zip_->setCurrentFile(name, QuaZip::csSensitive)) {
        failBackupRead(QStringLiteral("Backup entry %1 cannot be found.").arg(name));
    }
    QuaZipFile entry(zip_.get());
    if (!entry.open(QIODevice::ReadOnly)) {
        failBackupRead(QStringLiteral("Backup entry %1 cannot be opened (error %2).").arg(name).arg(entry.getZipError()));
    }
    qint64 entryBytes = 0;
    while (true) {
        const QByteArray chunk = entry.read(kBackupChunkBytes);
        if (chunk.isEmpty()) break;
        entryBytes += chunk.size();
        // Runs on across calls for the life of the reader, so an entry read twice counts twice
        // towards maxTotalBytes.
        inflatedTotal_ += chunk.size();
        // The declared sizes may lie: the inflated bytes are held to the limits too.
        if (entryBytes > limits_.maxEntryBytes || inflatedTotal_ > limits_.maxTotalBytes) {
            failBackupRead(works_backup_texts::kUnsupported);
        }
        sink(chunk);
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        failBackupRead(QStringLiteral("Backup entry %1 is damaged (error %2).").arg(name).arg(entry.getZipError()));
    }
}

QByteArray WorksBackupPackageReader::read(const QString& name) {
    QByteArray bytes;
    inflate(name, [&bytes](const QByteArray& chunk) { bytes.append(chunk); });
    return bytes;
}

// Parses the manifest under a nesting limit and returns it only if it is an object of kind
// works_backup with format version 1. Each call inflates and parses the entry again, which also
// counts towards the reader's total.
json::Json WorksBackupPackageReader::manifest() {
    if (!contains(QStringLiteral("manifest.json"))) failBackupRead(works_backup_texts::kMissingManifest);
    const QByteArray bytes = read(QStringLiteral("manifest.json"));
    QString failure;
    std::optional<json::Json> parsed = json::parseOutside(QByteArrayView(bytes), json::kOutsideNestingLimit, &failure);
    if (!parsed) failBackupRead(failure);
    json::Json manifest = std::move(*parsed);
    if (!manifest.is_object()) failBackupRead(works_backup_texts::kInvalidManifest);
    const auto kind = manifest.find("kind");
    // The type is tested before the value is taken, so a kind that is a number or null is refused
    // as unsupported.
    if (kind == manifest.end() || !kind->is_string() || kind->get<std::string>() != "works_backup") {
        failBackupRead(works_backup_texts::kUnsupported);
    }
    const auto version = manifest.find("formatVersion");
    if (version == manifest.end()) failBackupRead(works_backup_texts::kUnsupported);
    if (!version->is_number()) {
        failBackupRead(QStringLiteral("Backup manifest value formatVersion is not a number."));
    }
    // The fraction is dropped before comparing: 1 and 1.5 pass, 0.9 and 2 are refused.
    if (std::trunc(version->get<double>()) != 1.0) failBackupRead(works_backup_texts::kUnsupported);
    return manifest;
}

// Nothing means the package has no entry for the table, which the caller can tell from a table
// with no rows, returned as an empty array. An entry that is present but is not a JSON array
// throws.
std::optional<json::Json> WorksBackupPackageReader::tableRows(const QString& table) {
    const QString name = QStringLiteral("data/%1.json").arg(table);
    if (!contains(name)) return std::nullopt;
    const QByteArray bytes = read(name);
    std::optional<json::Json> rows = json::parseOutside(QByteArrayView(bytes));
    if (!rows || !rows->is_array()) failBackupRead(works_backup_texts::kInvalidTablePrefix + table);
    return rows;
}

void WorksBackupPackageReader::extract(const QString& name, const QString& targetPath) {
    QFile target(targetPath);
    // NewOnly makes the open fail when the target already exists, so an extract does not overwrite
    // a file.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw DataManagementError(QStringLiteral("restore_file_write_failed"),
                                  QStringLiteral("Cannot write %1: %2").arg(targetPath, target.errorString()));
    }
    inflate(name, [&target, &targetPath](const QByteArray& chunk) {
        if (target.write(chunk) != chunk.size()) {
            throw DataManagementError(QStringLiteral("restore_file_write_failed"),
                                      QStringLiteral("Cannot write %1: %2").arg(targetPath, target.errorString()));
        }
    });
    // flush() moves Qt's own buffer to the system first; fsync on its own would miss bytes still
    // held there.
    if (!target.flush() || ::fsync(target.handle()) != 0) {
        throw DataManagementError(QStringLiteral("restore_file_write_failed"),
                                  QStringLiteral("Cannot flush %1").arg(targetPath));
    }
}

}  // namespace quillory::settings
