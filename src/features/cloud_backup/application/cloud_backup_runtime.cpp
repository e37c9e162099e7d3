/*
 * Funnels the interval timer, session changes, settled story edits and a first run at construction
 * into recheck, which runs one pass at a time. A pass takes the signed-in account and the pending
 * edit mark; recheckAs then reads the backup state rows and the work list, keeps the works that
 * qualify and gives them to the coordinator. Passes suspend at database and coordinator calls, so
 * the account, the disposed flag and the object's own existence are tested again after waits. The
 * shared flags are plain bools without locks, so calls belong on one thread.
 */
#include "features/cloud_backup/application/cloud_backup_runtime.h"

#include "core/json.h"
#include "core/spawn_logged.h"
#include "data/database/app_database.h"
#include "data/database/app_settings_prefix_query.h"
#include "data/database/table_watch.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"

#include <QPointer>
#include <QSet>

namespace quillory::cloud_backup {

namespace {

const QStringList kStoryTables = {QStringLiteral("story_works"),        QStringLiteral("story_chapters"),
                                  QStringLiteral("story_chapter_cards"), QStringLiteral("story_blocks"),
                                  QStringLiteral("story_graphs"),        QStringLiteral("story_graph_nodes"),
                                  QStringLiteral("story_graph_edges"),   QStringLiteral("story_work_covers")};

std::optional<QString> signedInAccount(const user::UserSessionController& session) {
    const user::UserSessionState& state = session.state();
    if (!state.isAuthenticated() || !state.identity) return std::nullopt;
    return state.identity->id;
}

// The enabled works of the account among the rows, in row order; rows that
// are not JSON objects are skipped.
QStringList enabledWorksOf(const std::vector<database::AppSettingsEntry>& rows, const QString& accountId,
                           const QSet<QString>& eligible) {
    QStringList works;
    for (const database::AppSettingsEntry& row : rows) {
        if (!row.key.startsWith(CloudBackupStateStore::kWorkStatePrefix)) continue;
        const std::optional<json::Json> value = json::parse(row.valueJson);
        if (!value || !value->is_object()) continue;
        const json::Json* account = json::presentMember(*value, "accountId");
        const json::Json* enabled = json::presentMember(*value, "enabled");
        const json::Json* workId = json::presentMember(*value, "workId");
        if (account == nullptr || !account->is_string() || json::toQString(account->get<std::string>()) != accountId) {
            continue;
        }
        // Only a JSON boolean true enables a work; the string "true" or a missing member does not.
        if (enabled == nullptr || !enabled->is_boolean() || !enabled->get<bool>()) continue;
        if (workId == nullptr || !workId->is_string()) continue;
        const QString id = json::toQString(workId->get<std::string>());
        if (eligible.contains(id)) works.append(id);
    }
    return works;
}

}  // namespace

CloudBackupRuntime::CloudBackupRuntime(CloudBackupRuntimeServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.timers) services_.timers = qtIntervalTimerFactory();
    if (!services_.settleTimers) {
        // The shared instance is not owned here, so the pointer gets a deleter that does nothing.
        services_.settleTimers =
            std::shared_ptr<RestartableTimerFactory>(&QtRestartableTimerFactory::instance(), [](auto*) {});
    }
    // Created before the table watch is connected, since that slot uses settle_ on the first
    // change.
    settle_ = services_.settleTimers->create(this, [this] { startRecheck(); });
    watch_ = std::make_unique<database::TableWatch>(*services_.db, kStoryTables);
    connect(watch_.get(), &database::TableWatch::changed, this, [this] {
        localEditPending_ = true;
        // Each change restarts the wait: commits at 0, 1 and 2.5 seconds lead to one settled
        // recheck at 4.5 seconds.
        settle_->start(kEditSettle);
    });
    connect(services_.session.get(), &user::UserSessionController::changed, this, &CloudBackupRuntime::startRecheck);
    timer_ = services_.timers(kRecheckInterval, [this] { startRecheck(); });
    startRecheck();
}

CloudBackupRuntime::~CloudBackupRuntime() = default;

void CloudBackupRuntime::startRecheck() {
    spawnLogged(recheck(), QStringLiteral("[CloudBackupRuntime] recheck failed: "));
}

