/*
 * Describes the running system from QSysInfo as a short name and a free-text version.
 */
#include "platform/system/operating_system.h"

#include <QSysInfo>

namespace quillory::platform {

OperatingSystemInfo OperatingSystemInfo::current() {
    // On Linux this names the distribution, such as ubuntu, which the kernel check below turns
    // into linux.
    QString name = QSysInfo::productType();
    if (name == u"osx" || name == u"macos") {
        name = QStringLiteral("macos");
    } else if (QSysInfo::kernelType() == u"linux") {
        name = QStringLiteral("linux");
    } else if (QSysInfo::kernelType() == u"winnt") {
        name = QStringLiteral("windows");
    }
    return {name, QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelVersion()};
}

}  // namespace quillory::platform
