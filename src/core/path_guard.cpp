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
    QString base = normalizedPath(folder);
    if (!base.endsWith(u'/')) {
        base.append(u'/');
    }
    const QString candidate = normalizedPath(path);
    return candidate.size() > base.size() && candidate.startsWith(base);
}

}  // namespace quillory::files
