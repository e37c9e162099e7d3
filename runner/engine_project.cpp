/*
 * Derives three absolute paths below the executable's data folder without checking that they
 * exist; arguments and entry point name stay empty for the caller to fill.
 */
#include "engine_project.h"

#include <QDir>

namespace quillory::host {

EngineProject EngineProject::inDataFolderOf(const QString& executableFolder) {
    const QDir data(QDir(executableFolder).absoluteFilePath(QStringLiteral("data")));
    EngineProject project;
    project.assetFolder = data.absoluteFilePath(QStringLiteral("assets"));
    project.unicodeDataPath = data.absoluteFilePath(QStringLiteral("icudtl.dat"));
    project.libraryPath = data.absoluteFilePath(QStringLiteral("app.so"));
    return project;
}

}  // namespace quillory::host
