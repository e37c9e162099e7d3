/*
 * Runs a chain of checks that ends in at most one inviter binding, going from stored flags to the
 * server, then the clipboard, then the user's answer. Each step that reaches a decision marks the
 * store settled, which stops later runs at the first check. An exception that reaches the outer
 * handler skips that mark, so the installation stays open for another controller to try.
 */
#include "features/invite/application/invite_first_launch_controller.h"

#include "shell/app_clipboard_service.h"
#include "features/invite/data/invite_repository.h"

#include <QDebug>

#include <exception>

namespace quillory::invite {

namespace {

QString describe(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        return appError->message();
    }
    return QString::fromUtf8(error.what());
}

}  // namespace

InviteFirstLaunchController::InviteFirstLaunchController(std::shared_ptr<InviteRepository> repository,
                                                         std::shared_ptr<app::AppClipboardService> clipboard,
                                                         SharedPreferencesInviteAttributionStore store,
                                                         Confirmation confirm, ResultCallback onResult)
    : repository_(std::move(repository)),
      clipboard_(std::move(clipboard)),
      store_(store),
      confirm_(std::move(confirm)),
      onResult_(std::move(onResult)) {}

QCoro::Task<void> InviteFirstLaunchController::runOnce(QString accessToken) {
    if (started_) {
        co_return;
    }
    // Set before the first suspension, so a second call made while this one waits returns at once.
    // It is not reset on failure.
    started_ = true;
    try {
        if (store_.isSettled()) {
            co_return;
        }
        // An invitation link that was already handled outranks the clipboard, so this settles
        // without any request or prompt.
        if (store_.isDeepLinkHandled()) {
            store_.markSettled();
            co_return;
        }
        // Asked before the clipboard is touched, so a user who already has an inviter never has it
        // read.
        QCoro::Task<InviteMeData> fetching = repository_->fetchInviteMe(accessToken);
        const InviteMeData me = co_await fetching;
        if (me.inviter) {
            store_.markSettled();
            co_return;
        }
        std::optional<QString> code;
        {
            // The clipboard's text stays in this block; only a code leaves it.
            QCoro::Task<std::optional<QString>> reading = clipboard_->readText();
            const std::optional<QString> clipboardText = co_await reading;
            code = extractInviteCodeFromClipboard(clipboardText);
        }
        if (!code) {
            store_.markSettled();
            co_return;
        }
        const InviteAttributionCandidate candidate{*code, InviteAttributionSource::clipboard};
        QCoro::Task<std::optional<bool>> asking = confirm_(candidate);
        const std::optional<bool> answer = co_await asking;
        // A refusal and a dismissed prompt both skip the binding but still reach the settling
        // below, so neither is asked again.
        if (answer == true) {
            bool bound = false;
            try {
                const std::optional<QString> source = inviteAttributionSourceName(candidate.source);
                QCoro::Task<InviteMeData> binding = repository_->setInviter(accessToken, candidate.code, source);
                co_await binding;
                bound = true;
            } catch (const std::exception& error) {
                // Caught here and not by the outer handler, so a failed binding still reports
                // false and settles; it is not retried.
                qDebug().noquote() << QStringLiteral("首启归因绑定失败：") + describe(error);
            }
            // Runs before the settling, so an exception thrown by the callback leaves the
            // installation unsettled.
            onResult_(bound);
        }
        store_.markSettled();
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("首启归因检查失败：") + describe(error);
    }
}

}  // namespace quillory::invite
