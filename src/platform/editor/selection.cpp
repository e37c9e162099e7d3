/*
 * Works on index lists alone and never consults a tree, so a computed path may name no existing
 * node; the path passed in stays unchanged.
 */
#include "platform/editor/selection.h"

#include <QStringList>

namespace quillory::editor::paths {

Path parent(const Path& path) { return path.isEmpty() ? Path() : path.first(path.size() - 1); }

Path next(const Path& path) {
    Path result = path;
    if (!result.isEmpty()) {
        ++result.last();
    }
    return result;
}

Path previous(const Path& path) {
    Path result = path;
    if (!result.isEmpty()) {
        --result.last();
    }
    return result;
}

Path child(const Path& path, int index) {
    Path result = path;
    result.append(index);
    return result;
}

// The strict size test comes first: it keeps std::equal inside path and stops a path from being
// its own ancestor, so [0] is above [0,2] but not above [0].
bool isAncestor(const Path& ancestor, const Path& path) {
    return ancestor.size() < path.size() && std::equal(ancestor.begin(), ancestor.end(), path.begin());
}

QString toText(const Path& path) {
    QStringList parts;
    for (int index : path) {
        parts << QString::number(index);
    }
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace quillory::editor::paths
