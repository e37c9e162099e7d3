/*
 * Takes a handoff token to an open chapter: it looks up the ticket, checks that the cloud copy is
 * still the one the ticket names, restores it if needed, stores the writing position, consumes the
 * ticket and navigates. Control runs from begin() into restoreAndOpen(), with a stop for sign-in
 * or for confirming that local edits may be replaced; confirmCloud() resumes from that stop. Each
 * run takes a new attempt number, and after an await the code checks that the page still exists
 * and the number is current before it touches the page. Three flags and an optional message decide
 * what render() shows.
 */
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "features/editor/data/writing_session.h"
#include "features/editor/data/writing_session_store.h"
#include "features/cloud_backup/application/cloud_backup_coordinator.h"
#include "features/cloud_backup/data/cloud_backup_remote_repository.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quillory::cloud_backup {

namespace {

constexpr int kWaitMaxContentWidth = 440;
const QString kWaitFailureTag = QStringLiteral("writing-handoff-wait");

// Encodes a value as a single path segment: an id "a/b" becomes "a%2Fb" and cannot add a level to
// the route.
QString waitPageEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The anchor's node path when it is a list of at most 32 non-negative integers, else empty.
QList<int> waitAnchorPath(const json::Json& anchor) {
    const auto found = anchor.find("nodePath");
    if (found == anchor.end() || !found->is_array() ||
        found->size() > std::size_t(chapter_page::WritingSession::kMaxPathLength)) {
        return {};
    }
    QList<int> path;
    for (const json::Json& element : *found) {
        // The two branches cover both ways the JSON value can hold an integer, unsigned or signed.
        // Each checks the range before narrowing to int.
        if (element.is_number_unsigned() && element.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())) {
            path.append(int(element.get<std::uint64_t>()));
        } else if (element.is_number_integer() && element.get<qint64>() >= 0 &&
                   element.get<qint64>() <= std::numeric_limits<int>::max()) {
            path.append(int(element.get<qint64>()));
        } else {
            // One bad element discards the whole path, since a shortened one would point at a
            // different node: [2, -1] gives an empty path, not [2].
            return {};
        }
    }
    return path;
}

// Missing, negative and non-integer offsets give 0. An unsigned value above the signed 64-bit
// maximum is clamped to that maximum, so the conversion cannot turn negative.
qint64 waitAnchorCursor(const json::Json& anchor) {
    const auto found = anchor.find("cursorOffset");
    if (found == anchor.end()) return 0;
    if (found->is_number_unsigned()) return qint64(std::min<std::uint64_t>(found->get<std::uint64_t>(), std::numeric_limits<qint64>::max()));
    if (found->is_number_integer() && found->get<qint64>() >= 0) return found->get<qint64>();
    return 0;
}

QString waitAnchorParagraph(const json::Json& anchor) {
    const auto found = anchor.find("paragraphAnchor");
    return found != anchor.end() && found->is_string() ? json::toQString(found->get<std::string>()) : QString();
}

}  // namespace

