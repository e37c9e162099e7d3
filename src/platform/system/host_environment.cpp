/*
 * Answers from the running process and disk through Qt and keeps no state, so each call sees what
 * is true at that moment.
 */
#include "platform/system/host_environment.h"

#include <QFileInfo>
#include <QSysInfo>

namespace quillory::platform {

HostSystem SystemHostEnvironment::system() const {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == u"winnt") return HostSystem::windows;
    if (kernel == u"darwin") return HostSystem::macOS;
    if (kernel == u"linux") return HostSystem::linuxSystem;
    return HostSystem::other;
}

std::optional<QString> SystemHostEnvironment::variable(const QString& name) const {
    const QByteArray key = name.toLocal8Bit();
    // Asked first because a variable that is set but empty must come back as an empty string, not
    // as nullopt.
    if (!qEnvironmentVariableIsSet(key.constData())) return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

bool SystemHostEnvironment::isDirectory(const QString& path) const { return QFileInfo(path).isDir(); }

}  // namespace quillory::platform
