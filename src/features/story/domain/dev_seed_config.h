#pragma once
// The development seed configuration of the build. Its profile decides
// whether works of source type "seed" show in the library lists; the build
// fixes it with QUILLORY_DEV_SEED_PROFILE ("none" unless set).

#include <QString>
#include <QStringView>

namespace quillory::story {

enum class DevSeedProfile { None, Demo, Full };

// "none", "demo", "full".
QString storageValue(DevSeedProfile profile);
// The profile whose storage name equals the text; None for anything else.
DevSeedProfile devSeedProfileFromStorage(QStringView text);

struct DevSeedConfig {
    DevSeedProfile profile = DevSeedProfile::None;
    QString seedVersion = QStringLiteral("v1");

    static DevSeedConfig fromEnvironment();
};

}  // namespace quillory::story
