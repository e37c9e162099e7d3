#pragma once
// Reads and writes the clipboard. Reads never fail: they end in the plain
// text or in the empty content. Writes pass failures to the caller.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::app {

struct AppClipboardContent {
    std::optional<QString> plainText;
    std::optional<QString> htmlText;

    bool hasContent() const {
        return (plainText && !plainText->isEmpty()) || (htmlText && !htmlText->isEmpty());
    }
    friend bool operator==(const AppClipboardContent&, const AppClipboardContent&) = default;
};

class AppClipboardService {
public:
    virtual ~AppClipboardService() = default;
    // The plain text of readContent.
    virtual QCoro::Task<std::optional<QString>> readText() = 0;
    virtual QCoro::Task<AppClipboardContent> readContent() = 0;
    virtual QCoro::Task<void> copyText(QString text) = 0;
};

// The app clipboard channel "quillory/clipboard" and its one method
// "readHtmlText": the clipboard's HTML fragment, or nothing.
class ClipboardChannel {
public:
    virtual ~ClipboardChannel() = default;
    // Throws ClipboardChannelError; code "not_implemented" when no side answers.
    virtual QCoro::Task<std::optional<QString>> readHtmlText() = 0;
};

class ClipboardChannelError : public AppError {
public:
    using AppError::AppError;
    static ClipboardChannelError notImplemented() {
        return ClipboardChannelError(QStringLiteral("not_implemented"),
                                     QStringLiteral("No implementation for readHtmlText on quillory/clipboard"));
    }
    bool isNotImplemented() const { return code() == QLatin1String("not_implemented"); }
};

// The channel's side in this program: the system clipboard's text/html.
class SystemClipboardChannel final : public ClipboardChannel {
public:
    QCoro::Task<std::optional<QString>> readHtmlText() override;
};

class PlatformAppClipboardService final : public AppClipboardService {
public:
    using PlainTextWriter = std::function<QCoro::Task<void>(QString)>;
    using PlainTextReader = std::function<QCoro::Task<std::optional<QString>>()>;
    // Nothing when the clipboard has neither text nor HTML.
    using RichReader = std::function<QCoro::Task<std::optional<AppClipboardContent>>()>;

    PlatformAppClipboardService(PlainTextWriter writer, RichReader richReader, PlainTextReader plainReader);

    // Over the system clipboard, with the channel for the HTML.
    static std::shared_ptr<PlatformAppClipboardService> overSystemClipboard(std::shared_ptr<ClipboardChannel> channel);
    // The plain text and the channel's HTML together; a channel without an
    // implementation costs only the HTML, other channel errors escape.
    static RichReader nativeRichReader(PlainTextReader plainReader, std::shared_ptr<ClipboardChannel> channel);

    QCoro::Task<std::optional<QString>> readText() override;
    QCoro::Task<AppClipboardContent> readContent() override;
    QCoro::Task<void> copyText(QString text) override;

private:
    PlainTextWriter writer_;
    RichReader richReader_;
    PlainTextReader plainReader_;
};

}  // namespace quillory::app
