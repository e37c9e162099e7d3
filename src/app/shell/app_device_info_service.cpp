/*
 * Builds the platform and device label pair for the running device and derives a short hint from
 * it. load starts from the fixed pair that fallback picks and swaps in the computer's name only
 * where the platform reports one. An absent, empty or throwing name source therefore still leaves
 * a usable profile. modelHint works on whichever device label won.
 */
#include "app/shell/app_device_info_service.h"

#include "core/text.h"

#include <QSysInfo>
#include <QtDebug>

namespace quillory::app {

// The flags are tested in order and the first one set wins; with none set the answer is the Web
// pair.
AppDeviceInfoService AppDeviceInfoService::fallback(const PlatformProfile& platform) {
    if (platform.isAndroid) return AppDeviceInfoService({QStringLiteral("Android"), QStringLiteral("Android Device")});
    if (platform.isIOS) return AppDeviceInfoService({QStringLiteral("iOS"), QStringLiteral("iPhone or iPad")});
    if (platform.isMacOS) return AppDeviceInfoService({QStringLiteral("macOS"), QStringLiteral("Mac")});
    if (platform.isWindows) return AppDeviceInfoService({QStringLiteral("Windows"), QStringLiteral("Windows PC")});
    if (platform.isLinux) return AppDeviceInfoService({QStringLiteral("Linux"), QStringLiteral("Linux Device")});
    return AppDeviceInfoService({QStringLiteral("Web"), QStringLiteral("Browser")});
}

AppDeviceInfoService AppDeviceInfoService::load(const PlatformProfile& platform,
                                                const ComputerNameSource& computerName) {
    AppDeviceInfoService fixed = fallback(platform);
    // Only macOS and Windows report the computer name; the other builds read nothing.
    const bool readsComputerName =
        (platform.isMacOS || platform.isWindows) && !platform.isAndroid && !platform.isIOS && !platform.isWeb;
    // An empty std::function tests false, so it is not called.
    if (!readsComputerName || !computerName) return fixed;
    try {
        const QString name = computerName();
        if (name.isEmpty()) return fixed;
        // Only the device label changes; the platform label stays the fixed one.
        return AppDeviceInfoService({fixed.profile().platformLabel, name});
    } catch (const std::exception& error) {
        qWarning().noquote() << "[device] computer name unreadable:" << error.what();
        return fixed;
    }
}

QString AppDeviceInfoService::systemComputerName() { return QSysInfo::machineHostName(); }

std::optional<QString> AppDeviceInfoService::modelHint() const {
    const QString label = text::trimmed(profile_.deviceLabel);
    if (label.isEmpty()) return std::nullopt;
    // The label is trimmed, so the last piece starts after the last white space.
    qsizetype start = label.size();
    // Walks back one code point at a time. A surrogate pair takes two units, so the step is 2
    // there and start does not land inside a pair.
    while (start > 0) {
        const QChar unit = label.at(start - 1);
        const char32_t code = unit.isLowSurrogate() && start >= 2
                                  ? QChar::surrogateToUcs4(label.at(start - 2), unit)
                                  : char32_t(unit.unicode());
        if (text::isWhitespace(code)) break;
        start -= code > 0xFFFF ? 2 : 1;
    }
    const QString last = label.mid(start);
    // Length is counted in code points, not UTF-16 units. "iPhone or iPad" gives "iPad", while
    // "Windows PC" ends in the two-character "PC" and gives nothing.
    if (last.toUcs4().size() < 3 || last == QLatin1String("Device")) return std::nullopt;
    return last;
}

}  // namespace quillory::app
