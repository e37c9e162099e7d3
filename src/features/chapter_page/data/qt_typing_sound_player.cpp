#include "features/chapter_page/data/qt_typing_sound_player.h"

#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "core/path_guard.h"

#include <QAudioDevice>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QStandardPaths>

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

[[noreturn]] void typingSoundPlayerFail(const QString& step, const QString& path, int errorNumber) {
    throw AppError(QStringLiteral("typing_sound_copy_failed"),
                   step + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// A regular file itself; a symbolic link there does not count.
bool typingSoundIsRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

quint32 typingSoundReadUint32(const QByteArray& bytes, qsizetype at) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
}

}  // namespace

QtTypingSoundPlayer::QtTypingSoundPlayer(QString assetFolder, QString copiesFolder)
    : assetFolder_(std::move(assetFolder)), copiesFolder_(std::move(copiesFolder)) {}

QtTypingSoundPlayer::~QtTypingSoundPlayer() = default;

QString QtTypingSoundPlayer::defaultCopiesFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("typing-sounds"));
}

QCoro::Task<void> QtTypingSoundPlayer::prepare(QString assetKey) {
    if (assetKey_ == assetKey && bytes_) co_return;
    assetKey_.reset();
    bytes_.reset();
    const QString path = QDir(assetFolder_).filePath(assetKey.mid(kTypingSoundAssetPrefix.size()));
    if (!assetKey.startsWith(kTypingSoundAssetPrefix) || !files::isInsideFolder(path, assetFolder_)) {
        throw AppError(QStringLiteral("typing_sound_unknown"), QStringLiteral("not an asset: ") + assetKey);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("typing_sound_unreadable"), path + QStringLiteral(": ") + file.errorString());
    }
    bytes_ = file.readAll();
    assetKey_ = assetKey;
}

bool QtTypingSoundPlayer::play(double volume) {
    if (!assetKey_ || !bytes_) return false;
    const std::optional<QString> path = fileFor(*assetKey_, *bytes_, volume);
    if (!path) return false;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        typingSoundPlayerLog(QStringLiteral("[AUDIO-DIAG] no audio output device"));
        return false;
    }
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setVolume(1.0);
    }
    const QUrl source = QUrl::fromLocalFile(*path);
    if (effect_->source() != source) effect_->setSource(source);
    if (effect_->status() == QSoundEffect::Error) return false;
    // A new key cuts off the sound still playing.
    if (effect_->isPlaying()) effect_->stop();
    effect_->play();
    return true;
}

std::optional<QString> QtTypingSoundPlayer::fileFor(const QString& assetKey, const QByteArray& bytes, double volume) {
    const int step = volumeStep(volume);
    const QString cacheKey = assetKey + QStringLiteral("#") + QString::number(step);
    if (const auto found = files_.find(cacheKey); found != files_.end() && typingSoundIsRegularFile(found->second)) {
        return found->second;
    }
    const QString path = QDir(copiesFolder_).filePath(copyFileName(assetKey, step));
    try {
        ensurePrivateFolder();
        writeCopy(path, scaleWav(bytes, double(step) / kVolumeSteps));
    } catch (const std::exception& error) {
        typingSoundPlayerLog(QStringLiteral("[AUDIO-DIAG] copy error: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    files_[cacheKey] = path;
    return path;
}

void QtTypingSoundPlayer::ensurePrivateFolder() const {
    const QByteArray folder = QFile::encodeName(copiesFolder_);
    if (!QDir().mkpath(QFileInfo(copiesFolder_).absolutePath())) typingSoundPlayerFail(QStringLiteral("mkdir"), copiesFolder_, ENOENT);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        typingSoundPlayerFail(QStringLiteral("mkdir"), copiesFolder_, errno);
    }
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0) typingSoundPlayerFail(QStringLiteral("stat"), copiesFolder_, errno);
    // A link or somebody else's folder would let others swap the copies.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        typingSoundPlayerFail(QStringLiteral("check"), copiesFolder_, EPERM);
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.constData(), 0700) != 0) {
        typingSoundPlayerFail(QStringLiteral("chmod"), copiesFolder_, errno);
    }
}

void QtTypingSoundPlayer::writeCopy(const QString& path, const QByteArray& bytes) const {
    // mkstemp creates exclusively (mode 0600); the rename then replaces
    // whatever sits at path, a planted link included, without following it.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp-XXXXXX"));
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) typingSoundPlayerFail(QStringLiteral("create"), path, errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0) {
            if (errno != EINTR) failure = errno;
            continue;
        }
        data += written;
        left -= written;
    }
    if (failure == 0 && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        typingSoundPlayerFail(QStringLiteral("write"), path, failure);
    }
}

int QtTypingSoundPlayer::volumeStep(double volume) {
    return int(std::round(std::clamp(volume, 0.0, 1.0) * kVolumeSteps));
}

QString QtTypingSoundPlayer::copyFileName(const QString& assetKey, int step) {
    return QStringLiteral("quillory-typing-") + QString::number(fnv::hash32Utf16(assetKey)) + QStringLiteral("-") +
           QString::number(step) + QStringLiteral(".wav");
}

QByteArray QtTypingSoundPlayer::scaleWav(const QByteArray& bytes, double gain) {
    QByteArray copy(bytes.constData(), bytes.size());
    if (gain >= 0.999 || copy.size() < 44) return copy;
    const quint64 length = quint64(copy.size());
    quint64 offset = 12;
    quint64 bodyStart = 0;
    quint64 bodyEnd = 0;
    for (;;) {
        if (length < offset + 8) return copy;
        const quint64 size = typingSoundReadUint32(copy, qsizetype(offset + 4));
        bodyStart = offset + 8;
        bodyEnd = std::min(offset + 8 + size, length);
        if (copy.mid(qsizetype(offset), 4) == "data") break;
        offset += 8 + size + (size & 1);
    }
    auto* data = reinterpret_cast<unsigned char*>(copy.data());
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
