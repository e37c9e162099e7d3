/*
 * Runs the admin console: the page first asks the repository who the user is, then shows a busy
 * view, an error with retry, a refusal, or the two tabs. A tab is created on first showing and
 * kept, and it loads its records into a model that card delegates draw. Presses come back as a row
 * and an area name, may ask a question through a replaceable service, and end in a shared action
 * runner that lets one change through at a time and reloads the list after success. Coroutines
 * watch their widget through a QPointer, since it can be destroyed while they wait.
 */
#include "features/call_for_works/presentation/call_admin_console_page.h"

#include "features/call_for_works/presentation/call_admin_cards.h"
#include "features/call_for_works/presentation/call_page_parts.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/hit_area_list_view.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_page_app_bar.h"
#include "shell/app_navigator.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillory::calls {
namespace {

// Returned without a parent, so the caller must place it in a layout or stack that takes it over.
// The page and each tab need their own, as a widget can sit in only one place.
QWidget* busyView() {
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("call-admin-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    return busy;
}

}  // namespace

// ---- the list part of both tabs ----

CallAdminListTab::CallAdminListTab(const QString& objectName, CallAdminServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), busyView_(busyView()) {
    // Only the empty column is made here. The list and its body arrive with setUp, which a
    // subclass constructor must call before it uses list(), reload() or the loading and error
    // queries, since those go straight to the pointers.
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

// Builds the list, its frame and the panels, puts them in the column and returns the body, so the
// subclass can attach the source that fills its own model. Model and delegate must exist already,
// because the list view takes both at construction.
controls::RemoteListBody* CallAdminListTab::setUp(QAbstractItemModel* model,
                                                  controls::HitAreaDelegate* delegate,
                                                  const QString& emptyText) {
    list_ = new controls::HitAreaListView(model, delegate);
    list_->setObjectName(QStringLiteral("call-admin-list"));
    auto* framed = new QWidget;
    auto* frame = new QVBoxLayout(framed);
    frame->setContentsMargins(16, 12, 16, 0);
    frame->addWidget(list_);
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    controls::RemoteListBody::Parts parts;
    parts.content = framed;
    parts.loading = busyView_;
    parts.pullArea = list_;
    parts.contentStaysThroughReload = false;
    // Whether there is content is asked of the model each time, not stored, so it follows what the
    // last load put there.
    parts.hasContent = [model] { return model->rowCount() > 0; };
    parts.failurePanel = [this, repository](const std::exception_ptr& failure) {
        auto* panel = new CallStatePanel(QStringLiteral("call-admin-tab-error"));
        // The stored exception becomes readable text only when the panel is built, by way of the
        // repository's normaliser, the same route that error() and the action snacks take.
        panel->show(QString(), callFailureText(repository->normalizeError(failure)),
                    l10n::AppLocalizations::of().callRetryAction(), [this] { reload(); });
        return panel;
    };
    parts.emptyPanel = [emptyText] {
        auto* empty = new CallStatePanel(QStringLiteral("call-admin-tab-empty"));
        empty->show(QString(), emptyText);
        return empty;
    };
    body_ = new controls::RemoteListBody(std::move(parts));
    connect(body_, &controls::RemoteListBody::settled, this, &CallAdminListTab::settled);
    // The cast relies on the constructor having installed a QVBoxLayout. The stretch of 1 gives
    // the body the free height, leaving a widget added later, such as the add button's row, just
    // its own.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
    return body_;
}

bool CallAdminListTab::isLoading() const { return body_->isLoading(); }

std::optional<QString> CallAdminListTab::error() const {
    if (!body_->failure()) return std::nullopt;
    return callFailureText(services_.repository->normalizeError(body_->failure()));
}

void CallAdminListTab::reload() { body_->reload(); }

// Unlike reload(), which starts loading and returns, this also waits for the body to finish, so
// runAction can keep the tab busy until the new records are in.
QCoro::Task<void> CallAdminListTab::load() {
    body_->reload();
    QCoro::Task<void> loading = body_->loaded();
    co_await loading;
}

// Runs one change at a time: a call made while another is running ends silently, without calling
// the action. A failure shows its text and leaves the list as it is; a success shows doneText, if
// there is one, and reloads. Either way the busy state is lifted and settled is emitted at the
// end, unless the tab has been destroyed meanwhile.
QCoro::Task<void> CallAdminListTab::runAction(std::function<QCoro::Task<void>()> action, QString doneText) {
    if (busy_) co_return;
    QPointer<CallAdminListTab> self(this);
    busy_ = true;
    setBusyLook(true);
    // Held in the coroutine's own frame, so the repository stays alive across the waits even if
    // the tab and its services go.
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    bool done = false;
    try {
        QCoro::Task<void> acting = action();
        co_await acting;
        done = true;
    } catch (...) {
        // After a wait the tab may be gone, and then services_ and the busy flag are gone with it,
        // so this test has to come before any member is touched. The same holds after the later
        // waits.
        if (self.isNull()) co_return;
        services_.snack(callFailureText(repository->normalizeError(std::current_exception())));
    }
    if (self.isNull()) co_return;
    if (done) {
        // An empty text means no message, which is what actions without one of their own, or with
        // a more exact one, such as run-now, rely on.
        if (!doneText.isEmpty()) services_.snack(doneText);
        QCoro::Task<void> reloading = load();
        co_await reloading;
        if (self.isNull()) co_return;
    }
    // Cleared only after the reload, so the buttons stay disabled until the cards show the new
    // state and the same change can't be sent twice from an old card.
    busy_ = false;
    setBusyLook(false);
    Q_EMIT settled();
}

// ---- queue ----

CallAdminQueueTab::CallAdminQueueTab(CallAdminServices services, QWidget* parent)
    : CallAdminListTab(QStringLiteral("call-admin-queue"), std::move(services), parent) {
    items_ = new CallRecordModel<CallQueueItem>(this);
    delegate_ = new CallQueueCardDelegate(*items_);
    setUp(items_, delegate_, l10n::AppLocalizations::of().callAdminQueueEmpty())
        ->setSource<CallQueuePage>(
            [repository = services_.repository](int) { return repository->listQueue(); },
            [this](CallQueuePage page, int) {
                items_->setRecords(std::move(page.items));
                return false;
            });
    connect(list(), &controls::HitAreaListView::areaPressed, this, [this](int row, const QString& area) {
        // The row is checked against the current count, because a reload may have shortened the
        // list since the row was laid out.
        if (isBusy() || row < 0 || row >= items_->rowCount()) return;
        // A copy, not a reference: the action outlives this handler, and its reload replaces the
        // model's records.
        const CallQueueItem item = items_->at(row);
        const std::shared_ptr<CallAdminRepository> repository = services_.repository;
        // The name includes the record's id, so a press meant for another record that used to be
        // in this row matches neither branch and does nothing.
        if (area == callAdminAreaName(QStringLiteral("approve"), item.id)) {
            spawnReported(runAction(
                              [repository, id = item.id]() -> QCoro::Task<void> {
                                  QCoro::Task<CallQueueItem> approving = repository->approveQueueItem(id);
                                  co_await approving;
                              },
                              l10n::AppLocalizations::of().callAdminQueueActionSaved()),
                          QStringLiteral("call-admin-approve"));
        } else if (area == callAdminAreaName(QStringLiteral("reject"), item.id)) {
            spawnReported(reject(item), QStringLiteral("call-admin-reject"));
        }
    });
}

// The delegate is no widget and can't repaint itself, so the viewport is asked to; until then the
// buttons would keep their old look.
void CallAdminQueueTab::setBusyLook(bool busy) {
    delegate_->setBusy(busy);
    list()->viewport()->update();
}

// Takes the item by value because it must survive the wait for the dialog. The tab isn't busy
// while the question is open; runAction makes the deciding check afterwards, so an answer given
// during another action has no effect.
QCoro::Task<void> CallAdminQueueTab::reject(CallQueueItem item) {
    QPointer<CallAdminQueueTab> self(this);
    QCoro::Task<std::optional<QString>> asking = services_.askRejectNote(this);
    const std::optional<QString> answer = co_await asking;
    // No answer means the dialog was cancelled and nothing is sent. An empty answer is different:
    // it still rejects, without a note.
    if (self.isNull() || !answer) co_return;
    const QString trimmed = text::trimmed(*answer);
    // A note of only spaces is sent as none, while " too short " goes out as "too short".
    const std::optional<QString> note = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    QCoro::Task<void> acting = runAction(
        [repository, id = item.id, note]() -> QCoro::Task<void> {
            QCoro::Task<CallQueueItem> rejecting = repository->rejectQueueItem(id, note);
            co_await rejecting;
        },
        l10n::AppLocalizations::of().callAdminQueueActionSaved());
    co_await acting;
}

// ---- sources ----

CallAdminSourcesTab::CallAdminSourcesTab(CallAdminServices services, QWidget* parent)
    : CallAdminListTab(QStringLiteral("call-admin-sources"), std::move(services), parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    sources_ = new CallRecordModel<CallSourceAdmin>(this);
    delegate_ = new CallSourceCardDelegate(*sources_);
    add_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::add, QPalette::ButtonText),
                           texts.callAdminSourceAdd());
    add_->setObjectName(QStringLiteral("call-admin-source-add"));
    // Adding and editing share one path; passing no source is what makes it a creation.
    connect(add_, &QPushButton::clicked, this, [this] { spawnReported(edit(std::nullopt), QStringLiteral("call-admin-add")); });
    setUp(sources_, delegate_, texts.callAdminSourcesEmpty())
        ->setSource<CallSourcePage>(
            [repository = services_.repository](int) { return repository->listSources(); },
            [this](CallSourcePage page, int) {
                sources_->setRecords(std::move(page.items));
                return false;
            });
    // Must follow setUp, which puts the list body into the same column: the order of adding is
    // what places the button row below the list.
    static_cast<QVBoxLayout*>(layout())->addWidget(callFloatingButtonRow(add_));
    connect(list(), &controls::HitAreaListView::areaPressed, this, &CallAdminSourcesTab::pressed);
}

