#pragma once
// The bytes of cover pictures read or saved during this run, by path, so a
// picture just saved shows at once and a file is read only once. Entries live
// until the application ends; new bytes put under a path replace the old.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillory::cover {

class CoverSessionImageCache {
public:
    CoverSessionImageCache() = delete;

    static void put(const QString& path, QByteArray bytes);
    static std::optional<QByteArray> get(const QString& path);
    // Grows with every put under the path (0: nothing stored), so a picture
    // decoded from older bytes is known to be stale.
    static quint64 revision(const QString& path);
};

}  // namespace quillory::cover
