/*
 * Lets a test drive the cloud space page as a user would and read the outcome as plain lists of
 * work ids, toast titles and opened routes. Construction fills the database and the server, open
 * builds the page over them and waits for its load, and press then clicks a row's button and
 * answers the panels that follow. The page has to be open before press or rowIds is used, as both
 * go through the page pointer. Engine delays are fired by hand while waiting, so a flow does not
 * sit out real time.
 */
#pragma once
// The cloud space page over the backup engine's rig: a real database with
// local works (two of the author's, a seed and a sample), the fake backup
// server with cloud copies, a cloud-only work, and state rows with a token,
// with a remote deletion and with neither; toasts shown on a window of the
// test's own.

#include "cloud_backup_coordinator_fixture.h"
#include "open_panel.h"

#include "features/cloud_backup/presentation/cloud_space_page.h"
#include "shared/controls/hit_area_list_view.h"
#include "shell/app_toast_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

namespace cloud_space_fixture {

using namespace quillory;
using namespace quillory::cloud_backup;
using cloud_coordinator_fixture::CoordinatorRig;
using portable_backup_fixture::kBackupWork;
using quillory::test::FakeCloudBackupServer;
using quillory::test::run;
using Operation = quillory::test::FakeCloudBackupServer::Operation;

const QString kSecondWork = QStringLiteral("w2");
const QString kCloudOnly = QStringLiteral("cloud-only");

// The text can be chosen so that a test can make a second copy of the same work with other
// content.
inline CloudBackupSnapshot cloudCopyOf(const QString& workId, const QByteArray& text = "cloud text") {
    return CloudBackupSnapshot(cloud_backup_client_fixture::sampleArchive(workId, {text}));
}

// Callbacks made here capture this, so the rig has to stay at one address. The window is declared
// before the toast service that asks for it.
struct PageRig {
    CoordinatorRig rig;
    QWidget window;
    std::shared_ptr<app::AppToastService> toasts =
        std::make_shared<app::AppToastService>([this] { return &window; });
    // Routes the page asks for are noted here, name and query, and nothing is opened.
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> opened;
    CloudSpacePage* page = nullptr;

    explicit PageRig(bool withFixture = true) {
        window.resize(760, 1400);
        if (withFixture) seed();
    }

    // The page is a child of the window, but is deleted here first, while the window, toasts and
    // rig still exist. A rig that never opened a page deletes a null pointer, which does nothing.
    ~PageRig() { delete page; }

    void sql(const QString& statement) { rig.work.sql(statement); }

    // Writes through the real store under the account u-1. An empty token or reason is left out of
    // the state.
    void writeState(const QString& workId, std::optional<QString> token, std::optional<QString> reason,
                    bool enabled = false) {
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = workId;
        state.enabled = enabled;
        state.revisionToken = std::move(token);
        state.pausedReason = std::move(reason);
        run(rig.states->write(state));
    }

    void seed() {
        // The titles run against the ids, w1 being Zephyr and w2 Aurora, so ordering by title and
        // ordering by id give different lists.
        sql(QStringLiteral("UPDATE story_works SET title = 'Zephyr' WHERE id = 'w1'"));
        sql(QStringLiteral("UPDATE story_works SET title = 'Aurora' WHERE id = 'w2'"));
        sql(QStringLiteral("INSERT INTO story_works (id, title, author, planned_word_count, revision, source_type, "
                           "created_at, updated_at) VALUES ('seed-1', 'Seed', '', 0, 1, 'seed', 1, 1), "
                           "('essay-1', 'Essay', '', 0, 1, 'model_essay', 1, 1)"));
        rig.cloud.commitFromOtherDevice(cloudCopyOf(kCloudOnly));
        rig.cloud.commitFromOtherDevice(cloudCopyOf(QStringLiteral("seed-1")));
        rig.cloud.commitFromOtherDevice(cloudCopyOf(QStringLiteral("essay-1")));
        // The seed has a local work, a cloud copy and an enabled state with a token, so nothing
        // but its source type sets it apart.
        writeState(QStringLiteral("seed-1"), QStringLiteral("rev-2"), std::nullopt, true);
        // This state and the two after it get no local work and no cloud copy here, so the state
        // row is all the page can learn about them.
        writeState(QStringLiteral("w-token"), QStringLiteral("rev-gone"), std::nullopt, true);
        writeState(QStringLiteral("w-gone"), std::nullopt, kCloudSpaceDeletedRemotely);
        writeState(QStringLiteral("w-plain"), std::nullopt, std::nullopt);
    }

    CloudSpacePageServices services() {
        CloudSpacePageServices services;
        services.db = rig.work.db;
        services.coordinator = rig.coordinator;
        // By value, not through the rig: a load still running when a test
        // ends goes on asking for the token after the rig is gone.
        services.remote = std::make_shared<QuilloryCloudBackupRepository>(QuilloryCloudBackupRepositoryServices{
            .apiBaseUrl = [base = rig.apiBase] { return base; },
            .accessToken = [session = rig.session]() -> std::optional<QString> {
                if (!session->isAuthenticated()) return std::nullopt;
                return session->state().jwt;
            },
            .timers = rig.requestTimers});
        services.states = rig.states;
        services.preferences = rig.cellular;
        services.session = rig.session;
        services.toast = toasts;
        services.openRoute = [this](const QString& name, const QList<std::pair<QString, QString>>& query) {
            opened.append({name, query});
        };
        return services;
    }

    // Opened and loaded.
    CloudSpacePage& open(std::optional<QString> focus = std::nullopt) {
        page = new CloudSpacePage(services(), std::move(focus), &window);
        page->resize(window.size());
        window.show();
        // Runs the event loop for up to 20 s. The result is not passed on, so the page is returned
        // even if it is still loading.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([this] { return !page->isLoading(); }, 20000);
        return *page;
    }

    QStringList rowIds() const {
        QStringList ids;
        for (const CloudSpaceWorkRow& row : page->rows()) ids.append(row.workId);
        return ids;
    }

    QStringList toastTitles() const {
        QStringList titles;
        // Searches the window and not the page, as the toast service shows its toasts there.
        for (QWidget* toast : window.findChildren<QWidget*>(QStringLiteral("toast"))) {
            if (auto* title = toast->findChild<QLabel*>(QStringLiteral("toastTitle"))) titles.append(title->text());
        }
        return titles;
    }

    // Presses the row button, fires the engine's waits, and waits for the
    // flow; a question that opens is answered by the answer's button name.
    bool press(const QString& button, const QStringList& answers = {}) {
        // Set up before the click, so that an action which ends within the click itself is still
        // counted.
        QSignalSpy finished(page, &CloudSpacePage::actionFinished);
        if (!page->workList()->pressButton(button)) return false;
        for (const QString& answer : answers) {
            // The answers are used in order, one for each panel, and a panel that does not open
            // ends the press with false.
            app::AppPanelLayer* layer = test::waitForOpenPanel(window);
            if (layer == nullptr) return false;
            auto* chosen = layer->findChild<QAbstractButton*>(answer);
            if (chosen == nullptr) {
                // A name that matches no button closes the panel, so a test can pass one to answer
                // by dismissing.
                layer->dismiss();
            } else {
                chosen->click();
            }
        }
        return settle(finished);
    }

    bool settle(QSignalSpy& finished) {
        return QTest::qWaitFor(
            [&] {
                // Fired on each round of the wait, because a flow may begin another delay after
                // the previous one has ended.
                rig.delays->fireAll();
                return !finished.isEmpty();
            },
            20000);
    }
};

}  // namespace cloud_space_fixture
