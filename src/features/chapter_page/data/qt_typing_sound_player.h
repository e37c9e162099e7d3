#pragma once
// Plays key sounds through one reusable QSoundEffect at full volume. The
// chosen volume is baked into a scaled copy of the WAV, one per volume step,
// written into a private folder on a worker thread: a keystroke never waits
// for a file. Until a step's copy is made, a key plays the nearest step
// already made, or nothing. It has the shape of the engine's
// TypingSoundPlayer; the presentation adapts it, as data may not include
// the application layer.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>

class QSoundEffect;
class QThreadPool;

namespace quillory::desktop {

class QtTypingSoundPlayer final {
public:
    static constexpr int kVolumeSteps = 20;

    // assetFolder: the copied "assets" folder that "assets/..." keys point
    // into; copiesFolder: where the scaled copies go (created private);
    // pool: where files are read and written (Qt's global pool when null).
    explicit QtTypingSoundPlayer(QString assetFolder, QString copiesFolder = defaultCopiesFolder(),
                                 QThreadPool* pool = nullptr);
    ~QtTypingSoundPlayer();

    // Loads the asset's bytes unless that key is loaded, then makes the copy
    // for volume; throws when the asset cannot be read. A copy that cannot be
    // written is logged and leaves that step silent.
    QCoro::Task<void> prepare(QString assetKey, double volume);
    // Starts the copy play would use for volume, and has the step's own copy
    // made when it is missing. False without a copy or an audio output device.
    bool play(double volume);

    // The step's own copy when made, else the nearest step's (the quieter on a tie).
    std::optional<QString> readyCopyFor(double volume) const;

    // Writes the copy of bytes scaled for step into copiesFolder (made private)
    // and returns its path; throws on failure. Touches nothing else, so it may
    // run on any thread.
    static QString writeCopy(const QString& copiesFolder, const QString& assetKey, const QByteArray& bytes, int step);

    // round(clamp(volume, 0, 1) x 20), halves away from zero.
    static int volumeStep(double volume);
    // The 16-bit samples of the first "data" chunk times gain; headers and
    // any other chunk stay as they are, and gain >= 0.999 changes nothing.
    static QByteArray scaleWav(const QByteArray& bytes, double gain);
    // "quillory-typing-<FNV-1a 32 of the key>-<step>.wav".
    static QString copyFileName(const QString& assetKey, int step);
    // "typing-sounds" under the cache location.
    static QString defaultCopiesFolder();

    const QString& copiesFolder() const { return copiesFolder_; }

private:
    QCoro::Task<void> makeCopy(int step);

    QString assetFolder_;
    QString copiesFolder_;
    QThreadPool* pool_;
    std::optional<QString> assetKey_;
    std::optional<QByteArray> bytes_;
    // The loaded sound's copies by volume step, and the steps being written.
    std::map<int, QString> copies_;
    std::set<int> making_;
    std::unique_ptr<QSoundEffect> effect_;
    // Cleared on destruction, so a copy finishing later records nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::desktop
