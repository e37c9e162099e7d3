#include "core/path_guard.h"

#include <QDir>
#include <QFileInfo>

namespace quillory::files {

bool isSafePathSegment(QStringView segment) {
    if (segment.isEmpty() || segment == u"." || segment == u"..") {
        return false;
    }
    return !segment.contains(u'/') && !segment.contains(u'\\') && !segment.contains(QChar(u'\0'));
}

QString normalizedPath(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool isInsideFolder(const QString& path, const QString& folder) {
    return isInsideNormalizedFolder(path, normalizedPath(folder));
}

bool isInsideNormalizedFolder(const QString& path, const QString& normalizedFolder) {
    const QString candidate = normalizedPath(path);
    const qsizetype baseSize = normalizedFolder.size() + (normalizedFolder.endsWith(u'/') ? 0 : 1);
    return candidate.size() > baseSize && candidate.startsWith(normalizedFolder) &&
           candidate[baseSize - 1] == u'/';
}

}  // namespace quillory::files