WritingHandoffWaitPage::WritingHandoffWaitPage(WritingHandoffWaitPageServices services, QString token,
                                               QWidget* parent)
    : QWidget(parent), services_(std::move(services)), token_(std::move(token)) {
    setObjectName(QStringLiteral("writing-handoff-wait-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 24);
    auto* heading = new QLabel(title(), this);
    heading->setObjectName(QStringLiteral("handoff-wait-title"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    heading->setFixedHeight(56);
    outer->addWidget(heading);
    // The stretches of 1 here and 2 below the content put a third of the spare height above it.
    outer->addStretch(1);

    auto* content = new QWidget(this);
    content->setMaximumWidth(kWaitMaxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    spinner_ = new controls::AppBusyIndicator(32, content);
    spinner_->setObjectName(QStringLiteral("handoff-wait-busy"));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    icon_ = new QLabel(content);
    icon_->setObjectName(QStringLiteral("handoff-wait-icon"));
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    text_ = new QLabel(content);
    text_->setObjectName(QStringLiteral("handoff-wait-message"));
    // Failure messages are shown in this label, so any markup characters in them appear literally.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setProperty("appText", QStringLiteral("bodyLarge"));
    column->addWidget(text_);
    primary_ = new QPushButton(content);
    primary_->setObjectName(QStringLiteral("handoff-wait-primary"));
    column->addWidget(primary_, 0, Qt::AlignHCenter);
    secondary_ = new QPushButton(content);
    secondary_->setObjectName(QStringLiteral("handoff-wait-secondary"));
    secondary_->setFlat(true);  // the theme's text button
    column->addWidget(secondary_, 0, Qt::AlignHCenter);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch(2);

    // One button serves three states, tested in the same order as in render(), so that the action
    // fits the label on show.
    connect(primary_, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        if (needsSignIn_) {
            if (services_.push) services_.push(QStringLiteral("/user/login"));
        } else if (needsConfirmation_) {
            spawnReported(confirmCloud(), kWaitFailureTag);
        } else {
            spawnReported(begin(), kWaitFailureTag);
        }
    });
    connect(secondary_, &QPushButton::clicked, this, [this] {
        // Leaves the local work as it is; neither the restore nor the consuming of the ticket is
        // started.
        if (needsConfirmation_ && !busy_ && services_.go) services_.go(QStringLiteral("/home"));
    });
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { sessionChanged(); });
    }
    render();
    scheduleBegin();
}

// Closing ends whatever still runs, unseen; the session listener goes with the page.
WritingHandoffWaitPage::~WritingHandoffWaitPage() {
    ++attempt_;
}

QString WritingHandoffWaitPage::title() { return l10n::AppLocalizations::of().handoffWaitTitle(); }

QString WritingHandoffWaitPage::chapterLocation(const QString& workId, const QString& chapterId) {
    return QStringLiteral("/library/work/") + waitPageEncoded(workId) + QStringLiteral("/chapter/") + waitPageEncoded(chapterId);
}

void WritingHandoffWaitPage::scheduleBegin() {
    // After the first frame: the page is on screen before the first request goes.
    QTimer::singleShot(0, this, [this] { spawnReported(begin(), kWaitFailureTag); });
}

void WritingHandoffWaitPage::sessionChanged() {
    // Goes on by itself after a login, but only from the sign-in stop. Other session changes do
    // not restart a run or an error on show.
    if (services_.session && services_.session->isAuthenticated() && needsSignIn_ && !busy_) {
        spawnReported(begin(), kWaitFailureTag);
    }
}

// An authenticated session with no identity, or with an empty id, counts as signed out, so callers
// get either a usable id or nothing.
std::optional<QString> WritingHandoffWaitPage::accountId() const {
    if (!services_.session || !services_.session->isAuthenticated()) return std::nullopt;
    const std::optional<user::UserIdentity>& identity = services_.session->state().identity;
    if (!identity || identity->id.isEmpty()) return std::nullopt;
    return identity->id;
}

bool WritingHandoffWaitPage::isStale(int attempt) const {
    return attempt_ != attempt;
}

void WritingHandoffWaitPage::fail(int attempt, const std::exception_ptr& failure) {
    // A late failure of an older run must not clear busy_ or replace the message of the run that
    // followed it.
    if (isStale(attempt)) return;
    busy_ = false;
    message_ = describeException(failure).text;
    render();
}

QCoro::Task<void> WritingHandoffWaitPage::begin() {
    if (busy_) co_return;
    // Taking a new number makes earlier runs stale, so they end at their next check.
    const int attempt = ++attempt_;
    const std::optional<QString> account = accountId();
    // Signed out is a state to show and not an error: nothing is requested, and sessionChanged()
    // or the button starts over.
    if (!account) {
        needsSignIn_ = true;
        needsConfirmation_ = false;
        message_.reset();
        render();
        co_return;
    }
    busy_ = true;
    needsSignIn_ = false;
    needsConfirmation_ = false;
    message_.reset();
    render();
    // The coroutine can outlive the page. Once this pointer is null no member may be read, which
    // is why it is tested before isStale().
    const QPointer<WritingHandoffWaitPage> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<WritingHandoffDestination> inspecting = services_.tickets->inspect(token_);
        const WritingHandoffDestination destination = co_await std::move(inspecting);
        if (!self || isStale(attempt)) co_return;
        // The user may have switched accounts during the request. The run ends without a message,
        // leaving the page ready for a retry under the new account.
        if (accountId() != account) {
            busy_ = false;
            render();
            co_return;
        }
        // Kept for confirmCloud(), which goes on from the confirmation stop without asking for the
        // ticket again.
        destination_ = destination;

        QCoro::Task<std::optional<CloudBackupRemoteWork>> asking = services_.remote->getWork(destination.workId);
        const std::optional<CloudBackupRemoteWork> remote = co_await std::move(asking);
        if (!self || isStale(attempt)) co_return;
        // The ticket names one exact cloud version. A missing work, another revision or another
        // content hash each end the run, so that a different version is not restored in its place.
        if (!remote || remote->revisionToken != destination.revisionToken ||
            remote->contentHash != destination.contentHash) {
            throw StateError(QStringLiteral("云端版本已变化，请在电脑重新生成接力二维码。"));
        }

        QCoro::Task<std::optional<library::NouvraWork>> reading = services_.workspace->getWork(destination.workId);
        const std::optional<library::NouvraWork> local = co_await std::move(reading);
        if (!self || isStale(attempt)) co_return;
        QCoro::Task<std::optional<CloudBackupWorkState>> stating = services_.states->read(*account, destination.workId);
        const std::optional<CloudBackupWorkState> state = co_await std::move(stating);
        if (!self || isStale(attempt)) co_return;
        if (local) {
            QCoro::Task<QString> hashing = services_.coordinator->currentWorkContentHash(destination.workId);
            const QString hash = co_await std::move(hashing);
            if (!self || isStale(attempt)) co_return;
            // Local content counts as unsynced when it matches neither the ticket nor the hash
            // last recorded for this account. With ticket h2, local h1 and recorded h1, the copy
            // is merely older and may be replaced. With local h3 the user has edits of their own
            // and is asked first. Without a recorded hash, any difference from the ticket asks.
            const bool unsynced = hash != destination.contentHash &&
                                  (!state || !state->contentHash || *state->contentHash != hash);
            if (unsynced) {
                busy_ = false;
                needsConfirmation_ = true;
                render();
                co_return;
            }
        }
        // Waited for inside the try block, so its errors reach the same handling as those of the
        // checks above.
        QCoro::Task<void> opening = restoreAndOpen(destination, attempt, *account);
        co_await std::move(opening);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // fail() is a member call, so it is made only while the page exists; it checks the attempt
    // number itself.
    if (self) fail(attempt, failure);
}

// Takes the destination and account by value, so the coroutine frame owns them across its awaits
// even if the page changes or goes away. Errors are thrown to the caller, which shows them.
QCoro::Task<void> WritingHandoffWaitPage::restoreAndOpen(WritingHandoffDestination destination, int attempt,
                                                         QString accountId) {
    const QPointer<WritingHandoffWaitPage> self(this);
    const QString workId = destination.workId;
    // Held by the frame: the page may close while a step runs.
    const WritingHandoffWaitPageServices services = services_;
    // Read afresh and not handed over from begin(), because the confirmation stop can last any
    // length of time and the work may have changed meanwhile.
    QCoro::Task<std::optional<library::NouvraWork>> reading = services.workspace->getWork(workId);
    const std::optional<library::NouvraWork> local = co_await std::move(reading);
    if (!self || isStale(attempt)) co_return;
    QCoro::Task<std::optional<CloudBackupWorkState>> stating = services.states->read(accountId, workId);
    const std::optional<CloudBackupWorkState> before = co_await std::move(stating);
    if (!self || isStale(attempt)) co_return;
    std::optional<QString> hash;
    if (local) {
        QCoro::Task<QString> hashing = services.coordinator->currentWorkContentHash(workId);
        hash = co_await std::move(hashing);
        if (!self || isStale(attempt)) co_return;
    }
    // The ticket's content, or the copy a restore of the ticket's revision left (a restore
    // renames pictures and the cover, so its fingerprint is its own).
    const bool alreadyThere = local && hash && before && before->revisionToken == destination.revisionToken &&
                              (*hash == destination.contentHash || before->contentHash == hash);
    // Skipping the restore lets a retry after a late failure, such as one in consume(), go
    // straight to the checks and the navigation.
    if (!alreadyThere) {
        QCoro::Task<void> inspecting = services.coordinator->inspectForRestore(workId);
        co_await std::move(inspecting);
        if (!self || isStale(attempt)) co_return;
        const std::optional<CloudBackupConflict> conflict = services.coordinator->conflictFor(workId);
        // The inspection has just fetched the cloud's present state, so the revision is compared
        // again: it may have moved on since begin() looked. Without this, useCloud() could bring
        // in a newer version than the ticket names.
        if (!conflict || !conflict->remoteWork || conflict->remoteWork->revisionToken != destination.revisionToken) {
            throw StateError(QStringLiteral("云端版本已更新，请重新扫码。"));
        }
        QCoro::Task<void> restoring = services.coordinator->useCloud(workId);
        co_await std::move(restoring);
    }
    if (!self || isStale(attempt)) co_return;
    // An account change during the restore ends the run before a position is written or the ticket
    // is consumed.
    if (this->accountId() != accountId) {
        busy_ = false;
        render();
        co_return;
    }

    QCoro::Task<std::optional<CloudBackupWorkState>> restating = services.states->read(accountId, workId);
    const std::optional<CloudBackupWorkState> after = co_await std::move(restating);
    if (!self || isStale(attempt)) co_return;
    // The state recorded after the restore must carry the ticket's revision and some content hash;
    // the next step judges that hash.
    bool verified = after && after->revisionToken == destination.revisionToken && after->contentHash;
    // A hash other than the ticket's is accepted only if the work on disk yields it too. With
    // ticket h1, recorded h5 and recomputed h5 the copy is verified; with recomputed h6 it is
    // refused.
    if (verified && *after->contentHash != destination.contentHash) {
        QCoro::Task<QString> rehashing = services.coordinator->currentWorkContentHash(workId);
        const QString restored = co_await std::move(rehashing);
        if (!self || isStale(attempt)) co_return;
        verified = *after->contentHash == restored;
    }
    if (!verified) throw StateError(QStringLiteral("作品还原未通过版本校验，已停止跳转。"));
    QCoro::Task<std::vector<library::NouvraChapter>> listing = services.workspace->listChapters(workId);
    const std::vector<library::NouvraChapter> chapters = co_await std::move(listing);
    if (!self || isStale(attempt)) co_return;
    const bool hasChapter = std::any_of(chapters.begin(), chapters.end(), [&](const library::NouvraChapter& chapter) {
        return chapter.id == destination.chapterId;
    });
    // Checked before the position is written, so no session is stored for a chapter that does not
    // exist. The restored work stays.
    if (!hasChapter) throw StateError(QStringLiteral("目标章节不存在，已保留还原后的作品。"));

    chapter_page::WritingSession position;
    position.workId = workId;
    position.chapterId = destination.chapterId;
    // The anchor parts are read leniently: bad or missing ones become an empty path, offset 0 or
    // empty text and do not stop the handoff.
    position.nodePath = waitAnchorPath(destination.anchor);
    position.cursorOffset = waitAnchorCursor(destination.anchor);
    position.paragraphAnchor = waitAnchorParagraph(destination.anchor);
    // Uses the supplied clock when there is one, otherwise the system clock.
    position.updatedAt = (services.clock ? *services.clock : static_cast<const Clock&>(SystemClock::instance())).nowMs();
    if (services.sessions) {
        // Stored before navigating, so the position is already in place when the chapter opens.
        QCoro::Task<void> writing = services.sessions->write(position);
        co_await std::move(writing);
    }
    if (!self || isStale(attempt)) co_return;
    // Consumed last, after the restore, the checks and the stored position, so that an error in
    // any of those leaves the ticket unconsumed for a retry.
    QCoro::Task<void> consuming = services.tickets->consume(token_);
    co_await std::move(consuming);
    if (!self || isStale(attempt)) co_return;
    if (services.replace) services.replace(chapterLocation(workId, destination.chapterId));
}

QCoro::Task<void> WritingHandoffWaitPage::confirmCloud() {
    // Needs a destination kept by an earlier begin(), and does nothing while a run is active.
    if (busy_ || !destination_) co_return;
    const int attempt = ++attempt_;
    const std::optional<QString> account = accountId();
    if (!account) {
        // If the session ended while the question was on screen, begin() takes over and shows the
        // sign-in state.
        QCoro::Task<void> beginning = begin();
        co_await std::move(beginning);
        co_return;
    }
    busy_ = true;
    needsConfirmation_ = false;
    message_.reset();
    render();
    const QPointer<WritingHandoffWaitPage> self(this);
    std::exception_ptr failure;
    try {
        // Skips the unsynced test of begin(), because the user has just agreed to replace the
        // local copy. The revision checks still apply.
        QCoro::Task<void> opening = restoreAndOpen(*destination_, attempt, *account);
        co_await std::move(opening);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) fail(attempt, failure);
}

// Rebuilds the whole view from the state, so it can be called after any change. Busy wins over
// sign-in, sign-in over confirmation, and what is left is the retry state. The icon and second
// button are hidden first, and a branch shows those it needs.
void WritingHandoffWaitPage::render() {
    const QColor iconColour = palette().color(QPalette::PlaceholderText);
    const auto showIcon = [this, iconColour](appearance::AppIconRole role) {
        // Rendered for the screen's pixel ratio, so the 48-unit icon stays sharp on high-density
        // displays.
        icon_->setPixmap(appearance::AppIcon::pixmap(role, 48, iconColour, devicePixelRatioF()));
        icon_->setVisible(true);
    };
    spinner_->setVisible(busy_);
    icon_->setVisible(false);
    primary_->setVisible(!busy_);
    secondary_->setVisible(false);
    if (busy_) {
        text_->setText(l10n::AppLocalizations::of().handoffWaitRestoring());
    } else if (needsSignIn_) {
        showIcon(appearance::AppIconRole::lock);
        text_->setText(l10n::AppLocalizations::of().handoffWaitSignInHint());
        primary_->setText(l10n::AppLocalizations::of().handoffWaitSignIn());
    } else if (needsConfirmation_) {
        showIcon(appearance::AppIconRole::warning);
        text_->setText(l10n::AppLocalizations::of().handoffWaitLocalEditsWarning());
        primary_->setText(l10n::AppLocalizations::of().handoffWaitUseCloudVersion());
        secondary_->setText(l10n::AppLocalizations::of().handoffWaitKeepPhoneVersion());
        secondary_->setVisible(true);
    } else {
        showIcon(appearance::AppIconRole::cloudOff);
        // Shows the last failure, or a neutral text when a run ended without one, as after an
        // account change.
        text_->setText(message_.value_or(l10n::AppLocalizations::of().handoffWaitReadyToContinue()));
        primary_->setText(l10n::AppLocalizations::of().handoffWaitRetry());
    }
}

}  // namespace quillory::cloud_backup

#include "moc_writing_handoff_wait_page.cpp"
