#pragma once
// The application's package identity, read once at start from what the host
// reports about its own build.

#include "core/app_error.h"

#include <QString>

#include <optional>

namespace quillory::app {

class PackageInfoError : public AppError {
public:
    explicit PackageInfoError(QString message)
        : AppError(QStringLiteral("package_info_unreadable"), std::move(message)) {}
};

// What the host program says about its build.
struct HostPackageRecord {
    QString versionRecord;  // "<version>+<build number>", e.g. "6.2.4+600024"
    QString packageName;    // the program's internal name
};

struct AppPackageInfo {
    QString packageName;
    QString version;
    QString buildNumber;
    std::optional<QString> installerStore;

    // Fails with PackageInfoError when the record is missing or malformed.
    static AppPackageInfo load(const HostPackageRecord& record);

    friend bool operator==(const AppPackageInfo&, const AppPackageInfo&) = default;
};

}  // namespace quillory::app
