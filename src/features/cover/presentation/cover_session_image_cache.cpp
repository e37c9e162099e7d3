/*
 * Keeps picture bytes in one process-wide hash by path and stamps each put with a number from a
 * shared counter.
 */
#include "features/cover/presentation/cover_session_image_cache.h"

#include <QHash>

namespace quillory::cover {
namespace {

struct CoverSessionEntry {
    QByteArray bytes;
    quint64 revision = 0;
};

QHash<QString, CoverSessionEntry>& coverSessionEntries() {
    static QHash<QString, CoverSessionEntry> entries;
    return entries;
}

// Raised before use, so the first put gets 1 and 0 stays free for paths without an entry.
quint64 coverSessionNextRevision = 0;

}  // namespace

void CoverSessionImageCache::put(const QString& path, QByteArray bytes) {
    coverSessionEntries().insert(path, CoverSessionEntry{std::move(bytes), ++coverSessionNextRevision});
}

std::optional<QByteArray> CoverSessionImageCache::get(const QString& path) {
    const auto found = coverSessionEntries().constFind(path);
    if (found == coverSessionEntries().cend()) return std::nullopt;
    return found->bytes;
}

quint64 CoverSessionImageCache::revision(const QString& path) {
    // A missing path yields a default entry, hence revision 0.
    return coverSessionEntries().value(path).revision;
}

}  // namespace quillory::cover
