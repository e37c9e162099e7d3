#pragma once
// A folder that looks like a legacy desktop data folder, with the display
// texts of the kinds of browser storage it holds ("Local Storage",
// "IndexedDB", "File System"). Only a hint: desktop data is not read.

#include <QString>
#include <QStringList>

namespace quillory::migration {

class LegacyDesktopDiscoveryResult {
public:
    LegacyDesktopDiscoveryResult(QString path, QStringList signalTexts)
        : path_(std::move(path)), signals_(std::move(signalTexts)) {}

    const QString& path() const { return path_; }
    const QStringList& storageSignals() const { return signals_; }

    friend bool operator==(const LegacyDesktopDiscoveryResult&, const LegacyDesktopDiscoveryResult&) = default;

private:
    QString path_;
    QStringList signals_;
};

}  // namespace quillory::migration
