/*
 * Reads the clipboard in two stages and writes plain text to it. readContent first awaits the rich
 * reader, which gathers plain text and HTML, and turns to the plain reader when that one throws or
 * has no content; readText is the plain half of the same result. The readers and the writer are
 * functions handed in at construction, and overSystemClipboard supplies those that work on
 * QGuiApplication's clipboard.
 */
#include "shell/app_clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtDebug>

namespace quillory::app {
namespace {

std::optional<QString> presentText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QCoro::Task<std::optional<QString>> readSystemPlainText() {
    co_return presentText(QGuiApplication::clipboard()->text());
}

QCoro::Task<void> writeSystemPlainText(QString text) {
    QGuiApplication::clipboard()->setText(text);
    co_return;
}

// Both parameters are taken by value, so the coroutine frame owns the reader and the channel
// across its suspensions.
QCoro::Task<std::optional<AppClipboardContent>> readRich(PlatformAppClipboardService::PlainTextReader plainReader,
                                                         std::shared_ptr<ClipboardChannel> channel) {
    const std::optional<QString> plain = co_await plainReader();
    std::optional<QString> html;
    try {
        html = co_await channel->readHtmlText();
    } catch (const ClipboardChannelError& error) {
        // html stays unset here and the plain text still counts. Any other channel error goes on
        // to readContent, which logs it and reads the plain text afresh.
        if (!error.isNotImplemented()) throw;
    }
    const bool hasPlain = plain && !plain->isEmpty();
    const bool hasHtml = html && !html->isEmpty();
    if (!hasPlain && !hasHtml) co_return std::nullopt;
    co_return AppClipboardContent{plain, html};
}

}  // namespace

QCoro::Task<std::optional<QString>> SystemClipboardChannel::readHtmlText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasHtml()) co_return std::nullopt;
    co_return presentText(data->html());
}

PlatformAppClipboardService::PlatformAppClipboardService(PlainTextWriter writer, RichReader richReader,
                                                         PlainTextReader plainReader)
    : writer_(std::move(writer)), richReader_(std::move(richReader)), plainReader_(std::move(plainReader)) {}

std::shared_ptr<PlatformAppClipboardService> PlatformAppClipboardService::overSystemClipboard(
    std::shared_ptr<ClipboardChannel> channel) {
    PlainTextReader plain = readSystemPlainText;
    return std::make_shared<PlatformAppClipboardService>(writeSystemPlainText, nativeRichReader(plain, std::move(channel)),
                                                         plain);
}

PlatformAppClipboardService::RichReader PlatformAppClipboardService::nativeRichReader(
    PlainTextReader plainReader, std::shared_ptr<ClipboardChannel> channel) {
    // The lambda is no coroutine itself: it passes copies to readRich, so a read under way does
    // not depend on this function object.
    return [plainReader = std::move(plainReader), channel = std::move(channel)] { return readRich(plainReader, channel); };
}

QCoro::Task<std::optional<QString>> PlatformAppClipboardService::readText() {
    const AppClipboardContent content = co_await readContent();
    co_return content.plainText;
}

QCoro::Task<AppClipboardContent> PlatformAppClipboardService::readContent() {
    try {
        const std::optional<AppClipboardContent> rich = co_await richReader_();
        // The reader is handed in and may deliver present but empty strings, so hasContent is
        // asked as well.
        if (rich && rich->hasContent()) co_return *rich;
    } catch (const std::exception& error) {
        qWarning().noquote() << "[clipboard] rich read failed, reading plain text:" << error.what();
    }
    // Stands after the first try block rather than in its handler, because co_await is not allowed
    // inside a catch handler.
    try {
        const std::optional<QString> plain = co_await plainReader_();
        if (plain && !plain->isEmpty()) co_return AppClipboardContent{plain, std::nullopt};
    } catch (const std::exception& error) {
        qWarning().noquote() << "[clipboard] plain read failed:" << error.what();
    }
    co_return AppClipboardContent{};
}

QCoro::Task<void> PlatformAppClipboardService::copyText(QString text) {
    QCoro::Task<void> writing = writer_(std::move(text));
    co_await writing;
}

}  // namespace quillory::app
