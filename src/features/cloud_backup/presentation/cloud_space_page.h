#pragma once
// The signed-in account's cloud space: every work that is or could be backed
// up with its state and cloud copy, the bytes the backups use, and whether
// backups may use a metered network; with the author's backup, restore,
// conflict and delete actions on each row. Everything is read fresh on each
// load (opening, refresh, retry, the end of every action, a session change);
// a load that finishes for another account or token, or after the page went,
// changes nothing. Actions run one at a time through one runner that marks
// the page busy and reloads it; a restore goes through the coordinator,
// which keeps a verified safety copy of the local work first.

#include "features/cloud_backup/domain/cloud_space_work_row.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace quillory::app {
class AppNavigator;
class AppToastService;
}  // namespace quillory::app

namespace quillory::controls {
class HitAreaListView;
class Switch;
}  // namespace quillory::controls

namespace quillory::database {
class AppDatabase;
}

namespace quillory::panels {
class SharedFeatureActionTile;
class SharedFeatureSectionCard;
}  // namespace quillory::panels

namespace quillory::user {
class UserSessionController;
}

namespace quillory::cloud_backup {

class CloudBackupCoordinator;
class CloudBackupNetworkPreferences;
class CloudBackupRemoteRepository;
class CloudBackupStateStore;
class CloudSpaceWorkModel;
struct CloudSpaceSources;

struct CloudSpacePageServices {
    std::shared_ptr<database::AppDatabase> db;
    std::shared_ptr<CloudBackupCoordinator> coordinator;
    std::shared_ptr<CloudBackupRemoteRepository> remote;
    std::shared_ptr<CloudBackupStateStore> states;
    std::shared_ptr<CloudBackupNetworkPreferences> preferences;
    std::shared_ptr<user::UserSessionController> session;
    // Where failures are told; the log when null.
    std::shared_ptr<const app::AppToastService> toast;
    // Opens a named route above the page with its query.
    std::function<void(const QString& routeName, const QList<std::pair<QString, QString>>& query)> openRoute;
    // The route stack the back button pops; none hides it.
    std::function<app::AppNavigator*()> navigator;
};

class CloudSpacePage final : public QWidget {
    Q_OBJECT

public:
    CloudSpacePage(CloudSpacePageServices services, std::optional<QString> focusWorkId, QWidget* parent = nullptr);
    ~CloudSpacePage() override;

    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    bool allowsCellular() const { return allowCellular_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::vector<CloudSpaceWorkRow>& rows() const;
    controls::HitAreaListView* workList() const { return list_; }

    // Never fails; the body ends as the sign-in prompt, the sections or the error prompt.
    QCoro::Task<void> reload();

    // The runner: busy while the action runs, then a reload; a press while
    // busy does nothing. Remote failures reload and tell cloudSpaceQuotaBlocked
    // (507) or cloudSpaceActionFailed; other failures tell
    // cloudSpaceActionFailed without a reload.
    QCoro::Task<void> perform(std::function<QCoro::Task<void>()> action);
    // The row button's flow: its questions, then the action in the runner.
    QCoro::Task<void> runRowAction(QString workId, CloudSpaceAction action);
    QCoro::Task<void> setCellular(bool allowed);

Q_SIGNALS:
    // After each load that showed its end state.
    void loaded();
    // After each row action or switch flow, whether it ran or not.
    void actionFinished();

private:
    QWidget* buildAppBar();
    QWidget* buildWorksSection();
    QWidget* buildUsageSection();
    QWidget* buildPolicySection();
    QWidget* buildSignInPrompt();
    QWidget* buildErrorPrompt();
    void render();
    void sessionChanged();
    void startReload();
    bool sessionIs(const QString& accountId, const QString& token) const;
    std::optional<QString> accountId() const;
    CloudSpaceSources sources() const;
    std::optional<CloudSpaceWorkRow> rowOf(const QString& workId) const;

    // Actions (cloud_space_page_actions.cpp).
    QCoro::Task<std::optional<bool>> manualNetworkConsent();
    QCoro::Task<bool> confirm(const QString& titleKey, const QString& bodyKey, const QString& name);
    QCoro::Task<void> resolve(CloudSpaceWorkRow row);
    QCoro::Task<std::optional<QString>> askConflictChoice(const CloudSpaceWorkRow& row, const QString& summary);
    void showError(const QString& title, const std::optional<QString>& description = std::nullopt) const;

    CloudSpacePageServices services_;
    std::optional<QString> focusWorkId_;
    bool loading_ = true;
    bool busy_ = false;
    bool allowCellular_ = false;
    std::optional<QString> loadError_;

    CloudSpaceWorkModel* model_ = nullptr;
    controls::HitAreaListView* list_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* centred_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* signIn_ = nullptr;
    QWidget* error_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* works_ = nullptr;
    QWidget* usage_ = nullptr;
    QWidget* policy_ = nullptr;
    QLabel* workCount_ = nullptr;
    QProgressBar* busyBar_ = nullptr;
    QLabel* empty_ = nullptr;
    panels::SharedFeatureActionTile* backupBytes_ = nullptr;
    controls::Switch* cellular_ = nullptr;
};

}  // namespace quillory::cloud_backup
