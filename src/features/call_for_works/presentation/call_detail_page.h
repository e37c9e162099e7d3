#pragma once
// One call in full, loaded afresh from its id: the title, who published it
// (a platform user, or the outside site of an aggregated call), summary,
// content, requirement, disclaimer, and the actions the server grants the
// viewer. The outside page opens only for an http or https address.

#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/comments/domain/comment_target.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedWidget;

namespace quillory::app {
class AppUrlLauncher;
}

namespace quillory::calls {

struct CallDetailServices {
    CallPageServices page;
    std::shared_ptr<app::AppUrlLauncher> launcher;
    // The report question: the reason typed, or none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askReportReason;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm;
    // The comments of the call in a sheet, done when it closes; none: no comments button.
    std::function<QCoro::Task<void>(QWidget* anchor, comments::CommentTarget target)> openComments;
};

// Where the call's comments live: the publisher's user id as owner (empty when none).
comments::CommentTarget callCommentTarget(const CallItem& item);

// The report dialog of the detail page, as an app panel.
QCoro::Task<std::optional<QString>> askCallReportReason(QWidget* anchor);

// Whether the address is one the outside page may open: http or https.
bool callOpensOutsidePage(const QString& address);

class CallDetailPage final : public QWidget {
    Q_OBJECT

public:
    CallDetailPage(CallDetailServices services, QString callId, QWidget* parent = nullptr);

    const std::optional<CallItem>& call() const { return call_; }
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    // The object names of the app-bar actions shown, in order.
    QStringList actionNames() const;

    void reload();
    void toggleFavorite();
    void openOriginal();
    void report();
    void closeCall();
    void deleteCall();
    void openComments();

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> loadItem();
    QCoro::Task<void> runFavorite();
    QCoro::Task<void> runOpenOriginal();
    QCoro::Task<void> runReport();
    QCoro::Task<void> runClose();
    QCoro::Task<void> runDelete();
    QCoro::Task<void> runComments();
    void showApiError(const std::exception_ptr& error);
    void showState();
    QWidget* buildBody(const CallItem& item);

    CallDetailServices services_;
    QString callId_;
    controls::SharedPageAppBar* bar_;
    QStackedWidget* stack_;
    CallStatePanel* errorPanel_;
    QScrollArea* scroll_;
    std::optional<CallItem> call_;
    bool loading_ = true;
    bool busy_ = false;
    std::optional<QString> error_;
};

}  // namespace quillory::calls
