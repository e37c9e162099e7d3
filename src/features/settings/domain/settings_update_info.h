#pragma once
// A newer release as the update server announced it, and the release notes
// of the what's-new view.

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory::settings {

struct SettingsUpdateInfo {
    QString version;
    QString changelog;    // may be empty
    QString downloadUrl;  // empty when there is no usable link
    QString sha256;       // expected SHA-256 of the installer, hexadecimal; may be empty

    friend bool operator==(const SettingsUpdateInfo&, const SettingsUpdateInfo&) = default;
};

struct SettingsReleaseNote {
    QString version;    // not empty
    QString changelog;  // not empty, Markdown
    std::optional<QDateTime> releasedAt;

    friend bool operator==(const SettingsReleaseNote&, const SettingsReleaseNote&) = default;
};

}  // namespace quillory::settings