void CallAdminSourcesTab::setBusyLook(bool busy) {
    delegate_->setBusy(busy);
    add_->setEnabled(!busy);
    list()->viewport()->update();
}

void CallAdminSourcesTab::pressed(int row, const QString& area) {
    if (row < 0 || row >= sources_->rowCount()) return;
    const CallSourceAdmin source = sources_->at(row);
    const auto is = [&](const char* action) { return area == callAdminAreaName(QString::fromLatin1(action), source.id); };
    // Handled before the busy check because it changes only the view, so details can be opened
    // while an action runs. The relayout is needed since the card's height has changed.
    if (is("details")) {
        delegate_->toggleExpanded(source.id);
        sources_->relayout();
        return;
    }
    if (isBusy()) return;
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    if (is("switch")) {
        // The switch shows the loaded value: it flips when the reload brings the new state.
        spawnReported(runAction([repository, id = source.id, wanted = !source.enabled]() -> QCoro::Task<void> {
                          CallSourceChanges changes;
                          changes.enabled = wanted;
                          QCoro::Task<CallSourceAdmin> updating = repository->updateSource(id, changes);
                          co_await updating;
                      }),
                      QStringLiteral("call-admin-switch"));
    } else if (is("edit")) {
        spawnReported(edit(source), QStringLiteral("call-admin-edit"));
    } else if (is("run-now")) {
        // The snack function is copied into the action so that it doesn't reach through the tab,
        // which may be gone when the run ends. The message carries the created and skipped counts,
        // so no doneText is passed.
        spawnReported(runAction([repository, id = source.id, snack = services_.snack]() -> QCoro::Task<void> {
                          QCoro::Task<CallSourceRunAdmin> running = repository->runSourceNow(id);
                          const CallSourceRunAdmin run = co_await running;
                          snack(l10n::AppLocalizations::of().callAdminSourceRunNowResult(
                              QString::number(run.itemsCreated), QString::number(run.itemsSkipped)));
                      }),
                      QStringLiteral("call-admin-run-now"));
    } else if (is("runs")) {
        // Looking at the run log changes nothing, so it bypasses runAction: no busy state and no
        // reload afterwards.
        spawnReported(services_.showRuns(this, source), QStringLiteral("call-admin-runs"));
    } else if (is("delete")) {
        spawnReported(remove(source), QStringLiteral("call-admin-delete"));
    }
}

