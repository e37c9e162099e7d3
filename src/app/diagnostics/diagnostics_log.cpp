/*
 * Appends redacted, time-stamped lines to a file and shifts it to numbered copies when it has
 * grown enough. open must succeed first, since it sets filePath_, and an empty path makes write
 * drop its line. write forms the line before taking the mutex, then rotates, opens, appends and
 * closes the file under it. Failures are reported through console and do not stop the caller.
 */
#include "app/diagnostics/diagnostics_log.h"

#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstdio>

namespace quillory::app {
namespace {

QString collapseWhitespace(const QString& text) {
    static const QRegularExpression runs(QString::fromUtf16(text::kWhitespaceClass) + u'+');
    return text::trimmed(QString(text).replace(runs, QStringLiteral(" ")));
}

}  // namespace

DiagnosticsLog::DiagnosticsLog(QString folder, ConsoleSink console)
    : folder_(std::move(folder)), console_(std::move(console)) {}

// Called with mutex_ held. The mutex is not recursive, so a sink that calls open or write on the
// same log would deadlock.
void DiagnosticsLog::console(const QString& message) const {
    if (console_) {
        console_(message);
    } else {
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    }
}

bool DiagnosticsLog::open() {
    QMutexLocker lock(&mutex_);
    // Cleared first, so a failed reopening leaves no path from an earlier one.
    filePath_.clear();
    if (folder_.isEmpty()) {
        console(QStringLiteral("[diagnostics] install failed: no application-support folder"));
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        console(QStringLiteral("[diagnostics] install failed: cannot create ") + folder_);
        return false;
    }
    filePath_ = QDir(folder_).filePath(QStringLiteral("app.log"));
    rotateIfNeeded();
    return true;
}

void DiagnosticsLog::write(LogLevel level, const QString& text) {
    // The time is taken before the lock, so lines from two threads may land slightly out of time
    // order.
    const QString line = formatLine(QDateTime::currentDateTime(), level, redactSecrets(text));
    QMutexLocker lock(&mutex_);
    if (filePath_.isEmpty()) {
        return;
    }
    rotateIfNeeded();
    // Opened anew for each line and closed on return, so a rotation never renames a file this
    // object holds open.
    QFile file(filePath_);
    // A cleaner may remove the folder while the app runs; the log comes back with it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) &&
        !(QDir().mkpath(folder_) && file.open(QIODevice::WriteOnly | QIODevice::Append))) {
        console(QStringLiteral("[diagnostics] write failed: ") + file.errorString());
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short write counts as a failure too; the flush hands the line to the system before the
    // lock is released.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        console(QStringLiteral("[diagnostics] write failed: ") + file.errorString());
    }
}

// The caller must hold mutex_. The size is checked before the append, so a file of 524287 bytes
// still takes one more line, however long, and moves aside at the next write.
void DiagnosticsLog::rotateIfNeeded() {
    if (filePath_.isEmpty()) {
        return;
    }
    const QFileInfo current(filePath_);
    if (!current.exists() || current.size() < kRotationBytes) {
        return;
    }
    const QString previous = filePath_ + QStringLiteral(".1");
    const QString oldest = filePath_ + QStringLiteral(".2");
    // The copies shift from the oldest up, because QFile::rename does not replace an existing
    // file: ".2" is deleted, ".1" becomes ".2", and then the log becomes ".1".
    if (QFile::exists(oldest) && !QFile::remove(oldest)) {
        console(QStringLiteral("[diagnostics] rotation failed: cannot delete ") + oldest);
        // Giving up here leaves the current log in place, so lines still go into it and the next
        // write tries the rotation again.
        return;
    }
    if (QFile::exists(previous) && !QFile::rename(previous, oldest)) {
        console(QStringLiteral("[diagnostics] rotation failed: cannot rename ") + previous);
        return;
    }
    // Afterwards no current file exists; the next open for appending creates it.
    if (!QFile::rename(filePath_, previous)) {
        console(QStringLiteral("[diagnostics] rotation failed: cannot rename ") + filePath_);
    }
}

QString DiagnosticsLog::formatLine(const QDateTime& localTime, LogLevel level, const QString& text) {
    QString stamp = localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Qt's clock has millisecond resolution, so the microsecond digits are always zero
    // and, as the format asks, left out.
    return stamp + (level == LogLevel::Info ? QStringLiteral(" [I] ") : QStringLiteral(" [E] ")) + text;
}

QString DiagnosticsLog::redactSecrets(const QString& text) {
    static const QRegularExpression bearer(QStringLiteral("\\b(Bearer)\\s+[A-Za-z0-9._~+/=\\-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The key and its separator are kept as group 1, and the value runs to a blank, quote, "&",
    // ",", ";" or "}": "token=abc&x=1" becomes "token=[redacted]&x=1". The lookahead skips
    // "Bearer", so "Authorization: Bearer abc" ends as "Authorization: Bearer [redacted]" with its
    // scheme still readable.
    static const QRegularExpression keyed(
        QStringLiteral("(\"?\\b(?:access[_-]?token|refresh[_-]?token|id[_-]?token|token|secret|"
                       "client[_-]?secret|password|passwd|api[_-]?key|authorization)\"?\\s*[:=]\\s*\"?)"
                       "(?!Bearer\\b|\\[redacted\\])[^\\s\"&,;}]+"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(bearer, QStringLiteral("\\1 [redacted]"));
    result.replace(keyed, QStringLiteral("\\1[redacted]"));
    return result;
}

QString DiagnosticsLog::errorLine(const QString& sourceTag, const QString& text, const QString& typeName,
                                  const std::optional<QStringList>& stack) {
    QString line = u'[' + sourceTag + QStringLiteral("] ") + text + QStringLiteral(" type=") + typeName;
    if (stack && !stack->isEmpty()) {
        // mid copes with fewer than six entries. Collapsing also removes line breaks inside
        // frames, so the stack stays on the log line.
        line += QStringLiteral(" stack=") + collapseWhitespace(stack->mid(0, 6).join(QStringLiteral(" <- ")));
    }
    return line;
}

}  // namespace quillory::app
