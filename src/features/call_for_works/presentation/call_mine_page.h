#pragma once
// My calls: the calls the signed-in user posted, with Edit, Close and Delete,
// and the calls they favourited, in two tabs of the first 100 each. Signed
// out, the page asks the user to sign in and requests nothing.

#include "features/call_for_works/presentation/call_page_parts.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QTabBar;

namespace quillory::controls {
class HitAreaListView;
class RemoteListBody;
}

namespace quillory::calls {

class CallMinePostDelegate;

struct CallMineServices {
    CallPageServices page;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm;
    // Opens the route on top and ends once it has ended: left, or replaced.
    std::function<QCoro::Task<void>(QString routeName, QList<std::pair<QString, QString>> queryParameters)> pushUntilEnded;
};

// One tab of the page: its list, loaded when the tab is created.
class CallMineTab final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { posts, favorites };
    static constexpr qint64 kPageSize = 100;

    CallMineTab(Kind kind, CallMineServices services, QWidget* parent = nullptr);

    bool isLoading() const;
    bool isBusy() const { return busy_; }
    std::optional<QString> error() const;
    controls::HitAreaListView* list() const { return list_; }
    const CallListModel& calls() const { return *calls_; }

    void reload();

Q_SIGNALS:
    // A load or an action has ended.
    void settled();

private:
    // Reads the list again and ends once it is read.
    QCoro::Task<void> load();
    QCoro::Task<void> runEdit(QString callId);
    QCoro::Task<void> runChange(CallItem item, bool deleting);
    void pressed(int row, const QString& area);
    void setBusy(bool busy);

    Kind kind_;
    CallMineServices services_;
    controls::RemoteListBody* body_;
    CallListModel* calls_;
    CallMinePostDelegate* postDelegate_ = nullptr;
    controls::HitAreaListView* list_;
    bool busy_ = false;
};

class CallMinePage final : public QWidget {
    Q_OBJECT

public:
    CallMinePage(CallMineServices services, QWidget* parent = nullptr);

    // None while signed out; the favourites tab exists once it has been shown.
    CallMineTab* postsTab() const { return posts_; }
    CallMineTab* favoritesTab() const { return favorites_; }
    QTabBar* tabBar() const { return tabs_; }

private:
    void showTab(int index);

    CallMineServices services_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    CallMineTab* posts_ = nullptr;
    CallMineTab* favorites_ = nullptr;
};

}  // namespace quillory::calls