QCoro::Task<void> CallAdminSourcesTab::edit(std::optional<CallSourceAdmin> source) {
    // The add button comes here without passing through pressed, so the busy check is repeated
    // before a form is opened.
    if (isBusy()) co_return;
    QPointer<CallAdminSourcesTab> self(this);
    QCoro::Task<std::optional<CallSourceForm>> asking = services_.askSourceForm(this, source);
    const std::optional<CallSourceForm> form = co_await asking;
    if (self.isNull() || !form) co_return;
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    // The presence of an id decides the call: with one, the form's four fields go out as changes
    // to that source, and enabled is left unset; without one, a source is created from the same
    // four.
    std::optional<QString> id;
    if (source) id = source->id;
    QCoro::Task<void> acting = runAction([repository, id, result = *form]() -> QCoro::Task<void> {
        if (id) {
            CallSourceChanges changes;
            changes.name = result.name;
            changes.instructionPrompt = result.instructionPrompt;
            changes.trustLevel = result.trustLevel;
            changes.pollIntervalMinutes = result.pollIntervalMinutes;
            QCoro::Task<CallSourceAdmin> updating = repository->updateSource(*id, changes);
            co_await updating;
        } else {
            QCoro::Task<CallSourceAdmin> creating = repository->createSource(
                result.name, result.instructionPrompt, result.trustLevel, result.pollIntervalMinutes);
            co_await creating;
        }
    });
    co_await acting;
}

