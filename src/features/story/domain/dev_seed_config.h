#pragma once
// The development seed configuration of the build. Its profile decides
// which sample data a development build seeds and whether works of source
// type "seed" show in the library lists; the build fixes it with
// QUILLORY_DEV_SEED_PROFILE ("none" unless set).

#include <QString>
#include <QStringView>

namespace quillory::story {

class DevSeedProfile {
public:
    enum Value { None, Demo, Full };

    constexpr DevSeedProfile(Value value = None) : value_(value) {}

    // The profile configured for this build.
    static DevSeedProfile fromStorage();
    // The profile whose storage text equals text exactly; None otherwise.
    static DevSeedProfile fromStorage(QStringView text);

    Value value() const { return value_; }
    // "none", "demo", "full".
    QString storageText() const;
    // "DevSeedProfile." and the value's name.
    QString toString() const;

    friend bool operator==(DevSeedProfile, DevSeedProfile) = default;

private:
    Value value_;
};

struct DevSeedConfig {
    DevSeedProfile profile = DevSeedProfile::None;
    QString seedVersion = QStringLiteral("v1");

    static DevSeedConfig fromEnvironment() { return DevSeedConfig{.profile = DevSeedProfile::fromStorage()}; }
};

}  // namespace quillory::story
