#pragma once
// The development seed profile: which sample data a development build seeds.
// This build is configured with "none", so no seed runs.

#include <QString>
#include <QStringView>

namespace quillory::app {

class DevSeedProfile {
public:
    enum Value { None, Demo, Full };

    constexpr DevSeedProfile(Value value = None) : value_(value) {}

    // The profile configured for this build.
    static DevSeedProfile fromStorage();
    // The first profile whose storage text equals text; None when none does.
    static DevSeedProfile fromStorage(QStringView text);

    Value value() const { return value_; }
    QString storageText() const;
    // "DevSeedProfile." and the value's name.
    QString toString() const;

    friend bool operator==(DevSeedProfile, DevSeedProfile) = default;

private:
    Value value_;
};

}  // namespace quillory::app