QCoro::Task<void> CallAdminSourcesTab::remove(CallSourceAdmin source) {
    QPointer<CallAdminSourcesTab> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppConfirmation question{QStringLiteral("call-admin-delete-confirm"),
                                  texts.callAdminSourceDeleteConfirmTitle(),
                                  texts.callAdminSourceDeleteConfirmBody(),
                                  texts.cancel(),
                                  texts.confirm(),
                                  QStringLiteral("call-admin-delete-body"),
                                  QStringLiteral("call-admin-delete-cancel"),
                                  QStringLiteral("call-admin-delete-ok"),
                                  true};
    QCoro::Task<bool> asking = services_.confirm(this, question);
    const bool yes = co_await asking;
    // Both a refusal and a page closed during the question end here, before a request is made.
    if (self.isNull() || !yes) co_return;
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    QCoro::Task<void> acting = runAction([repository, id = source.id]() -> QCoro::Task<void> {
        QCoro::Task<void> deleting = repository->deleteSource(id);
        co_await deleting;
    });
    co_await acting;
}

// ---- the page ----

CallAdminConsolePage::CallAdminConsolePage(CallAdminServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("call-admin-console-page"));
    setProperty("appRole", QStringLiteral("page"));
    // Defaults fill only the services the caller left out. This has to happen before a tab is
    // built, because each tab receives a copy of the services and calls them without checking; the
    // empty snack exists for that reason.
    if (!services_.confirm) services_.confirm = app::confirmAppAction;
    if (!services_.askRejectNote) services_.askRejectNote = askCallRejectNote;
    if (!services_.askSourceForm) services_.askSourceForm = askCallSourceForm;
    if (!services_.showRuns) {
        services_.showRuns = [repository = services_.repository](QWidget* anchor, CallSourceAdmin source) {
            return showCallRunLog(anchor, repository, std::move(source));
        };
    }
    if (!services_.snack) services_.snack = [](const QString&) {};
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new controls::SharedPageAppBar(QStringLiteral("call-admin"), texts.callAdminConsoleTitle(),
                                                     [navigator = services_.navigator] { return app::popActionOf(navigator); }));
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("call-admin-tabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    // The order matters: showTab takes index 1 as the sources tab and treats other values as the
    // queue.
    tabs_->addTab(texts.callAdminTabQueue());
    tabs_->addTab(texts.callAdminTabSources());
    tabs_->hide();
    column->addWidget(tabs_);
    stack_ = new QStackedWidget;
    // The order of adding fixes the indexes that showState uses: 0 busy, 1 error, 2 denied, 3 the
    // tab pages.
    stack_->addWidget(busyView());
    errorPanel_ = new CallStatePanel(QStringLiteral("call-admin-error"));
    stack_->addWidget(errorPanel_);
    auto* denied = new CallStatePanel(QStringLiteral("call-admin-denied"));
    denied->show(QString(), texts.callAdminAccessDenied());
    stack_->addWidget(denied);
    pages_ = new QStackedWidget;
    stack_->addWidget(pages_);
    column->addWidget(stack_, 1);
    // Connected only after the tabs are added, since adding the first one emits currentChanged.
    // Connected earlier, that signal would build the queue tab, and start its load, before access
    // is known.
    connect(tabs_, &QTabBar::currentChanged, this, &CallAdminConsolePage::showTab);
    // Comes last because load() calls showState straight away, which touches the tab bar, the
    // stack and the error panel.
    reload();
}

