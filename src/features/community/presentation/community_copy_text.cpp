/*
 * Awaits a clipboard write as a coroutine and reports only success, through a callback.
 */
#include "features/community/presentation/community_copy_text.h"

#include "shell/app_clipboard_service.h"

namespace quillory::community {

QCoro::Task<void> communityCopyText(QPointer<QObject> page, std::shared_ptr<app::AppClipboardService> clipboard,
                                    QString text, std::function<void(const QString& text)> snack, QString done) {
    if (!clipboard) co_return;
    try {
        QCoro::Task<void> writing = clipboard->copyText(text);
        co_await writing;
    } catch (...) {
        co_return;
    }
    // The page can be destroyed during the await; its QPointer then reads null.
    if (page && snack) snack(done);
}

}  // namespace quillory::community
