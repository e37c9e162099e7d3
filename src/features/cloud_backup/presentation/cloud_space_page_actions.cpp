// The cloud space page's actions: the runner, the questions asked before an
// upload or a deletion, the conflict question and the messages of failures.

#include "features/cloud_backup/presentation/cloud_space_page.h"

#include "core/app_error.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/application/cloud_backup_editor_registry.h"
#include "features/cloud_backup/application/cloud_space_listing.h"
#include "features/cloud_backup/data/cloud_backup_network_preferences.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/presentation/cloud_space_texts.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtDebug>

namespace quillory::cloud_backup {
namespace {

// The outcome of one run in perform. It is stored here because a catch block may not co_await, so
// the reload and the message wait until the try has ended: none reloads silently, remote reloads
// and then tells, other only tells.
enum class RunFailure { none, remote, other };

// The answers askConflictChoice hands to resolve. kLocal is also the value the panel closes with,
// so the button and the reader must share the constant.
const QString kLater = QStringLiteral("later");
const QString kLocal = QStringLiteral("local");
const QString kCloud = QStringLiteral("cloud");

// Builds the conflict question's body. The answer row's two buttons reach askConflictChoice as a
// bool, the extra local button as the string kLocal. offersLocal is false for a work with no copy
// on this device, which leaves only later and cloud.
QWidget* conflictContent(app::AppPanel& panel, const QString& text, bool offersLocal) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("cloud-space-conflict"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* body = new QLabel(text, content);
    body->setObjectName(QStringLiteral("cloud-space-conflict-text"));
    // The text holds the device name from the cloud record. Plain text shows any markup characters
    // in it as they are, and keeps the line breaks of the summary.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(body);
    app::addAppPanelAnswerRow(column, panel,
                              {.cancelText = l10n::textOf(QStringLiteral("cloudSpaceLater")),
                               .cancelName = QStringLiteral("cloud-space-conflict-later"),
                               .confirmText = l10n::textOf(QStringLiteral("cloudSpaceUseCloud")),
                               .confirmName = QStringLiteral("cloud-space-conflict-cloud")});
    if (offersLocal) {
        // Between the two answers of the row: stretch, later, here, cloud.
        auto* answers = qobject_cast<QBoxLayout*>(column->itemAt(column->count() - 1)->layout());
        auto* local = new QPushButton(l10n::textOf(QStringLiteral("cloudSpaceUseLocal")), content);
        local->setObjectName(QStringLiteral("cloud-space-conflict-local"));
        local->setFlat(true);
        // Index 2 follows the stretch (0) and later (1) and pushes cloud to 3. This counts on the
        // answer row being the last item of the column and on that order inside it.
        answers->insertWidget(2, local);
        app::AppPanel* handle = &panel;
        // The content is the connection's context, so the connection ends with the content and the
        // handle is not used after that.
        QObject::connect(local, &QPushButton::clicked, content, [handle] { handle->close(kLocal); });
    }
    return content;
}

// A backup or enable that ended in a quota pause fails as the server's 507
// would, so the runner tells that the space is full.
QCoro::Task<void> reportQuotaPause(std::shared_ptr<user::UserSessionController> session,
                                   std::shared_ptr<CloudBackupStateStore> states, QString workId) {
    // Signed out there is no account to look the state up for, so the run counts as a success.
    if (!session || !session->state().identity) co_return;
    const QString account = session->state().identity->id;
    QCoro::Task<std::optional<CloudBackupWorkState>> reading = states->read(account, workId);
    const std::optional<CloudBackupWorkState> state = co_await std::move(reading);
    // Both quota reasons are thrown as the same 507, so a pause for kCloudSpaceQuotaUnavailable
    // also ends in cloudSpaceQuotaBlocked. A pause for another reason passes without a message;
    // the reloaded row shows it.
    if (state && (state->pausedReason == kCloudSpaceQuotaExceeded || state->pausedReason == kCloudSpaceQuotaUnavailable)) {
        throw CloudBackupRemoteException(kCloudSpaceQuotaExceeded, 507);
    }
}

}  // namespace

// Without a toast service only the title reaches the log; the description is dropped.
void CloudSpacePage::showError(const QString& title, const std::optional<QString>& description) const {
    if (services_.toast) {
        services_.toast->showError(title, description);
    } else {
        qWarning().noquote() << "[CloudSpacePage]" << title;
    }
}

// Failures of the action end here and do not reach the caller. The action is taken by value
// because a coroutine lambda reads its captures from the closure object: the closure must live in
// this frame until the awaited task is done.
QCoro::Task<void> CloudSpacePage::perform(std::function<QCoro::Task<void>()> action) {
    // Nothing suspends between this check and setting busy_, so a second press on the GUI thread
    // cannot slip in between.
    if (busy_) co_return;
    // The page can be destroyed during an await while this coroutine still resumes, so members are
    // touched after each await only once self has been tested.
    const QPointer<CloudSpacePage> self(this);
    busy_ = true;
    render();
    RunFailure failure = RunFailure::none;
    std::optional<int> status;
    QString code;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (const CloudBackupRemoteException& error) {
        failure = RunFailure::remote;
        status = error.status();
        qWarning().noquote() << "[CloudSpacePage] action failed:" << error.message();
    } catch (const AppError& error) {
        failure = RunFailure::other;
        code = error.message();
        qWarning().noquote() << "[CloudSpacePage] action failed:" << error.code() << error.message();
    } catch (...) {
        // An exception of an unknown type leaves code empty, so it falls through to the general
        // message below.
        failure = RunFailure::other;
    }
    if (!self) co_return;
    // A remote failure can follow a step that took effect: a backup that ended in a quota pause
    // has already stored that state when reportQuotaPause throws. The reload brings it onto the
    // page before the message appears.
    if (failure != RunFailure::other) {
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
        if (!self) co_return;
    }
    if (failure == RunFailure::remote) {
        // status is empty when the exception carried none. An empty optional never equals 507, so
        // that case gets the general message.
        showError(l10n::textOf(status == 507 ? QStringLiteral("cloudSpaceQuotaBlocked")
                                             : QStringLiteral("cloudSpaceActionFailed")));
    } else if (failure == RunFailure::other && code == CloudBackupEditorRegistry::kCloseEditorBeforeRestore) {
        // The author can act on this one: the open work's tab holds its editor.
        showError(l10n::textOf(QStringLiteral("settingsDataCloseWorksFirstTitle")),
                  l10n::textOf(QStringLiteral("settingsDataCloseWorksFirstDescription")));
    } else if (failure == RunFailure::other) {
        showError(l10n::textOf(QStringLiteral("cloudSpaceActionFailed")));
    }
    // The page stays busy through the reload and the message, so no new action starts on rows
    // about to be replaced. The early returns above skip this because the page is gone by then.
    busy_ = false;
    render();
}

// Answers whether an upload the author asked for may go ahead, and how. Empty means stop (offline,
// or the question declined), false means go on without leave for a metered network, true means the
// author agreed to one. Callers must test for empty first and then pass the value on as
// allowMetered.
QCoro::Task<std::optional<bool>> CloudSpacePage::manualNetworkConsent() {
    switch (services_.coordinator->networkAccess()) {
    case CloudBackupNetworkAccess::offline:
        showError(l10n::textOf(QStringLiteral("cloudSpaceOffline")));
        co_return std::nullopt;
    case CloudBackupNetworkAccess::unmetered:
        // False rather than true, as the author was not asked and so agreed to nothing.
        co_return false;
    // A network of unknown kind is treated like a metered one: the author is asked.
    case CloudBackupNetworkAccess::metered:
    case CloudBackupNetworkAccess::unknown:
        break;
    }
    QCoro::Task<bool> asking = app::confirmAppAction(
        this, {.contentKey = QStringLiteral("cloud-space-network"),
               .title = l10n::textOf(QStringLiteral("cloudSpaceNetworkConfirmTitle")),
               .body = l10n::textOf(QStringLiteral("cloudSpaceNetworkConfirmBody")),
               .cancelText = l10n::textOf(QStringLiteral("cancel")),
               .confirmText = l10n::textOf(QStringLiteral("cloudSpaceContinue")),
               .cancelName = QStringLiteral("cloud-space-network-cancel"),
               .confirmName = QStringLiteral("cloud-space-network-continue")});
    const bool agreed = co_await std::move(asking);
    // No member is touched after the await, so the test for a destroyed page is left to the
    // callers.
    if (!agreed) co_return std::nullopt;
    co_return true;
}

// Asks a yes or no question whose title is also the text of its confirm button. The name gives the
// buttons theirs: cloud-space-delete leads to cloud-space-delete-cancel and
// cloud-space-delete-confirm. The parameters are references to the callers' temporaries, which are
// gone once this has suspended, so read them only before the co_await.
QCoro::Task<bool> CloudSpacePage::confirm(const QString& titleKey, const QString& bodyKey, const QString& name) {
    QCoro::Task<bool> asking = app::confirmAppAction(this, {.contentKey = name,
                                                            .title = l10n::textOf(titleKey),
                                                            .body = l10n::textOf(bodyKey),
                                                            .cancelText = l10n::textOf(QStringLiteral("cancel")),
                                                            .confirmText = l10n::textOf(titleKey),
                                                            .cancelName = name + QStringLiteral("-cancel"),
                                                            .confirmName = name + QStringLiteral("-confirm")});
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// Backup, delete and recreate ask their questions here, before the page is busy; restore and
// resolve ask theirs inside the runner, while it is. Each case leaves its work in run, and an
// empty run means that the author declined.
QCoro::Task<void> CloudSpacePage::runRowAction(QString workId, CloudSpaceAction action) {
    const QPointer<CloudSpacePage> self(this);
    const std::optional<CloudSpaceWorkRow> found = rowOf(workId);
    // A press while busy, or on a row that a reload has removed, asks nothing but still reports
    // the flow as finished.
    if (busy_ || !found) {
        Q_EMIT actionFinished();
        co_return;
    }
    // A copy, because a reload during the questions can replace the model's rows. The choices
    // below rest on the row as it was when the button was pressed.
    const CloudSpaceWorkRow row = *found;
    // The closures hold their own shared pointers instead of the page, so an action that has
    // started can run to its end after the page is destroyed.
    const std::shared_ptr<CloudBackupCoordinator> coordinator = services_.coordinator;
    const std::shared_ptr<user::UserSessionController> session = services_.session;
    const std::shared_ptr<CloudBackupStateStore> states = services_.states;
    std::function<QCoro::Task<void>()> run;
    switch (action) {
    case CloudSpaceAction::enable:
        run = [coordinator, session, states, workId]() -> QCoro::Task<void> {
            QCoro::Task<void> enabling = coordinator->enable(workId);
            co_await std::move(enabling);
            // Enabling can return normally and still leave the work paused for quota; this turns
            // that state into a failure the runner can tell.
            QCoro::Task<void> reporting = reportQuotaPause(session, states, workId);
            co_await std::move(reporting);
        };
        break;
    case CloudSpaceAction::disable:
        run = [coordinator, workId] { return coordinator->disable(workId); };
        break;
    case CloudSpaceAction::backupNow: {
        QCoro::Task<std::optional<bool>> asking = manualNetworkConsent();
        const std::optional<bool> consent = co_await std::move(asking);
        if (!self) co_return;
        // Offline has already shown its message and a refusal needs none, so run simply stays
        // empty.
        if (!consent) break;
        // Backing up a work whose backup is off switches it on first, in the same run, so both
        // steps share one busy period and one reload.
        const bool enableFirst = !row.isEnabled();
        const bool allowMetered = *consent;
        run = [coordinator, session, states, workId, enableFirst, allowMetered]() -> QCoro::Task<void> {
            if (enableFirst) {
                QCoro::Task<void> enabling = coordinator->enable(workId);
                co_await std::move(enabling);
            }
            QCoro::Task<void> backing = coordinator->backupNow(workId, allowMetered);
            co_await std::move(backing);
            QCoro::Task<void> reporting = reportQuotaPause(session, states, workId);
            co_await std::move(reporting);
        };
        break;
    }
    case CloudSpaceAction::restore:
    case CloudSpaceAction::resolve:
        // Both buttons lead to the same conflict question. This closure does use the page, but
        // perform calls it while the page exists, and resolve then guards itself after each await.
        run = [this, row] { return resolve(row); };
        break;
    case CloudSpaceAction::remove: {
        QCoro::Task<bool> asking = confirm(QStringLiteral("cloudSpaceDelete"), QStringLiteral("cloudSpaceDeleteConfirm"),
                                           QStringLiteral("cloud-space-delete"));
        const bool confirmed = co_await std::move(asking);
        if (!self) co_return;
        if (confirmed) run = [coordinator, workId] { return coordinator->deleteRemote(workId); };
        break;
    }
    case CloudSpaceAction::recreate: {
        QCoro::Task<bool> asking = confirm(QStringLiteral("cloudSpaceRecreate"),
                                           QStringLiteral("cloudSpaceRecreateConfirm"),
                                           QStringLiteral("cloud-space-recreate"));
        const bool confirmed = co_await std::move(asking);
        if (!self) co_return;
        if (!confirmed) break;
        // The network is asked about only after the recreation is confirmed. Declining either
        // question leaves run empty.
        QCoro::Task<std::optional<bool>> consenting = manualNetworkConsent();
        const std::optional<bool> consent = co_await std::move(consenting);
        if (!self) co_return;
        if (!consent) break;
        const bool allowMetered = *consent;
        // Taken from the row as pressed, so it names the deletion the author saw: with 3 on that
        // row, 3 is sent even if a reload shows 4 while the questions are open. Without a cloud
        // record it is 0.
        const qint64 generation = row.cloudRecord ? row.cloudRecord->deletionGeneration : 0;
        run = [coordinator, workId, allowMetered, generation] {
            return coordinator->recreateAfterRemoteDeletion(workId, allowMetered, generation);
        };
        break;
    }
    }
    // Another action may have started while a question was open. perform then returns at once
    // without running this one, and the signal below is still sent.
    if (run) {
        QCoro::Task<void> performing = perform(std::move(run));
        co_await std::move(performing);
        if (!self) co_return;
    }
    Q_EMIT actionFinished();
}

// Stores the switch through the runner, whose reload then reads the setting back.
QCoro::Task<void> CloudSpacePage::setCellular(bool allowed) {
    const QPointer<CloudSpacePage> self(this);
    const std::shared_ptr<CloudBackupNetworkPreferences> preferences = services_.preferences;
    const std::shared_ptr<CloudBackupCoordinator> coordinator = services_.coordinator;
    // The account is fixed at the moment of the press, so a session change during the awaits
    // cannot write this choice to another account.
    const std::optional<QString> account =
        services_.session && services_.session->state().identity
            ? std::optional<QString>(services_.session->state().identity->id)
            : std::nullopt;
    QCoro::Task<void> performing = perform([preferences, coordinator, account, allowed]() -> QCoro::Task<void> {
        // Signed out, nothing is stored, but the runner still reloads.
        if (!account) co_return;
        QCoro::Task<void> storing = preferences->setAllowsCellular(*account, allowed);
        co_await std::move(storing);
        // The recheck comes after the store so that it runs with the new setting in place.
        QCoro::Task<void> rechecking = coordinator->recheckDueWork();
        co_await std::move(rechecking);
    });
    co_await std::move(performing);
    if (self) Q_EMIT actionFinished();
}

// Returns kCloud, kLocal or kLater for a pressed button and empty when the panel was dismissed.
// The two references are read only before the await; the builder gets its own copies of the text
// and the flag.
QCoro::Task<std::optional<QString>> CloudSpacePage::askConflictChoice(const CloudSpaceWorkRow& row,
                                                                      const QString& summary) {
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("cloud-space-conflict");
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("cloudSpaceRestore"));
    options.maxWidth = 480;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const QString text = summary + QStringLiteral("\n\n") + l10n::textOf(QStringLiteral("cloudSpaceConflictBody"));
    const bool offersLocal = row.isLocal();
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(
        this, std::move(options),
        [text, offersLocal](app::AppPanel& panel) { return conflictContent(panel, text, offersLocal); });
    const std::optional<QVariant> answer = co_await std::move(opening);
    if (!answer) co_return std::nullopt;
    // The answer row closes the panel with a bool: true is its confirm button, cloud, and false
    // its cancel button, later.
    if (answer->typeId() == QMetaType::Bool) co_return answer->toBool() ? kCloud : kLater;
    if (answer->toString() == kLocal) co_return kLocal;
    co_return std::nullopt;
}

// Runs inside perform, so the page is busy while the question is open, and exceptions from the
// coordinator end in the runner's messages. The row is taken by value because it must outlast the
// first suspension.
QCoro::Task<void> CloudSpacePage::resolve(CloudSpaceWorkRow row) {
    const QPointer<CloudSpacePage> self(this);
    const std::shared_ptr<CloudBackupCoordinator> coordinator = services_.coordinator;
    const CloudSpaceSources reading = sources();
    const QString workId = row.workId;
    QCoro::Task<void> inspecting = coordinator->inspectForRestore(workId);
    co_await std::move(inspecting);
    if (!self) co_return;
    // Read after the inspection and before the question, so the conflict kept here belongs to the
    // state the author is about to judge.
    const std::optional<CloudBackupConflict> conflict = coordinator->conflictFor(workId);
    QCoro::Task<CloudSpaceConflictCounts> counting = readCloudSpaceConflictCounts(reading, workId);
    const CloudSpaceConflictCounts counts = co_await std::move(counting);
    if (!self) co_return;
    const QString summary = cloudSpaceConflictSummary(row, counts, cloudSpaceLanguage());
    QCoro::Task<std::optional<QString>> asking = askConflictChoice(row, summary);
    const std::optional<QString> choice = co_await std::move(asking);
    // Dismissing the panel is not the same as later: nothing is sent to the coordinator. The
    // return counts as a success, so the runner still reloads.
    if (!self || !choice) co_return;
    if (*choice == kCloud) {
        QCoro::Task<void> restoring = coordinator->useCloud(workId);
        co_await std::move(restoring);
    } else if (*choice == kLocal) {
        // Only keeping the local copy asks about the network here. A refusal ends the flow without
        // an upload and without calling later.
        QCoro::Task<std::optional<bool>> consenting = manualNetworkConsent();
        const std::optional<bool> consent = co_await std::move(consenting);
        if (!self || !consent) co_return;
        // The revision token of the cloud copy as it was before the question opened, not of one
        // that arrived while the author was deciding. It stays empty when there was no conflict or
        // the conflict has no remote work.
        std::optional<QString> seen;
        if (conflict && conflict->remoteWork) seen = conflict->remoteWork->revisionToken;
        QCoro::Task<void> uploading = coordinator->useLocal(workId, *consent, seen);
        co_await std::move(uploading);
    } else {
        QCoro::Task<void> postponing = coordinator->later(workId);
        co_await std::move(postponing);
    }
}

}  // namespace quillory::cloud_backup
