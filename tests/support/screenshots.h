#pragma once
// Where tests put the pictures they render, for a person to look at:
// "screenshots/" beside the test executables in the build folder.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace quillory::test {

// The path for a picture such as "controls/grid.png"; its folder is created.
inline QString screenshotPath(const QString& relative) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace quillory::test
