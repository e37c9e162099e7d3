#pragma once
// The device services the reader screen makes: read-aloud, battery and
// screen brightness. This desktop build has none of them, so read-aloud
// reports itself unsupported with no voices, the battery gives no reading
// and the brightness is never changed; the reader is complete without them.

#include "features/reader/domain/reader_battery_snapshot.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::reader {

// One piece of the text handed to the speech engine, with its source range.
struct ReaderTtsChunk {
    QString text;
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const ReaderTtsChunk&) const = default;
};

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
    // "[ReaderTtsDebug] reason=<reason> diagnostics=<map>".
    void debugPrintDiagnostics(const QString& reason) const;
    bool isSpeaking() const { return speaking_; }
    // Clears the playback and tells the listener there is no progress.
    void stop();

private:
    ProgressListener progressListener_;
    bool speaking_ = false;
    bool paused_ = false;
    std::vector<ReaderTtsChunk> chunks_;
};

class ReaderBatteryService {
public:
    // None: this device gives no battery reading.
    std::optional<ReaderBatterySnapshot> readSnapshot() const { return std::nullopt; }
};

class ReaderScreenBrightnessService {
public:
    // The reader never changes this screen's brightness.
    void setBrightness(double) {}
    void restoreBrightness() {}
};

}  // namespace quillory::reader
