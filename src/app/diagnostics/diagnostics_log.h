#pragma once
// One plain-text log file with rotation: "app.log", then "app.log.1" and
// "app.log.2". Lines are appended and flushed one at a time, from any thread;
// secrets are removed before a line is formed.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDateTime;

namespace quillory::app {

enum class LogLevel { Info, Error };

class DiagnosticsLog {
public:
    static constexpr qint64 kRotationBytes = 524288;
    using ConsoleSink = std::function<void(const QString&)>;

    // folder empty: lines are dropped. Failures go to console as "[diagnostics] ..." lines.
    explicit DiagnosticsLog(QString folder, ConsoleSink console = {});

    // Prepares the folder and rotates once; false (and no file) when that fails.
    bool open();
    bool hasFile() const { return !filePath_.isEmpty(); }
    QString filePath() const { return filePath_; }

    void write(LogLevel level, const QString& text);

    static QString formatLine(const QDateTime& localTime, LogLevel level, const QString& text);
    // Bearer tokens and values of secret-looking keys become "[redacted]".
    static QString redactSecrets(const QString& text);
    // "[tag] text type=T" and, when stack lines are known, " stack=" with the
    // first six joined by " <- ", white space runs made single blanks.
    static QString errorLine(const QString& sourceTag, const QString& text, const QString& typeName,
                             const std::optional<QStringList>& stack);

private:
    void rotateIfNeeded();
    void console(const QString& message) const;

    QString folder_;
    QString filePath_;
    ConsoleSink console_;
    QMutex mutex_;
};

}  // namespace quillory::app
