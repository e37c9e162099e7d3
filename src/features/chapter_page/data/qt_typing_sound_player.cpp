/*
 * Turns one key-sound asset into WAV copies of graded loudness and plays them through a reused
 * effect. prepare must load the asset's bytes first, because play refuses to start without them.
 * Both then reach makeCopy, which hands the scaling and writing to the thread pool and records the
 * finished path once it resumes. That record, keyed by volume step, is what play consults, so a
 * key press uses whatever is ready at that moment. Coroutines here can outlive the player, so they
 * hold the shared alive flag and test it before touching members again.
 */
#include "features/chapter_page/data/qt_typing_sound_player.h"

#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "core/path_guard.h"
#include "core/spawn_logged.h"
#include "core/thread_pool_future.h"

#include <QAudioDevice>
#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory::desktop {

namespace {

const QString kTypingSoundAssetPrefix = QStringLiteral("assets/");

void typingSoundPlayerLog(const QString& text) {
    qWarning().noquote() << text;
}

// errorNumber is passed in rather than read from errno here, so callers can report a code saved
// before later cleanup calls could overwrite it.
[[noreturn]] void typingSoundPlayerFail(const QString& step, const QString& path, int errorNumber) {
    throw AppError(QStringLiteral("typing_sound_copy_failed"),
                   step + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// Little-endian, as RIFF sizes are: bytes 10 00 00 00 (hex) give 16. The caller must make sure
// four bytes exist at the offset. Going through unsigned char keeps bytes from 0x80 up from being
// sign-extended into the higher ones.
quint32 typingSoundReadUint32(const QByteArray& bytes, qsizetype at) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
}

// Throws when the folder cannot be made private to this user.
void typingSoundEnsurePrivateFolder(const QString& copiesFolder) {
    const QByteArray folder = QFile::encodeName(copiesFolder);
    // Only the parents are made by mkpath. The last folder is left to mkdir below, which gives it
    // mode 0700 from the moment it exists.
    if (!QDir().mkpath(QFileInfo(copiesFolder).absolutePath())) typingSoundPlayerFail(QStringLiteral("mkdir"), copiesFolder, ENOENT);
    // EEXIST is not a failure: the folder normally remains from an earlier copy, and the checks
    // below decide whether it may be used.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        typingSoundPlayerFail(QStringLiteral("mkdir"), copiesFolder, errno);
    }
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link at this path fails the
    // S_ISDIR test.
    if (::lstat(folder.constData(), &info) != 0) typingSoundPlayerFail(QStringLiteral("stat"), copiesFolder, errno);
    // A link or somebody else's folder would let others swap the copies.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        typingSoundPlayerFail(QStringLiteral("check"), copiesFolder, EPERM);
    }
    // An existing folder may have a wider mode, and the umask can narrow the one mkdir asked for.
    // Ownership is settled by now, so chmod acts on this user's own folder.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.constData(), 0700) != 0) {
        typingSoundPlayerFail(QStringLiteral("chmod"), copiesFolder, errno);
    }
}

// Writes a new file beside path and renames it over path; throws on failure.
void typingSoundWriteReplacing(const QString& path, const QByteArray& bytes) {
    // mkstemp creates exclusively (mode 0600); the rename then replaces
    // whatever sits at path, a planted link included, without following it.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp-XXXXXX"));
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) typingSoundPlayerFail(QStringLiteral("create"), path, errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    // write may take fewer bytes than asked, so the loop advances by what was accepted. An
    // interrupted call leaves failure at 0 and the same bytes are tried again.
    while (left > 0 && failure == 0) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0) {
            if (errno != EINTR) failure = errno;
            continue;
        }
        data += written;
        left -= written;
    }
    // The bytes are flushed before the rename, so path is not pointed at content that has yet to
    // reach the disk. From here on the first error is kept, and each later step runs or reports
    // only if none came before.
    if (failure == 0 && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        typingSoundPlayerFail(QStringLiteral("write"), path, failure);
    }
}

}  // namespace

QtTypingSoundPlayer::QtTypingSoundPlayer(QString assetFolder, QString copiesFolder, QThreadPool* pool)
    : assetFolder_(std::move(assetFolder)),
      copiesFolder_(std::move(copiesFolder)),
      pool_(pool != nullptr ? pool : QThreadPool::globalInstance()) {}

