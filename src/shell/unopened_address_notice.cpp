/*
 * Raises a toast for an address that could not be opened and offers to copy it. The toast shows a
 * shortened display form, while the copy carries the whole address in encoded form. The copy runs
 * as a coroutine that owns what it needs and confirms with a second toast.
 */
#include "shell/unopened_address_notice.h"

#include "core/uncaught_failure.h"
#include "l10n/localized_text.h"
#include "shell/app_clipboard_service.h"

#include <QUrl>

namespace quillory::app {
namespace {

constexpr qsizetype kShownAddressLength = 60;

// The parameters are taken by value because the coroutine frame must own them across the await,
// after the toast action that started it has returned.
QCoro::Task<void> copyAndSay(QString address, std::shared_ptr<AppClipboardService> clipboard,
                             std::shared_ptr<const AppToastService> toasts) {
    QCoro::Task<void> copying = clipboard->copyText(std::move(address));
    // An exception from the copy leaves the coroutine here, so success is announced just for a
    // copy that finished.
    co_await copying;
    toasts->showSuccess(l10n::textOr(QStringLiteral("shellAddressCopied"), {QStringLiteral("Address copied"),
                                                                            QStringLiteral("地址已复制")}));
}

}  // namespace

UnopenedAddressNotice::UnopenedAddressNotice(std::shared_ptr<const AppToastService> toasts,
                                             std::shared_ptr<AppClipboardService> clipboard)
    : toasts_(std::move(toasts)), clipboard_(std::move(clipboard)) {}

QString UnopenedAddressNotice::shownAddress(const QUrl& address) {
    const QString text = address.toDisplayString();
    if (text.size() <= kShownAddressLength) return text;
    // One place goes to the ellipsis: (60 - 1) / 2 is 29 from each end, so a cut address is 59
    // long.
    const qsizetype half = (kShownAddressLength - 1) / 2;
    return text.left(half) + QChar(0x2026) + text.right(half);
}

void UnopenedAddressNotice::show(const QUrl& address) const {
    if (!toasts_ || !clipboard_) return;
    // The handle sits behind a pointer, so a const method can still replace it.
    shown_->dismiss();
    const QString title = l10n::textOr(
        QStringLiteral("shellAddressUnopened"),
        {QStringLiteral("Nothing on this computer could open {address}. Copy it into a browser to go on."),
         QStringLiteral("本机没有程序能打开 {address}，可复制后粘贴到浏览器中继续。")},
        {{QStringLiteral("address"), shownAddress(address)}});
    const QString action = l10n::textOr(QStringLiteral("shellCopyAddress"), {QStringLiteral("Copy address"),
                                                                             QStringLiteral("复制地址")});
    const QString whole = address.toString(QUrl::FullyEncoded);
    *shown_ = toasts_->showWithAction(title, action, [whole, clipboard = clipboard_, toasts = toasts_] {
        spawnReported(copyAndSay(whole, clipboard, toasts), QStringLiteral("copy-unopened-address"));
    });
}

}  // namespace quillory::app
