/*
 * Builds the list of the author's own submissions and runs the actions of its cards. The body
 * widget calls fetchRows(), which joins submissions, academy names and local works into rows, and
 * the answer goes into the model that the card list draws. A card's button comes back through
 * onAction(), which pushes a route or starts a coroutine. Those coroutines may outlast the page,
 * so each holds a QPointer to it and checks that pointer after an await before touching members.
 */
#include "features/submission/presentation/my_submissions_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_list_item.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/submission/data/submission_repository.h"
#include "features/submission/domain/submission_display_work.h"
#include "features/submission/presentation/my_submission_delegate.h"
#include "features/submission/presentation/my_submissions_model.h"
#include "features/submission/presentation/submission_failure_text.h"
#include "features/submission/presentation/submission_page_parts.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/controls/remote_list_body.h"

#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::submission {
namespace {

// Turns blank text into an absent filter: "  w1 " gives "w1", while "   " gives nullopt. Without
// this a blank work id would be compared literally in fetchRows() and match no real work.
std::optional<QString> present(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString value = text::trimmed(*text);
    if (value.isEmpty()) return std::nullopt;
    return value;
}

// An academy missing from the hash and one with a blank name both get the localized fallback, so a
// card's academy line is not left blank by either.
QString communityNameOf(const QHash<QString, community::CommunityListItem>& academies, const QString& id) {
    const auto found = academies.constFind(id);
    if (found != academies.cend() && !text::isBlank(found->name)) return text::trimmed(found->name);
    return l10n::AppLocalizations::of().communitySubmissionStatusCommunityFallback();
}

}  // namespace

MySubmissionsPage::MySubmissionsPage(MySubmissionsServices services, std::optional<QString> workId,
                                     std::optional<QString> communityId, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      workId_(present(workId)),
      communityId_(present(communityId)) {
    setObjectName(QStringLiteral("my-submissions-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title = submissionLabel(QStringLiteral("my-submissions-title"), "titleLarge");
    title->setText(texts.communitySubmissionStatusPageTitle());
    column->addWidget(submissionAppBar(QStringLiteral("my-submissions-app-bar"), services_.back, title));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("my-submissions-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(20, 16, 20, 16);
    // The model comes before the list and the body, because the list is built on it and the body's
    // last callback dereferences model_.
    model_ = new MySubmissionsModel(this);
    list_ = submissionCardList<MySubmissionDelegate>(model_, QStringLiteral("my-submissions-list"), this,
                                                     [this](int card, MySubmissionAction action) { onAction(card, action); });
    contentColumn->addWidget(list_);
    contentColumn->addStretch(1);
    scroll->setWidget(content);

    body_ = submissionListBody(QStringLiteral("my-submissions"), scroll,
                               {.signedOutTitle = &l10n::AppLocalizations::communitySubmissionStatusLoginTitle,
                                .signedOutText = &l10n::AppLocalizations::communitySubmissionStatusLoginDescription,
                                .emptyTitle = &l10n::AppLocalizations::communitySubmissionStatusEmptyTitle,
                                .emptyText = &l10n::AppLocalizations::communitySubmissionStatusEmptyBody},
                               [this] { return signedIn(); }, [this] { return model_->rowCount() > 0; });
    column->addWidget(body_, 1);
    connect(body_, &controls::RemoteListBody::settled, this, &MySubmissionsPage::settled);

    if (services_.session) connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { showState(); });
    // The fetch receives the services and both ids by value and reads the sign-in state at the
    // moment it starts. fetchRows() is static, so it can run on across its awaits without needing
    // the page.
    body_->setSource<std::optional<std::vector<MySubmissionRow>>>(
        [this](int) { return fetchRows(services_, signedIn(), workId_, communityId_); },
        [this](std::optional<std::vector<MySubmissionRow>> rows, int) {
            // A signed-out fetch answers nullopt and leaves the model as it is; an empty vector is
            // a real answer and clears the rows.
            if (rows) model_->setRows(std::move(*rows));
            return false;
        });
}

MySubmissionsPage::~MySubmissionsPage() = default;

bool MySubmissionsPage::signedIn() const { return services_.session && services_.session->isAuthenticated(); }

void MySubmissionsPage::snack(const QString& text) const {
    if (services_.snack) services_.snack(text);
}

void MySubmissionsPage::reload() { body_->reload(); }

// Only the academy names are optional here. An exception from the submission listing or from a
// local read leaves this coroutine and fails the whole load.
QCoro::Task<std::optional<std::vector<MySubmissionRow>>> MySubmissionsPage::fetchRows(
    MySubmissionsServices services, bool signedIn, std::optional<QString> workId,
    std::optional<QString> communityId) {
    std::optional<std::vector<MySubmissionRow>> found;
    if (!signedIn) co_return found;
    QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listing =
        services.submissions->listSubmissions(communityId, 100, true);
    const social::SocialPagedResponse<SubmissionItem> page = co_await listing;
    // The academies only name the submissions: when they fail, the list still shows, with the
    // fallback name.
    social::SocialPagedResponse<community::CommunityListItem> academies;
    try {
        QCoro::Task<social::SocialPagedResponse<community::CommunityListItem>> mine =
            services.communities->listMineCommunities(100);
        academies = co_await mine;
    } catch (const std::exception& failure) {
        // Here academies is still empty, so communityNameOf() finds nothing and each row gets the
        // fallback name. Exceptions not derived from std::exception are not caught and end the
        // fetch.
        qInfo().noquote() << "[MySubmissionsPage] academy names unavailable:" << failure.what();
    }
    std::vector<SubmissionItem> kept;
    for (const SubmissionItem& item : page.items) {
        // The community filter travels with the request above; the work filter is applied here to
        // the items that came back.
        if (!workId || item.work.id == *workId) kept.push_back(item);
    }
    // Newest first, and submissions with equal times keep the order of the answer. The order of
    // kept must not change after this, since reads and locals are matched to it by position.
    std::stable_sort(kept.begin(), kept.end(), [](const SubmissionItem& a, const SubmissionItem& b) {
        return a.updatedAt > b.updatedAt;
    });
    // The local reads start together (tasks run eagerly) and are awaited in turn.
    std::vector<QCoro::Task<std::optional<library::NouvraWork>>> reads;
    reads.reserve(kept.size());
    for (const SubmissionItem& item : kept) reads.push_back(services.workspace->getWork(item.work.id));
    std::vector<std::optional<library::NouvraWork>> locals;
    // Awaiting in the order of the reads puts the work for kept[i] at locals[i], whichever read
    // finishes first. A missing local copy still takes its place as nullopt.
    for (auto& read : reads) {
        std::optional<library::NouvraWork> local = co_await read;
        locals.push_back(std::move(local));
    }
    QHash<QString, community::CommunityListItem> byId;
    for (const community::CommunityListItem& academy : academies.items) byId.insert(academy.id, academy);
    // Later submissions of one work overwrite the display work: one per work.
    QHash<QString, library::NouvraWork> works;
    for (std::size_t at = 0; at < kept.size(); ++at) {
        // Insert replaces, and kept runs from newest to oldest, so the oldest submission of a work
        // has the last word. With one work submitted in items updated on day 9 and day 5, both
        // rows show the work resolved from the day 5 item.
        works.insert(kept[at].work.id, resolveSubmissionDisplayWork(kept[at], locals[at]));
    }
    std::vector<MySubmissionRow> rows;
    rows.reserve(kept.size());
    for (const SubmissionItem& item : kept) {
        rows.push_back({item, communityNameOf(byId, item.communityId), works.value(item.work.id)});
    }
    found = std::move(rows);
    co_return found;
}

void MySubmissionsPage::showState() { body_->showState(); }

void MySubmissionsPage::onAction(int row, MySubmissionAction action) {
    // A copy rather than a reference into the model: a reload may replace the rows while the
    // coroutine started below is still waiting.
    const SubmissionItem item = model_->rowAt(row).item;
    switch (action) {
        case MySubmissionAction::open:
            spawnLogged(openWorkReader(item), QStringLiteral("[MySubmissionsPage] open failed: "));
            return;
        case MySubmissionAction::viewApproved:
            if (services_.push) {
                services_.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), item.communityId}},
                               {{QStringLiteral("tab"), QStringLiteral("works")}});
            }
            return;
        case MySubmissionAction::withdraw:
            spawnLogged(withdraw(item), QStringLiteral("[MySubmissionsPage] withdraw failed: "));
            return;
    }
}