// The flag is shared with suspended coroutines, which read their own pointer to it and so need no
// member of the destroyed object.
QtTypingSoundPlayer::~QtTypingSoundPlayer() {
    *alive_ = false;
}

QString QtTypingSoundPlayer::defaultCopiesFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("typing-sounds"));
}

QCoro::Task<void> QtTypingSoundPlayer::prepare(QString assetKey, double volume) {
    const std::shared_ptr<bool> alive = alive_;
    if (assetKey_ != assetKey || !bytes_) {
        // The old sound is dropped before anything can throw. A failed load therefore leaves no
        // key and no bytes, and play returns false instead of sounding the previous asset.
        assetKey_.reset();
        bytes_.reset();
        copies_.clear();
        making_.clear();
        // The prefix is cut off to get a path under the asset folder: "assets/keys/a.wav" becomes
        // "keys/a.wav" there. The path is used only after the prefix and folder checks below both
        // pass.
        const QString path = QDir(assetFolder_).filePath(assetKey.mid(kTypingSoundAssetPrefix.size()));
        if (!assetKey.startsWith(kTypingSoundAssetPrefix) || !files::isInsideFolder(path, assetFolder_)) {
            throw AppError(QStringLiteral("typing_sound_unknown"), QStringLiteral("not an asset: ") + assetKey);
        }
        // The task captures just the path by value, so it stays valid even if the player is
        // destroyed while the file is being read.
        QFuture<QByteArray> reading = runOnThreadPool<QByteArray>(*pool_, [path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                throw AppError(QStringLiteral("typing_sound_unreadable"), path + QStringLiteral(": ") + file.errorString());
            }
            return file.readAll();
        });
        const QByteArray bytes = co_await reading;
        // The player may have been destroyed during the wait; bytes_ and assetKey_ must not be
        // touched then.
        if (!*alive) co_return;
        bytes_ = bytes;
        assetKey_ = assetKey;
    }
    const int step = volumeStep(volume);
    if (copies_.count(step) == 0) {
        QCoro::Task<void> making = makeCopy(step);
        co_await std::move(making);
    }
}

bool QtTypingSoundPlayer::play(double volume) {
    if (!assetKey_ || !bytes_) return false;
    const int step = volumeStep(volume);
    // making_ stops fast typing from queueing the same copy once per key. makeCopy enters the step
    // there before it first suspends, so the very next call already sees it.
    if (copies_.count(step) == 0 && making_.count(step) == 0) {
        spawnLogged(makeCopy(step), QStringLiteral("[AUDIO-DIAG] copy error: "));
    }
    // This is a copy of the path, not a reference into copies_, so it stays usable when the
    // matching entry is erased below.
    const std::optional<QString> path = readyCopyFor(volume);
    if (!path) return false;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        typingSoundPlayerLog(QStringLiteral("[AUDIO-DIAG] no audio output device"));
        return false;
    }
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
        // The effect stays at full volume because the gain is already in the samples; lowering it
        // here would apply the volume twice.
        effect_->setVolume(1.0);
    }
    const QUrl source = QUrl::fromLocalFile(*path);
    // Setting a source makes the effect load the file, so it is skipped while successive keys use
    // the same copy.
    if (effect_->source() != source) effect_->setSource(source);
    if (effect_->status() == QSoundEffect::Error) {
        // A copy removed behind our back is written again by a later key.
        std::erase_if(copies_, [&path](const auto& copy) { return copy.second == *path; });
        return false;
    }
    // A new key cuts off the sound still playing.
    if (effect_->isPlaying()) effect_->stop();
    effect_->play();
    return true;
}

std::optional<QString> QtTypingSoundPlayer::readyCopyFor(double volume) const {
    const int step = volumeStep(volume);
    std::optional<QString> nearest;
    // One more than the widest possible gap, so the first copy is accepted whatever its step. With
    // steps 8 and 12 made and 10 wanted, 8 sets the distance to 2 and 12 fails the comparison.
    int distance = kVolumeSteps + 1;
    // Ascending steps with a strict comparison: a tie keeps the quieter one.
    for (const auto& [copyStep, path] : copies_) {
        if (std::abs(copyStep - step) < distance) {
            distance = std::abs(copyStep - step);
            nearest = path;
        }
    }
    return nearest;
}

