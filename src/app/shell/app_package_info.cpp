/*
 * Checks the host's build record and splits it into version and build number, throwing at the
 * first part that cannot be used.
 */
#include "app/shell/app_package_info.h"

#include <QRegularExpression>

namespace quillory::app {

AppPackageInfo AppPackageInfo::load(const HostPackageRecord& record) {
    // "6.2.4+600024" gives "6.2.4" and "600024"; "6.2.4" alone lacks the plus sign and digits and
    // is refused.
    static const QRegularExpression form(QStringLiteral("^([0-9A-Za-z.\\-]+)\\+([0-9]+)$"));
    if (record.versionRecord.isEmpty()) {
        throw PackageInfoError(QStringLiteral("The host reported no version record"));
    }
    const QRegularExpressionMatch match = form.match(record.versionRecord);
    if (!match.hasMatch()) {
        throw PackageInfoError(QStringLiteral("Unreadable version record \"%1\"").arg(record.versionRecord));
    }
    // Trimming serves the test only; the name is stored as reported.
    if (record.packageName.trimmed().isEmpty()) {
        throw PackageInfoError(QStringLiteral("The host reported no package name"));
    }
    // A desktop program is not installed through a store.
    return AppPackageInfo{record.packageName, match.captured(1), match.captured(2), std::nullopt};
}

}  // namespace quillory::app
