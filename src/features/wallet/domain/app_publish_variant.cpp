/*
 * Maps the build's channel text, and failing that the target platform, to a publish variant. The
 * channel is trimmed and lowercased once and then compared with fixed spellings; a recognized one
 * decides, and an empty or unknown one falls through to the platform.
 */
#include "features/wallet/domain/app_publish_variant.h"

#include "core/text.h"

namespace quillory::wallet {

QString buildPublishChannel() {
    return QStringLiteral(QUILLORY_PUBLISH_CHANNEL);
}

AppPublishVariant resolveAppPublishVariant(AppTargetPlatform platform, const QString& channel) {
    const QString name = text::trimmed(channel).toLower();
    // Exact comparison with the lowercased text, so names passed in must be lowercase themselves.
    const auto is = [&name](std::initializer_list<const char*> names) {
        for (const char* candidate : names) {
            if (name == QLatin1String(candidate)) return true;
        }
        return false;
    };
    if (is({"ios"})) return AppPublishVariant::ios;
    if (is({"macappstore", "mac-app-store", "mas"})) {
        // These spellings count only on macOS; "mas" on Windows gives desktop.
        return platform == AppTargetPlatform::macOS ? AppPublishVariant::macAppStore : AppPublishVariant::desktop;
    }
    if (is({"googleplay", "google-play"})) return AppPublishVariant::googlePlay;
    if (is({"direct", "android"})) return AppPublishVariant::directAndroid;
    if (is({"microsoft_store"})) return AppPublishVariant::microsoftStore;
    if (is({"mac_app_store"})) return AppPublishVariant::macAppStore;
    if (is({"web", "browser"})) return AppPublishVariant::web;
    if (is({"desktop", "electron"})) return AppPublishVariant::desktop;
    switch (platform) {
    case AppTargetPlatform::iOS:
        return AppPublishVariant::ios;
    case AppTargetPlatform::android:
        return AppPublishVariant::directAndroid;
    // macOS lands here too, so the Mac App Store variant must be asked for by channel.
    default:
        return AppPublishVariant::desktop;
    }
}

}  // namespace quillory::wallet