QCoro::Task<void> CloudBackupRuntime::recheck() {
    if (disposed_) co_return;
    // A trigger during a recheck is not lost: one more runs when it ends.
    if (running_) {
        // A flag and not a count: ten triggers during one pass ask for a single extra pass.
        rerunRequested_ = true;
        co_return;
    }
    // The runtime may be destroyed while a recheck it started still runs.
    const QPointer<CloudBackupRuntime> self(this);
    running_ = true;
    do {
        // Cleared before the pass reads anything, so a trigger that arrives midway sets it again
        // and the loop repeats.
        rerunRequested_ = false;
        const std::optional<QString> account = signedInAccount(*services_.session);
        // Without an account the pass ends before the edit mark is taken, so the mark waits for a
        // recheck with someone signed in.
        if (!account) break;
        const bool localEdit = localEditPending_;
        // Taken before the first wait, so an edit made during the pass sets the mark anew for a
        // later pass instead of being wiped.
        localEditPending_ = false;
        try {
            QCoro::Task<void> checking = recheckAs(*account, localEdit);
            co_await std::move(checking);
        } catch (...) {
            // The next trigger tries again; an edit mark taken here is lost.
        }
        // After destruction no member may be touched, so the frame leaves without resetting
        // running_.
        if (!self) co_return;
    } while (rerunRequested_ && !disposed_);
    running_ = false;
}

QCoro::Task<void> CloudBackupRuntime::recheckAs(QString accountId, bool localEdit) {
    const QPointer<CloudBackupRuntime> self(this);
    // self is tested first because the other tests read through it. accountId can be held by
    // reference since it lives in the same coroutine frame.
    const auto stillCurrent = [self, &accountId] {
        return self && !self->disposed_ && signedInAccount(*self->services_.session) == accountId;
    };
    // Local owners keep the database and the coordinator alive across the waits even when the
    // runtime is destroyed.
    const std::shared_ptr<database::AppDatabase> db = services_.db;
    const std::shared_ptr<CloudBackupCoordinator> coordinator = services_.coordinator;
    QCoro::Task<std::vector<database::AppSettingsEntry>> listing =
        database::selectAppSettingsWithPrefix(*db, CloudBackupStateStore::kWorkStatePrefix);
    const std::vector<database::AppSettingsEntry> rows = co_await std::move(listing);
    if (!stillCurrent()) co_return;
    QCoro::Task<database::SqlResult> selecting = db->select(QStringLiteral("SELECT id, source_type FROM story_works"));
    const database::SqlResult works = co_await std::move(selecting);
    QSet<QString> eligible;
    for (const database::SqlRow& row : works.rows) {
        const QString* id = std::get_if<QString>(&row[0]);
        const QString* sourceType = std::get_if<QString>(&row[1]);
        // A null or non-text source type is judged as an empty string.
        if (id != nullptr && story::isCloudBackupEligibleSourceType(sourceType ? *sourceType : QString())) {
            eligible.insert(*id);
        }
    }
    // State rows for w1 (enabled), w2 (disabled) and w3 (enabled but no longer in story_works)
    // leave only w1, if its source type is eligible.
    const QStringList kept = enabledWorksOf(rows, accountId, eligible);
    if (!stillCurrent()) co_return;
    if (localEdit) {
        for (const QString& workId : kept) {
            QCoro::Task<void> marking = coordinator->markLocalEdit(workId);
            co_await std::move(marking);
            // A sign-out or account switch between two marks stops the loop, so no further work is
            // marked for the former account.
            if (!stillCurrent()) co_return;
        }
    }
    QCoro::Task<void> rechecking = coordinator->recheckDueWork(kept);
    co_await std::move(rechecking);
}

QCoro::Task<void> CloudBackupRuntime::dispose() {
    if (disposed_) co_return;
    // The flag goes up first: a recheck waiting on a database read sees it on resuming and stops
    // before its next step. dispose does not wait for that recheck to end.
    disposed_ = true;
    timer_.reset();
    settle_->stop();
    disconnect(services_.session.get(), nullptr, this, nullptr);
    watch_.reset();
}

}  // namespace quillory::cloud_backup

#include "moc_cloud_backup_runtime.cpp"
