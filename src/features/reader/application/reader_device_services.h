#pragma once
// The device services the reader screen makes: read-aloud, screen brightness
// and battery. This desktop build has none of them, so read-aloud reports itself unsupported with no
// voices and the battery gives no reading; the reader is complete without them.

#include "features/reader/domain/reader_battery_snapshot.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::reader {

enum class ReaderTtsFailureKind { pluginMissing, engineUnavailable, noChineseVoice, unsupported };

struct ReaderTtsFailure {
    ReaderTtsFailureKind kind = ReaderTtsFailureKind::unsupported;
};

// The passage being read aloud and its source range.
struct ReaderTtsProgress {
    QString text;
    qint64 start = 0;
    qint64 end = 0;
};

class ReaderTtsService {
public:
    using ProgressListener = std::function<void(const std::optional<ReaderTtsProgress>&)>;

    void setProgressListener(ProgressListener listener) { progressListener_ = std::move(listener); }

    std::optional<ReaderTtsFailure> inspectFailure() const;
    // Each voice as its texts ("name", "locale"); none here.
    std::vector<QVariantMap> getVoicesForPicker() const;
    QVariantMap collectDiagnostics() const;
    // Nothing is read aloud in this build.
    bool isSpeaking() const { return false; }
    // Tells the listener there is no progress.
    void stop();

private:
    ProgressListener progressListener_;
};

// This desktop leaves the screen's brightness alone; the page dims itself
// with its veil instead.
class ReaderScreenBrightnessService {
public:
    void setBrightness(double) const {}
};

class ReaderBatteryService {
public:
    // None: this device gives no battery reading.
    std::optional<ReaderBatterySnapshot> readSnapshot() const { return std::nullopt; }
};

}  // namespace quillory::reader
