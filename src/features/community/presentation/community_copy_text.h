#pragma once
// The academy promotion pages' copy buttons: the text onto the clipboard,
// then the page's notice. A copy that did not reach the clipboard, or ended
// after its page closed, says nothing.

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::community {

QCoro::Task<void> communityCopyText(QPointer<QObject> page, std::shared_ptr<app::AppClipboardService> clipboard,
                                    QString text, std::function<void(const QString& text)> snack, QString done);

}  // namespace quillory::community
