/*
 * Loads one call through the repository and draws it, with app-bar actions that follow the rights
 * it came with. The public methods start a coroutine through spawnReported; the coroutine awaits a
 * dialog or the repository, changes call_, busy_, loading_ or error_, and showState redraws from
 * those members. The page can be destroyed during a wait, so code that goes on using it afterwards
 * checks a QPointer first. Runs that finish emit settled, while a cancelled question, a run
 * started with no call loaded and the comments sheet end without it.
 */
#include "features/call_for_works/presentation/call_detail_page.h"

#include "features/call_for_works/presentation/call_card_texts.h"
#include "features/call_for_works/presentation/call_publisher_badge.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"
#include "shell/app_url_launcher.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// Reads the scheme afresh at each use. Panels copy their colours when built and keep them until
// showState rebuilds the body, while the avatar asks again at every paint.
const appearance::AppColorScheme& detailScheme() { return cards::cardTheme().scheme(); }

// Server text, never read as rich text.
QLabel* plainLabel(const QString& text, const QString& objectName, const QString& style = QString()) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // By default a QLabel guesses from its content whether it holds markup. Fixed to plain text, a
    // title containing angle-bracket tags shows them as typed characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setProperty("appText", style);
    return label;
}

// A full-width panel: a fill, a border when given, and rounded corners.
class CallDetailPanel final : public QWidget {
public:
    // The padding becomes the widget's contents margins, and a layout set on the panel is placed
    // inside those. Layouts on a panel therefore set their own margins to 0; otherwise the two
    // would add up.
    CallDetailPanel(const QString& objectName, QColor fill, std::optional<QColor> border, int radius, int padding)
        : fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {
        setObjectName(objectName);
        setContentsMargins(padding, padding, padding, padding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A new painter starts with a visible pen, so a panel without a border has to switch it
        // off to avoid an outline.
        painter.setPen(border_ ? QPen(*border_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        // A pen 1 wide is centred on its path. In a panel 100 wide the path runs from 0.5 to 99.5,
        // so the stroke fills the pixels at both edges; without the inset half of it would fall
        // outside and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    QColor fill_;
    std::optional<QColor> border_;
    int radius_;
};

// The usual panel of this page, bordered, with radius 24 and padding 16. It comes without a
// parent; the layout it is added to gives it one.
CallDetailPanel* surfacePanel(const QString& objectName) {
    return new CallDetailPanel(objectName, detailScheme().surface, detailScheme().outlineVariant, 24, 16);
}

// The first character of the name on a circle.
class CallDetailAvatar final : public QWidget {
public:
    // The letter is worked out once, here, so a changed name needs a new avatar. The equal fixed
    // sides are what make the ellipse in paintEvent a circle.
    explicit CallDetailAvatar(const QString& name) : letter_(callAvatarLetter(name)) {
        setObjectName(QStringLiteral("call-detail-avatar"));
        setFixedSize(40, 40);
    }
    const QString& letter() const { return letter_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(detailScheme().primaryContainer);
        painter.drawEllipse(rect());
        QFont letterFont = font();
        // In pixels, not points, so the letter keeps its proportion to the circle, which is 40
        // pixels wide whatever the font settings.
        letterFont.setPixelSize(17);
        letterFont.setWeight(QFont::DemiBold);
        painter.setFont(letterFont);
        painter.setPen(detailScheme().onPrimaryContainer);
        painter.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
};

// One side serves for the drawn icon and for the label's fixed size, so a row's layout cannot
// stretch the label and shift the text beside it.
QLabel* iconLabel(appearance::AppIconRole role, const QColor& colour, int side) {
    auto* label = new QLabel;
    label->setPixmap(appearance::AppIcon::icon(role, colour, side).pixmap(side, side));
    label->setFixedSize(side, side);
    return label;
}

// Words the limits as a range, a minimum or a maximum, or gives nothing when neither is set, and
// then requirementCard leaves the row out. With 3000 and 8000 both numbers go into the range text;
// with 3000 alone the minimum text is used. Presence is tested, not the value, so a limit of 0
// still counts as given.
std::optional<QString> wordCountText(const CallRequirement& requirement) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (requirement.minWordCount && requirement.maxWordCount) {
        return texts.callDetailWordCountRange(QString::number(*requirement.minWordCount),
                                              QString::number(*requirement.maxWordCount));
    }
    if (requirement.minWordCount) return texts.callDetailWordCountMinOnly(QString::number(*requirement.minWordCount));
    if (requirement.maxWordCount) return texts.callDetailWordCountMaxOnly(QString::number(*requirement.maxWordCount));
    return std::nullopt;
}

// Adds a row for each detail that is given, in a fixed order. The deadline belongs to the call and
// not to its requirement, which is why both are passed in.
QWidget* requirementCard(const CallRequirement& requirement, const CallItem& item) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* card = surfacePanel(QStringLiteral("call-detail-requirement"));
    // One grid, so the names' column is as wide as its widest name in either language.
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    const auto row = [grid](const QString& objectName, const QString& label, QWidget* value) {
        // Read once, before either cell goes in. An empty grid reports 1 row, so the first label
        // goes to row 1 and raises the count to 2; reading the count again for the value would put
        // it one row below its label.
        const int at = grid->rowCount();
        grid->addWidget(plainLabel(label, QStringLiteral("call-detail-row-label"), QStringLiteral("bodySmall")), at, 0,
                        Qt::AlignTop);
        // The value sits in a wrapper that carries the row's own object name, because the value
        // label inside is named call-detail-value in several rows and could not tell them apart.
        auto* line = new QWidget;
        line->setObjectName(objectName);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(value);
        grid->addWidget(line, at, 1);
    };
    if (!requirement.genres.isEmpty()) {
        auto* chips = new controls::AppChipRow(6);
        for (const QString& genre : requirement.genres) chips->addChip(new controls::AppPillLabel(genre));
        row(QStringLiteral("call-detail-genres"), texts.callDetailGenresLabel(), chips);
    }
    if (const std::optional<QString> words = wordCountText(requirement)) {
        row(QStringLiteral("call-detail-word-count"), texts.callDetailWordCountLabel(),
            plainLabel(*words, QStringLiteral("call-detail-value")));
    }
    // The kind is a key from the data, not text to show. A kind of royalty would be looked up as
    // call.compensation.royalty, so each kind needs an entry under that prefix; contract kinds
    // work the same way under call.contract.
    if (requirement.compensationKind) {
        row(QStringLiteral("call-detail-compensation"), texts.callDetailCompensationLabel(),
            plainLabel(l10n::textOfDataKey(QStringLiteral("call.compensation.") + *requirement.compensationKind),
                       QStringLiteral("call-detail-value")));
    }
    if (requirement.contractKind) {
        row(QStringLiteral("call-detail-contract"), texts.callDetailContractLabel(),
            plainLabel(l10n::textOfDataKey(QStringLiteral("call.contract.") + *requirement.contractKind),
                       QStringLiteral("call-detail-value")));
    }
    if (item.deadline) {
        row(QStringLiteral("call-detail-deadline"), texts.callDetailDeadlineLabel(),
            plainLabel(callBoardDate(*item.deadline), QStringLiteral("call-detail-value")));
    }
    // A note made of spaces gives no row. Trimming is just for this test: the note is shown as it
    // was received, line breaks included.
    if (requirement.extraNote && !text::trimmed(*requirement.extraNote).isEmpty()) {
        row(QStringLiteral("call-detail-note"), texts.callDetailNoteLabel(),
            plainLabel(*requirement.extraNote, QStringLiteral("call-detail-value")));
    }
    return card;
}

}  // namespace

bool callOpensOutsidePage(const QString& address) {
    // Strict mode rejects malformed addresses where the tolerant default would try to repair them.
    // Surrounding spaces are trimmed first so that they don't count as an error.
    const QUrl url(text::trimmed(address), QUrl::StrictMode);
    // An address written without a scheme parses as a bare path, has no host and stops here. An
    // ftp address with a host gets past this line and fails the scheme test below.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// Stands in as askReportReason when the page's services bring none. It awaits nothing itself and
// hands on the task of askCallText.
QCoro::Task<std::optional<QString>> askCallReportReason(QWidget* anchor) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return askCallText(anchor, QStringLiteral("call-report"), texts.callDetailReportDialogTitle(),
                       texts.callDetailReportReasonLabel());
}

// Builds the fixed frame: the bar and a stack of three pages. reload comes last because loadItem
// calls showState before its first wait, and showState uses bar_, stack_, errorPanel_ and scroll_.
CallDetailPage::CallDetailPage(CallDetailServices services, QString callId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), callId_(std::move(callId)) {
    setObjectName(QStringLiteral("call-detail-page"));
    setProperty("appRole", QStringLiteral("page"));
    // With these two filled in, runReport, runClose and runDelete can call them without a test.
    // openComments and launcher get no default and are tested where they are used.
    if (!services_.askReportReason) services_.askReportReason = askCallReportReason;
    if (!services_.confirm) services_.confirm = app::confirmAppAction;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = newCallAppBar(l10n::AppLocalizations::of().callDetailTitle(), services_.page, this);
    column->addWidget(bar_);
    // showState picks pages by number, so the order in which they are added matters: 0 is the busy
    // indicator, 1 the error panel, 2 the scrolled call.
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy);
    errorPanel_ = new CallStatePanel(QStringLiteral("call-detail-error"));
    stack_->addWidget(errorPanel_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("call-detail-scroll"));
    // The body takes the width of the viewport, which makes the wrapping labels break their lines
    // there. That is what lets the horizontal scroll bar stay off.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(scroll_);
    column->addWidget(stack_, 1);
    reload();
}

// Reads the names from the tool buttons found in the bar, so it reports what showState put there.
// The button named call-back is left out because it is not one of those actions.
QStringList CallDetailPage::actionNames() const {
    QStringList names;
    for (QToolButton* button : bar_->findChildren<QToolButton*>()) {
        if (button->objectName() != u"call-back") names.append(button->objectName());
    }
    return names;
}

// Gathers what the comments need to know of a call: its owner, id, title and its path in the app.
// A call with id 42 has the path /calls/42.
comments::CommentTarget callCommentTarget(const CallItem& item) {
    return comments::CommentTarget::call(item.publisher.userId.value_or(QString()), item.id,
                                         QStringLiteral("/calls/") + item.id, item.title);
}

void CallDetailPage::openComments() { spawnReported(runComments(), QStringLiteral("call-detail-comments")); }

// Tests both conditions again although the button is built just when openComments exists, since
// openComments() is public. Nothing touches the page after the wait, so no QPointer is needed.
QCoro::Task<void> CallDetailPage::runComments() {
    if (!call_ || !services_.openComments) co_return;
    QCoro::Task<void> showing = services_.openComments(this, callCommentTarget(*call_));
    co_await showing;
}

// These return at once, which suits button signals that cannot await. A caller that needs the
// outcome listens for settled; the name passed along labels the run for spawnReported.
void CallDetailPage::reload() { spawnReported(loadItem(), QStringLiteral("call-detail-load")); }
void CallDetailPage::toggleFavorite() { spawnReported(runFavorite(), QStringLiteral("call-detail-favorite")); }
void CallDetailPage::openOriginal() { spawnReported(runOpenOriginal(), QStringLiteral("call-detail-original")); }
void CallDetailPage::report() { spawnReported(runReport(), QStringLiteral("call-detail-report")); }
void CallDetailPage::closeCall() { spawnReported(runClose(), QStringLiteral("call-detail-close")); }
void CallDetailPage::deleteCall() { spawnReported(runDelete(), QStringLiteral("call-detail-delete")); }

// Serves the first load and every retry. The busy page shows first, then the call or the error.
// When a repeated load fails, call_ keeps the earlier item, but error_ takes precedence in
// showState.
QCoro::Task<void> CallDetailPage::loadItem() {
    QPointer<CallDetailPage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    // A copy of the shared pointer in the coroutine keeps the repository alive during the wait,
    // even if the page and its services_ are destroyed meanwhile.
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    try {
        QCoro::Task<CallItem> reading = repository->getCall(callId_);
        CallItem item = co_await reading;
        // If the page was destroyed during the wait, this points to freed memory, so the test must
        // come before any member is touched. The catch block repeats it because a failure also
        // arrives after the wait.
        if (self.isNull()) co_return;
        call_ = std::move(item);
    } catch (...) {
        if (self.isNull()) co_return;
        error_ = callFailureText(repository->normalizeError(std::current_exception()));
    }
    loading_ = false;
    showState();
    // Emitted after the flags are set and the page is redrawn, so a listener finds the final
    // state.
    Q_EMIT settled();
}

// Asks the server for the opposite of the current mark and shows what it returns; the star does
// not change in advance. After a failure call_ is as it was, so the old mark comes back. While one
// change is under way, busy_ turns further presses away.
QCoro::Task<void> CallDetailPage::runFavorite() {
    if (!call_ || busy_) co_return;
    QPointer<CallDetailPage> self(this);
    busy_ = true;
    // The body is built with the button enabled or not according to busy_, so each change of busy_
    // needs a redraw to be seen.
    showState();
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    // The id and the mark come from one copy, which stays the same if a reload replaces call_
    // during the wait. An unmarked call leads to a request for true.
    const CallItem held = *call_;
    try {
        QCoro::Task<CallItem> change = repository->setFavorite(held.id, !held.isFavorited);
        CallItem updated = co_await change;
        if (self.isNull()) co_return;
        call_ = std::move(updated);
    } catch (...) {
        if (self.isNull()) co_return;
        services_.page.snack(callFailureText(*repository, std::current_exception()));
    }
    busy_ = false;
    showState();
    Q_EMIT settled();
}

QCoro::Task<void> CallDetailPage::runOpenOriginal() {
    if (!call_) co_return;
    QPointer<CallDetailPage> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::optional<QString> address = call_->sourceUrl;
    // Only a web page: the launcher would hand file: or any custom scheme to the system.
    if (!address || text::trimmed(*address).isEmpty() || !callOpensOutsidePage(*address) || !services_.launcher) {
        // One notice covers every refusal: no address, a blank one, one that is not a web page, or
        // no launcher.
        services_.page.snack(texts.callDetailOriginalUnavailable());
        Q_EMIT settled();
        co_return;
    }
    // When nothing opens it, the launcher's notice offers the address to copy.
    QCoro::Task<bool> launching = services_.launcher->launchExternal(*address);
    // The result is dropped on purpose: whether or not something opened, the page has nothing left
    // to change.
    co_await launching;
    if (self.isNull()) co_return;
    Q_EMIT settled();
}

// Asks for a reason, then sends the report. Cancelling sends nothing, while confirming an empty
// field still reports, just without a reason.
QCoro::Task<void> CallDetailPage::runReport() {
    if (!call_) co_return;
    QPointer<CallDetailPage> self(this);
    // Copied before the question opens, so the report goes to the call the viewer was looking at
    // even if call_ is replaced while the dialog is up.
    const QString id = call_->id;
    QCoro::Task<std::optional<QString>> asking = services_.askReportReason(this);
    const std::optional<QString> answer = co_await asking;
    if (self.isNull() || !answer) co_return;
    const QString trimmed = text::trimmed(*answer);
    // An answer of spaces trims to nothing and becomes no reason, not an empty one. Text with
    // spaces around it is sent without them.
    const std::optional<QString> reason = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    try {
        QCoro::Task<void> sending = repository->reportCall(id, reason);
        co_await sending;
        if (self.isNull()) co_return;
        services_.page.snack(l10n::AppLocalizations::of().callDetailReportSubmitted());
    } catch (...) {
        if (self.isNull()) co_return;
        showApiError(std::current_exception());
    }
    Q_EMIT settled();
}

// Closes the call after a confirmation. The item the server returns replaces call_, so status and
// rights on the page come from its answer and not from an assumption made here.
QCoro::Task<void> CallDetailPage::runClose() {
    if (!call_) co_return;
    QPointer<CallDetailPage> self(this);
    const QString id = call_->id;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppConfirmation question{QStringLiteral("call-close-confirm"), texts.callMineCloseConfirmTitle(),
                                  texts.callMineCloseConfirmBody(), texts.cancel(), texts.confirm(),
                                  QStringLiteral("call-close-body"), QStringLiteral("call-close-cancel"),
                                  QStringLiteral("call-close-ok")};
    QCoro::Task<bool> asking = services_.confirm(this, question);
    const bool yes = co_await asking;
    if (self.isNull() || !yes) co_return;
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    try {
        QCoro::Task<CallItem> closing = repository->closeCall(id);
        CallItem closed = co_await closing;
        if (self.isNull()) co_return;
        call_ = std::move(closed);
        // Redraws before the notice appears. If the returned call is archived, the edit and close
        // actions are now gone from the bar.
        showState();
        services_.page.snack(l10n::AppLocalizations::of().callMineActionSaved());
    } catch (...) {
        if (self.isNull()) co_return;
        showApiError(std::current_exception());
    }
    Q_EMIT settled();
}

// Deletes the call after a confirmation and then leaves the page, since there is nothing left to
// show. On failure the page stays as it was and shows a notice.
QCoro::Task<void> CallDetailPage::runDelete() {
    if (!call_) co_return;
    QPointer<CallDetailPage> self(this);
    const QString id = call_->id;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppConfirmation question{QStringLiteral("call-delete-confirm"), texts.callMineDeleteConfirmTitle(),
                                  texts.callMineDeleteConfirmBody(), texts.cancel(), texts.confirm(),
                                  QStringLiteral("call-delete-body"), QStringLiteral("call-delete-cancel"),
                                  QStringLiteral("call-delete-ok"), true};
    QCoro::Task<bool> asking = services_.confirm(this, question);
    const bool yes = co_await asking;
    if (self.isNull() || !yes) co_return;
    const std::shared_ptr<CallRepository> repository = services_.page.repository;
    try {
        QCoro::Task<void> deleting = repository->deleteCall(id);
        co_await deleting;
        if (self.isNull()) co_return;
        // Emitted before the navigation, which may take this page down. The co_return further on
        // skips the emit at the end, so a successful delete signals once.
        Q_EMIT settled();
        // The navigator may be missing, or have no page to go back to. The call list is opened in
        // either case, so the viewer is not left on a deleted call.
        app::AppNavigator* navigator = services_.page.navigator ? services_.page.navigator() : nullptr;
        if (navigator != nullptr && navigator->canPop()) {
            navigator->pop();
        } else {
            services_.page.push(QStringLiteral("call-list"), {}, {});
        }
        co_return;
    } catch (...) {
        if (self.isNull()) co_return;
        showApiError(std::current_exception());
    }
    Q_EMIT settled();
}

// Shared by report, close and delete, which call it after checking that the page still exists. A
// failure that carries a retry time gets the rate-limit text with that number; others get the
// general text. Presence decides, so a retry time of 0 also counts.
void CallDetailPage::showApiError(const std::exception_ptr& error) {
    const social::SocialApiException failure = services_.page.repository->normalizeError(error);
    if (failure.retryAfter()) {
        services_.page.snack(l10n::AppLocalizations::of().callDetailRateLimited(QString::number(*failure.retryAfter())));
    } else {
        services_.page.snack(callFailureText(failure));
    }
}

// Redraws the bar and the visible page from the members, and has to run after any change to call_,
// loading_, error_ or busy_. The actions depend on call_ alone, so they stay in the bar while a
// loaded call is fetched again.
void CallDetailPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    bar_->clearActions();
    if (call_) {
        const CallInteraction& rights = call_->interaction;
        if (rights.canEdit) {
            // An archived call loses edit and close but can still be deleted by someone with the
            // right to edit.
            if (call_->status != CallStatus::archived) {
                bar_->addAction(QStringLiteral("call-detail-edit"), int(appearance::AppIconRole::pencil),
                                texts.callDetailEditTooltip(), [this] {
                                    // Runs at the press, later than this redraw, so it tests call_
                                    // again and reads the id of the call held at that moment.
                                    if (call_) services_.page.push(QStringLiteral("call-publish"), {}, {{QStringLiteral("callId"), call_->id}});
                                });
                bar_->addAction(QStringLiteral("call-detail-close"), int(appearance::AppIconRole::archive),
                                texts.callDetailCloseTooltip(), [this] { closeCall(); });
            }
            bar_->addAction(QStringLiteral("call-detail-delete"), int(appearance::AppIconRole::trash),
                            texts.callDetailDeleteTooltip(), [this] { deleteCall(); });
        }
        if (rights.canReport) {
            bar_->addAction(QStringLiteral("call-detail-report"), int(appearance::AppIconRole::flag),
                            texts.callDetailReportTooltip(), [this] { report(); });
        }
    }
    // Tested first: during the first load call_ is still empty, and the next branch would show the
    // error panel before any answer had come.
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_ || !call_) {
        // Also reached with a call still held, when loading it again failed. The text for a
        // missing call stands in when no error was recorded.
        errorPanel_->show(texts.callRetryTitle(), error_.value_or(texts.callDetailMissing()), texts.callRetryAction(),
                          [this] { reload(); });
        stack_->setCurrentIndex(1);
    } else {
        // Read before the old body is taken out, and set again below, so that marking a favorite
        // does not throw the reader back to the top.
        const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
        QWidget* old = scroll_->takeWidget();
        // The redraw can start from a click on a button inside the old body, as with the favorite
        // button, so that body must outlive the signal. Taking it out first matters too: setWidget
        // would delete the widget it replaces at once.
        if (old != nullptr) old->deleteLater();
        scroll_->setWidget(buildBody(*call_));
        scroll_->verticalScrollBar()->setValue(scrolled);
        stack_->setCurrentIndex(2);
    }
}