void CallAdminConsolePage::reload() { spawnReported(load(), QStringLiteral("call-admin-context")); }

QCoro::Task<void> CallAdminConsolePage::load() {
    QPointer<CallAdminConsolePage> self(this);
    loading_ = true;
    // The old error is cleared but the old context stays; a failed retry still hides the tabs,
    // because showState looks at the error before trusting the context.
    error_.reset();
    showState();
    const std::shared_ptr<CallAdminRepository> repository = services_.repository;
    try {
        QCoro::Task<social::ActorContext> asking = repository->fetchActorContext();
        const social::ActorContext context = co_await asking;
        if (self.isNull()) co_return;
        context_ = context;
    } catch (...) {
        if (self.isNull()) co_return;
        error_ = callFailureText(repository->normalizeError(std::current_exception()));
    }
    loading_ = false;
    showState();
    Q_EMIT settled();
}

void CallAdminConsolePage::showState() {
    // The tabs need a finished load, no error, a context and global access together. A context
    // without that access leads to the denied panel, not to the error panel.
    const bool granted = !loading_ && !error_ && context_ && context_->hasGlobalCommunityAccess;
    tabs_->setVisible(granted);
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (!error_ && context_) {
        // The first grant has to create a tab by hand, as the tab bar's index hasn't changed and
        // no signal will come. Later grants find the queue tab in place and keep it.
        if (granted && queue_ == nullptr) showTab(tabs_->currentIndex());
        stack_->setCurrentIndex(granted ? 3 : 2);
    } else {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        errorPanel_->show(QString(), error_.value_or(texts.callAdminLoadFailed()), texts.callRetryAction(),
                          [this] { reload(); });
        stack_->setCurrentIndex(1);
    }
}

void CallAdminConsolePage::showTab(int index) {
    // Each tab loads its list when it is first shown.
    if (index == 1) {
        // An existing tab is only brought to the front, so going back and forth keeps its records,
        // expanded cards and running action, and doesn't load again.
        if (sources_ == nullptr) {
            sources_ = new CallAdminSourcesTab(services_);
            pages_->addWidget(sources_);
        }
        pages_->setCurrentWidget(sources_);
        return;
    }
    if (queue_ == nullptr) {
        queue_ = new CallAdminQueueTab(services_);
        pages_->addWidget(queue_);
    }
    pages_->setCurrentWidget(queue_);
}

}  // namespace quillory::calls

#include "moc_call_admin_console_page.cpp"
