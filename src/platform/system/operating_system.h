#pragma once
// The operating system this process really runs on, for logs and reports.

#include <QString>

namespace quillory::platform {

struct OperatingSystemInfo {
    QString name;     // "linux", "windows", "macos", ...
    QString version;  // free text

    static OperatingSystemInfo current();
};

}  // namespace quillory::platform