// Builds the whole scrolled content anew from the item, top to bottom. The result has no parent
// until showState hands it to the scroll area, which then owns it.
QWidget* CallDetailPage::buildBody(const CallItem& item) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("call-detail-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 32);
    column->setSpacing(16);
    QLabel* title = plainLabel(item.title, QStringLiteral("call-detail-heading"), QStringLiteral("headlineMedium"));
    column->addWidget(title);
    if (item.source != CallSource::aggregated) {
        auto* card = surfacePanel(QStringLiteral("call-detail-author"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // The fallback is chosen before the avatar is made, so its letter and the name beside it
        // come from the same text.
        const QString name = item.publisher.displayName.isEmpty() ? texts.callDetailAuthorFallback()
                                                                   : item.publisher.displayName;
        row->addWidget(new CallDetailAvatar(name), 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(6);
        QLabel* nameLabel = plainLabel(name, QStringLiteral("call-detail-author-name"), QStringLiteral("titleMedium"));
        names->addWidget(nameLabel);
        // Both are required: an organization without the verified level, or that level without an
        // organization, leaves the name alone.
        if (item.publisher.trustLevel == CallTrustLevel::verified && item.publisher.organization) {
            names->addWidget(new CallPublisherBadge(item.publisher.organization, false, services_.page.images));
        }
        row->addLayout(names, 1);
        column->addWidget(card);
    } else {
        auto* card = surfacePanel(QStringLiteral("call-detail-source"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(iconLabel(appearance::AppIconRole::globe, detailScheme().primary, 24), 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(4);
        const QString name = item.publisher.displayName.isEmpty() ? texts.callDetailPublisherFallback()
                                                                   : item.publisher.displayName;
        // Joins label and name with a middle dot: Source and Example Press become "Source ·
        // Example Press".
        lines->addWidget(plainLabel(texts.callDetailSourceLabel() + QStringLiteral(" \u00B7 ") + name,
                                    QStringLiteral("call-detail-source-line"), QStringLiteral("titleMedium")));
        if (item.fetchedAt) {
            lines->addWidget(plainLabel(texts.callDetailFetchedAt(callBoardDate(*item.fetchedAt)),
                                        QStringLiteral("call-detail-fetched"), QStringLiteral("bodySmall")));
        }
        row->addLayout(lines, 1);
        column->addWidget(card);
    }
    column->addWidget(plainLabel(item.summary, QStringLiteral("call-detail-summary"), QStringLiteral("bodyMedium")));
    if (item.content && !text::trimmed(*item.content).isEmpty()) {
        QLabel* content = plainLabel(*item.content, QStringLiteral("call-detail-content"), QStringLiteral("bodyMedium"));
        // Lets the reader select and copy the content. Selection is off by default in a QLabel.
        content->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(content);
    }
    if (item.requirement && !item.requirement->isEmpty()) column->addWidget(requirementCard(*item.requirement, item));
    // The scheme has no error container: a light wash of the error colour stands for it.
    auto* disclaimer = new CallDetailPanel(QStringLiteral("call-detail-disclaimer"),
                                           appearance::blendOver(detailScheme().error, 0.12, detailScheme().surface), std::nullopt,
                                           12, 12);
    auto* warning = new QHBoxLayout(disclaimer);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(8);
    warning->addWidget(iconLabel(appearance::AppIconRole::shield, detailScheme().error, 20), 0, Qt::AlignTop);
    // Tests for platform, while the card above tests for aggregated. A further kind of source
    // would get the author card together with the general disclaimer, so both places need a look
    // when one is added.
    QLabel* disclaimerText = plainLabel(item.source == CallSource::platform ? texts.callDetailDisclaimerPlatform()
                                                                            : texts.callDetailDisclaimer(),
                                        QStringLiteral("call-detail-disclaimer-text"));
    // A QLabel draws its text in the palette's WindowText colour. The palette is copied and
    // changed in that one role, which leaves the others as they were.
    QPalette warningPalette = disclaimerText->palette();
    warningPalette.setColor(QPalette::WindowText, detailScheme().error);
    disclaimerText->setPalette(warningPalette);
    warning->addWidget(disclaimerText, 1);
    column->addWidget(disclaimer);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto* favorite = new QPushButton(
        appearance::AppIcon::icon(item.isFavorited ? appearance::AppIconRole::star : appearance::AppIconRole::starOutline,
                                  QPalette::ButtonText),
        item.isFavorited ? texts.callDetailFavoritedAction() : texts.callDetailFavoriteAction());
    favorite->setObjectName(QStringLiteral("call-detail-favorite"));
    favorite->setProperty("appButton", QStringLiteral("outlined"));
    favorite->setEnabled(!busy_);
    connect(favorite, &QPushButton::clicked, this, &CallDetailPage::toggleFavorite);
    actions->addWidget(favorite, 1);
    // Shown for an aggregated call even when its address is missing or unusable; runOpenOriginal
    // checks the address at the press and explains.
    if (item.source == CallSource::aggregated) {
        auto* original = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::openElsewhere, QPalette::ButtonText),
                                         texts.callDetailViewOriginal());
        original->setObjectName(QStringLiteral("call-detail-original"));
        connect(original, &QPushButton::clicked, this, &CallDetailPage::openOriginal);
        actions->addWidget(original, 1);
    }
    column->addLayout(actions);
    if (item.interaction.canComment && services_.openComments) {
        auto* comments = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::forum, QPalette::ButtonText),
                                         texts.callDetailCommentsAction());
        comments->setObjectName(QStringLiteral("call-detail-comments"));
        comments->setProperty("appButton", QStringLiteral("outlined"));
        connect(comments, &QPushButton::clicked, this, &CallDetailPage::openComments);
        column->addWidget(comments);
    }
    // The resizable scroll area stretches a short body to the height of the viewport. The stretch
    // takes up the spare space, so the sections stay together at the top.
    column->addStretch(1);
    return body;
}

}  // namespace quillory::calls

#include "moc_call_detail_page.cpp"
