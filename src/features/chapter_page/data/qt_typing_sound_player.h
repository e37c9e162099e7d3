#pragma once
// Plays key sounds through one reusable QSoundEffect at full volume. The
// chosen volume is baked into a scaled copy of the WAV, one per volume step,
// written once into a private folder and reused while it exists, so a
// keystroke never waits for a write. It has the shape of the engine's
// TypingSoundPlayer; the presentation adapts it, as data may not include
// the application layer.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QSoundEffect;

namespace quillory::desktop {

class QtTypingSoundPlayer final {
public:
    static constexpr int kVolumeSteps = 20;

    // assetFolder: the copied "assets" folder that "assets/..." keys point
    // into; copiesFolder: where the scaled copies go (created private).
    explicit QtTypingSoundPlayer(QString assetFolder, QString copiesFolder = defaultCopiesFolder());
    ~QtTypingSoundPlayer();

    // Loads the asset's bytes unless that key is loaded; throws on failure.
    QCoro::Task<void> prepare(QString assetKey);
    // False without a loaded sound, a copy or an audio output device.
    bool play(double volume);

    // The path of the copy of bytes scaled for volume; none when it cannot be written.
    std::optional<QString> fileFor(const QString& assetKey, const QByteArray& bytes, double volume);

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
    // Throws when the folder cannot be made private to this user.
    void ensurePrivateFolder() const;
    // Writes a new file beside path and renames it over path; throws on failure.
    void writeCopy(const QString& path, const QByteArray& bytes) const;

    QString assetFolder_;
    QString copiesFolder_;
    std::optional<QString> assetKey_;
    std::optional<QByteArray> bytes_;
    // "<asset key>#<step>" to the copy's path.
    std::map<QString, QString> files_;
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace quillory::desktop