// Withdraws one submission and puts the server's answer in its row. The shared pointer copied
// below keeps the repository alive even if the page is destroyed during the request.
QCoro::Task<void> MySubmissionsPage::withdraw(SubmissionItem submission) {
    QPointer<MySubmissionsPage> self(this);
    const std::shared_ptr<SubmissionRepository> repository = services_.submissions;
    // Set before the first await, so the withdraw buttons are gone by the time control returns to
    // the event loop.
    model_->setWithdrawing(true);
    try {
        QCoro::Task<SubmissionItem> withdrawing = repository->withdrawSubmission(submission.id);
        const SubmissionItem updated = co_await withdrawing;
        // The page may have been deleted during the await; model_ and snack() belong to it.
        if (self.isNull()) co_return;
        model_->replaceItem(updated);
        snack(l10n::AppLocalizations::of().communitySubmissionStatusWithdrawSuccess());
    } catch (...) {
        // Said, and the submission keeps its status.
        if (self.isNull()) co_return;
        // std::current_exception() has a value only inside the handler, so the text is made here.
        snack(submissionWriteFailureText(std::current_exception()));
    }
    if (self.isNull()) co_return;
    // Success and failure both arrive here. Skipping this on either path would leave the withdraw
    // button hidden on all cards.
    model_->setWithdrawing(false);
    Q_EMIT settled();
}

// Looks up the chapters in the local workspace and opens the reader at the first one. A blank work
// id ends the call without a message or a signal.
QCoro::Task<void> MySubmissionsPage::openWorkReader(SubmissionItem submission) {
    QPointer<MySubmissionsPage> self(this);
    const QString workId = text::trimmed(submission.work.id);
    if (workId.isEmpty()) co_return;
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = services_.workspace;
    QCoro::Task<std::vector<library::NouvraChapter>> listing = workspace->listChapters(workId);
    const std::vector<library::NouvraChapter> chapters = co_await listing;
    if (self.isNull()) co_return;
    // No chapters means there is no chapter id to route to, and front() on an empty vector would
    // be undefined.
    if (chapters.empty()) {
        snack(l10n::AppLocalizations::of().noChapters());
    } else if (services_.push) {
        services_.push(QStringLiteral("reader-chapter"),
                       {{QStringLiteral("workId"), workId}, {QStringLiteral("chapterId"), chapters.front().id}},
                       {{QStringLiteral("restoreProgress"), QStringLiteral("1")}});
    }
    // Sent after the empty case too, since the lookup itself has finished.
    Q_EMIT settled();
}

}  // namespace quillory::submission

#include "moc_my_submissions_page.cpp"
