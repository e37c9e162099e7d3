/*
 * Mirrors whether speech is running into the platform's keep-awake switch, calling it only on a
 * change and keeping exceptions from the reader.
 */
#include "features/reader/application/reader_wake_lock.h"

#include "platform/system/screen_keep_awake.h"

#include <QDebug>

#include <exception>

namespace quillory::reader {

ReaderWakeLock::ReaderWakeLock(std::shared_ptr<platform::ScreenKeepAwake> keepAwake)
    : keepAwake_(std::move(keepAwake)) {}

void ReaderWakeLock::sync(bool speaking) {
    if (speaking == held_) return;
    try {
        keepAwake_->setEnabled(speaking);
        // Recorded only after the call succeeded, so a refused change is tried again at the next
        // sync.
        held_ = speaking;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ReaderTtsDebug] wakelock_sync_failed error=") +
                                  QString::fromUtf8(error.what());
    }
}

void ReaderWakeLock::release() {
    if (!held_) return;
    // Cleared before the call, so a refusal is not retried and a second release does nothing.
    held_ = false;
    try {
        keepAwake_->setEnabled(false);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ReaderTtsDebug] wakelock_release_failed error=") +
                                  QString::fromUtf8(error.what());
    }
}

}  // namespace quillory::reader
