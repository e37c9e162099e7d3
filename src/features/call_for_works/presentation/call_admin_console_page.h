#pragma once
// The administrators' console: the moderation queue of extracted calls and
// the sources that feed the aggregated board. The route has no guard: the
// page asks the server for the actor context and shows its tabs only with
// global community access; the server checks the same right on every request.

#include "features/call_for_works/data/call_admin_repository.h"
#include "features/call_for_works/presentation/call_admin_dialogs.h"
#include "features/call_for_works/presentation/call_record_model.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::controls {
class HitAreaDelegate;
class HitAreaListView;
class RemoteListBody;
}

namespace quillory::calls {

class CallQueueCardDelegate;
class CallSourceCardDelegate;
class CallStatePanel;

struct CallAdminServices {
    std::shared_ptr<CallAdminRepository> repository;
    std::function<void(const QString& text)> snack;
    std::function<app::AppNavigator*()> navigator;
    // The questions; the console's own dialogs when none.
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askRejectNote;
    std::function<QCoro::Task<std::optional<CallSourceForm>>(QWidget* anchor, std::optional<CallSourceAdmin> source)>
        askSourceForm;
    std::function<QCoro::Task<void>(QWidget* anchor, CallSourceAdmin source)> showRuns;
};

// The list part shared by both tabs: loading, error with retry, empty, list.
class CallAdminListTab : public QWidget {
    Q_OBJECT

public:
    bool isLoading() const;
    bool isBusy() const { return busy_; }
    std::optional<QString> error() const;
    controls::HitAreaListView* list() const { return list_; }
    void reload();

Q_SIGNALS:
    void settled();

protected:
    CallAdminListTab(const QString& objectName, CallAdminServices services, QWidget* parent);
    // Places the list with its model and delegate, and the empty text; the
    // tab then gives the body its source.
    controls::RemoteListBody* setUp(QAbstractItemModel* model, controls::HitAreaDelegate* delegate,
                                    const QString& emptyText);
    virtual void setBusyLook(bool busy) = 0;
    // Busy while the action runs, then a reload; a failure tells the normalised message.
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action, QString doneText = QString());

    CallAdminServices services_;

private:
    // Reads the list again and ends once it is read.
    QCoro::Task<void> load();

    QWidget* busyView_;
    controls::RemoteListBody* body_ = nullptr;
    controls::HitAreaListView* list_ = nullptr;
    bool busy_ = false;
};

class CallAdminQueueTab final : public CallAdminListTab {
    Q_OBJECT

public:
    CallAdminQueueTab(CallAdminServices services, QWidget* parent = nullptr);
    const CallRecordModel<CallQueueItem>& items() const { return *items_; }

protected:
    void setBusyLook(bool busy) override;

private:
    QCoro::Task<void> reject(CallQueueItem item);

    CallRecordModel<CallQueueItem>* items_;
    CallQueueCardDelegate* delegate_;
};

class CallAdminSourcesTab final : public CallAdminListTab {
    Q_OBJECT

public:
    CallAdminSourcesTab(CallAdminServices services, QWidget* parent = nullptr);
    const CallRecordModel<CallSourceAdmin>& sources() const { return *sources_; }
    QPushButton* addButton() const { return add_; }

protected:
    void setBusyLook(bool busy) override;

private:
    void pressed(int row, const QString& area);
    QCoro::Task<void> edit(std::optional<CallSourceAdmin> source);
    QCoro::Task<void> remove(CallSourceAdmin source);

    CallRecordModel<CallSourceAdmin>* sources_;
    CallSourceCardDelegate* delegate_;
    QPushButton* add_;
};

class CallAdminConsolePage final : public QWidget {
    Q_OBJECT

public:
    CallAdminConsolePage(CallAdminServices services, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const std::optional<social::ActorContext>& context() const { return context_; }
    QTabBar* tabBar() const { return tabs_; }
    CallAdminQueueTab* queueTab() const { return queue_; }
    // Exists once its tab has been shown.
    CallAdminSourcesTab* sourcesTab() const { return sources_; }
    void reload();

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    void showState();
    void showTab(int index);

    CallAdminServices services_;
    QTabBar* tabs_;
    QStackedWidget* stack_;
    CallStatePanel* errorPanel_;
    QStackedWidget* pages_;
    CallAdminQueueTab* queue_ = nullptr;
    CallAdminSourcesTab* sources_ = nullptr;
    bool loading_ = true;
    std::optional<social::ActorContext> context_;
    std::optional<QString> error_;
};

}  // namespace quillory::calls
