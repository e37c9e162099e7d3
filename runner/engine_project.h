#pragma once
// What the host hands the application library when it starts it.

#include <QString>

#include <string>
#include <vector>

namespace quillory::host {

struct EngineProject {
    QString assetFolder;
    QString unicodeDataPath;
    QString libraryPath;
    std::string entryPointName;          // empty: the default entry
    std::vector<std::string> arguments;  // UTF-8, without the program path

    // The project on the folder "data" inside executableFolder.
    static EngineProject inDataFolderOf(const QString& executableFolder);
};

}  // namespace quillory::host
