/*
 * Derives every path from the executable's folder, so the application object must exist before the
 * first call. The build folder is one level up, and its CMakeCache.txt leads to the source tree.
 */
#include "test_locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quillory::test {

QString buildFolder() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")); }

QString buildPath(const QString& relative) { return buildFolder() + QLatin1Char('/') + relative; }

QString builtAssetFolder() { return buildPath(QStringLiteral("data/assets")); }

QString sourceFolder() {
    // The build's cache names the source tree it was configured from.
    static const QString folder = [] {
        // Read on the first call only; the static keeps the answer for the rest of the process.
        QFile cache(buildPath(QStringLiteral("CMakeCache.txt")));
        if (!cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qFatal("The build folder has no CMakeCache.txt: %s", qPrintable(buildFolder()));
        }
        const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        while (!cache.atEnd()) {
            const QByteArray line = cache.readLine().trimmed();
            if (line.startsWith(key)) {
                // Takes all that follows the key, so "CMAKE_HOME_DIRECTORY:INTERNAL=/src/q" gives
                // "/src/q", even if the path itself holds an equals sign.
                return QString::fromUtf8(line.mid(key.size()));
            }
        }
        qFatal("CMakeCache.txt does not name the source folder");
        return QString();
    }();
    return folder;
}

QString sourceAssetFolder() { return sourceFolder() + QStringLiteral("/assets"); }

}  // namespace quillory::test