// Needs a loaded sound, since it dereferences assetKey_ and bytes_ at once. A failed write is
// logged and the step leaves making_ without entering copies_, so a later play or prepare tries
// again.
QCoro::Task<void> QtTypingSoundPlayer::makeCopy(int step) {
    const std::shared_ptr<bool> alive = alive_;
    // Kept to compare after the wait: if assetKey_ has changed by then, copies_ and making_ belong
    // to another sound and this path must not be filed there.
    const QString assetKey = *assetKey_;
    making_.insert(step);
    QFuture<QString> writing =
        runOnThreadPool<QString>(*pool_, [folder = copiesFolder_, assetKey, bytes = *bytes_, step] {
            return writeCopy(folder, assetKey, bytes, step);
        });
    std::optional<QString> path;
    try {
        path = co_await writing;
    } catch (const std::exception& error) {
        typingSoundPlayerLog(QStringLiteral("[AUDIO-DIAG] copy error: ") + QString::fromUtf8(error.what()));
    }
    // Another sound loaded meanwhile owns the bookkeeping now.
    if (!*alive || assetKey_ != assetKey) co_return;
    making_.erase(step);
    if (path) copies_[step] = *path;
}

// The name depends only on key and step, so a later run overwrites its earlier file instead of
// adding one. The folder is checked again before each write.
QString QtTypingSoundPlayer::writeCopy(const QString& copiesFolder, const QString& assetKey, const QByteArray& bytes,
                                       int step) {
    const QString path = QDir(copiesFolder).filePath(copyFileName(assetKey, step));
    typingSoundEnsurePrivateFolder(copiesFolder);
    typingSoundWriteReplacing(path, scaleWav(bytes, double(step) / kVolumeSteps));
    return path;
}

// Clamping first bounds the result to 0 through kVolumeSteps. A volume of 0.33 gives 6.6, hence
// step 7, which writeCopy turns into a gain of 7 / 20 = 0.35.
int QtTypingSoundPlayer::volumeStep(double volume) {
    return int(std::round(std::clamp(volume, 0.0, 1.0) * kVolumeSteps));
}

QString QtTypingSoundPlayer::copyFileName(const QString& assetKey, int step) {
    return QStringLiteral("quillory-typing-") + QString::number(fnv::hash32Utf16(assetKey)) + QStringLiteral("-") +
           QString::number(step) + QStringLiteral(".wav");
}

QByteArray QtTypingSoundPlayer::scaleWav(const QByteArray& bytes, double gain) {
    QByteArray copy(bytes.constData(), bytes.size());
    // Of the steps, only 20 reaches this threshold, as 19 gives 0.95. Input too short for a plain
    // 44-byte WAV header is returned unscaled.
    if (gain >= 0.999 || copy.size() < 44) return copy;
    const quint64 length = quint64(copy.size());
    // Chunks start after the 12-byte RIFF/WAVE header. Offsets are 64-bit so that adding a chunk
    // size near the 32-bit limit cannot wrap around.
    quint64 offset = 12;
    quint64 bodyStart = 0;
    quint64 bodyEnd = 0;
    for (;;) {
        if (length < offset + 8) return copy;
        const quint64 size = typingSoundReadUint32(copy, qsizetype(offset + 4));
        bodyStart = offset + 8;
        // A chunk may claim more bytes than the file has; cutting the end at length keeps the
        // sample loop inside the buffer.
        bodyEnd = std::min(offset + 8 + size, length);
        if (copy.mid(qsizetype(offset), 4) == "data") break;
        // RIFF pads odd-sized chunks with one byte that the size leaves out. A 16-byte "fmt "
        // chunk at 12 leads to 12 + 8 + 16 = 36, so a "data" chunk there has its samples from 44.
        offset += 8 + size + (size & 1);
    }
    auto* data = reinterpret_cast<unsigned char*>(copy.data());
    // Needs both bytes of a sample, so an odd last byte stays as it is. At gain 0.5 the bytes E8
    // 03 (1000) become F4 01 (500).
    for (quint64 at = bodyStart; at + 1 < bodyEnd; at += 2) {
        const auto sample = qint16(quint16(data[at]) | quint16(data[at + 1]) << 8);
        const double scaled = std::clamp(std::round(sample * gain), -32768.0, 32767.0);
        const auto value = quint16(qint16(scaled));
        data[at] = uchar(value & 0xff);
        data[at + 1] = uchar(value >> 8);
    }
    return copy;
}

}  // namespace quillory::desktop
