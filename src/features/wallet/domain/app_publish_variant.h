#pragma once
// Through which distribution channel this build is published. The channel
// text is fixed at build time (CMake cache variable QUILLORY_PUBLISH_CHANNEL,
// empty in the standard desktop build); without one, the platform decides.

#include <QString>

namespace quillory::wallet {

enum class AppPublishVariant { ios, googlePlay, directAndroid, microsoftStore, macAppStore, web, desktop };

enum class AppTargetPlatform { iOS, android, macOS, windows, linuxDesktop, web };

// The build's channel text as configured.
QString buildPublishChannel();

AppPublishVariant resolveAppPublishVariant(AppTargetPlatform platform, const QString& channel = buildPublishChannel());

}  // namespace quillory::wallet
