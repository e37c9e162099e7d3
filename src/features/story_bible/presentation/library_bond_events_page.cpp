/*
 * Lists the events of one lane and runs the add, edit and delete flows on them. The user's actions
 * start coroutines that wait for an editor, a dialog or the store and then call reload(), which
 * reads the graph anew; the list is not patched in place. The page may close during a wait, so the
 * coroutines hold a QPointer to it and check that before touching members again. Rows keep their
 * meaning just until the next reload, so waiting work carries an event's id or a copy of its node.
 * Mouse input passes through a filter on the list's viewport, where a held press and a click are
 * told apart.
 */
#include "features/story_bible/presentation/library_bond_events_page.h"

#include "core/uncaught_failure.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/presentation/library_bond_event_list.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_confirm_dialog.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

constexpr int kBondEventsPagePadding = 16;
constexpr int kBondEventsBarHeight = 56;

}  // namespace

LibraryBondEventsPage::LibraryBondEventsPage(LibraryBondEventsPageInputs inputs, QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      chinese_(library::LibraryTextContext::current().languageCode == u"zh") {
    setObjectName(QStringLiteral("library-bond-events-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("library-bond-events-bar"));
    bar->setFixedHeight(kBondEventsBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 8, 0);
    barRow->setSpacing(8);
    if (inputs_.onBack) {
        auto* back = new controls::SharedAppBarBackButton(inputs_.onBack, std::nullopt, 0, bar);
        back->setObjectName(QStringLiteral("library-bond-events-back"));
        barRow->addWidget(back, 0, Qt::AlignVCenter);
    } else {
        barRow->addSpacing(12);
    }
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("library-bond-events-title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setProperty("appText", QStringLiteral("titleMedium"));
    // Ignored lets a long lane title be cut off in the bar instead of widening the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barRow->addWidget(title_, 1, Qt::AlignVCenter);
    add_ = new QToolButton(bar);
    add_->setObjectName(QStringLiteral("library-bond-events-add"));
    add_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add));
    add_->setIconSize(QSize(24, 24));
    add_->setAutoRaise(true);
    add_->setToolTip(builtIn("Add event", "添加新事件"));
    connect(add_, &QToolButton::clicked, this, [this] { addEvent(); });
    barRow->addWidget(add_, 0, Qt::AlignVCenter);
    column->addWidget(bar);

    body_ = new QStackedWidget(this);
    auto* bodyHolder = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(bodyHolder);
    bodyLayout->setContentsMargins(kBondEventsPagePadding, 0, kBondEventsPagePadding, 0);
    bodyLayout->addWidget(body_);
    column->addWidget(bodyHolder, 1);

    progress_ = new QWidget(body_);
    auto* progressLayout = new QVBoxLayout(progress_);
    progressLayout->addWidget(new controls::AppBusyIndicator(32, progress_), 0, Qt::AlignCenter);
    body_->addWidget(progress_);

    empty_ = new QLabel(builtIn("No events yet. Tap + to add one.", "暂无关系事件，点击右上角 + 添加"), body_);
    empty_->setObjectName(QStringLiteral("library-bond-events-empty"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    body_->addWidget(empty_);

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("library-bond-events-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->viewport()->setAutoFillBackground(false);
    list_->viewport()->installEventFilter(this);
    model_ = new LibraryBondEventListModel(list_);
    card_ = new BondEventCard(list_);
    list_->setModel(model_);
    list_->setItemDelegate(card_);
    body_->addWidget(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Letting go after a held press still counts as a click on the row; without this the
        // editor would open on top of the action menu.
        if (pressConsumed_) return;
        editEvent(index.row());
    });

    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMilliseconds);
    connect(longPress_, &QTimer::timeout, this, [this] {
        // Looked up when the timer fires, from the place of the press. Over blank space there is
        // no row, and pressConsumed_ stays false.
        const QModelIndex index = list_->indexAt(pressPosition_);
        if (!index.isValid()) return;
        pressConsumed_ = true;
        showEventActions(index.row(), list_->viewport()->mapToGlobal(pressPosition_));
    });

    // Shows the default title until loadBundle() has found the lane's own. reload() comes last
    // because it uses the widgets built above.
    title_->setText(titleText());
    reload();
}

QString LibraryBondEventsPage::builtIn(const char* english, const char* chinese) const {
    return chinese_ ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

QString LibraryBondEventsPage::titleText() const {
    return laneTitle_.isEmpty() ? builtIn("Relationship events", "关系事件") : laneTitle_;
}

// The menu deletes itself on closing and actions_ is a QPointer, so this becomes null without any
// reset here.
QMenu* LibraryBondEventsPage::eventActions() const { return actions_.data(); }

bool LibraryBondEventsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // Card heights depend on the width through line wrapping, so the new width goes in first
        // and the layout is then redone to ask for the sizes again.
        card_->setRowWidth(std::max(1, list_->viewport()->width()));
        list_->doItemsLayout();
        break;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // Reset on a press of any button, so a held press blocks just the click that ends it.
        pressConsumed_ = false;
        if (press->button() == Qt::LeftButton) {
            pressPosition_ = press->position().toPoint();
            longPress_->start();
        }
        break;
    }
    case QEvent::MouseMove:
        // A slight tremble of the hand is allowed: a move by 5 and 3 adds up to 8 and keeps the
        // timer running, while 5 and 4 make 9 and stop it.
        if ((static_cast<QMouseEvent*>(event)->position().toPoint() - pressPosition_).manhattanLength() > 8) {
            longPress_->stop();
        }
        break;
    case QEvent::MouseButtonRelease:
        longPress_->stop();
        break;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex index = list_->indexAt(menu->pos());
        if (index.isValid()) showEventActions(index.row(), menu->globalPos());
        // Taken as handled over blank space too, so the event does not go on to the list.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// May be called while an earlier read is still running; the generation count in loadBundle()
// settles which result is used.
void LibraryBondEventsPage::reload() {
    loading_ = true;
    body_->setCurrentWidget(progress_);
    spawnReported(loadBundle(), QStringLiteral("library-bond-events"));
}

QCoro::Task<void> LibraryBondEventsPage::loadBundle() {
    const QPointer<LibraryBondEventsPage> self(this);
    // Counted up before the wait. Two overlapping first reloads hold 1 and 2; the one with 1 finds
    // loadGeneration_ at 2 when it resumes and leaves, whichever read ends first, so loading_ and
    // loaded() follow the newest one.
    const int generation = ++loadGeneration_;
    std::optional<story::StoryGraphBundle> bundle;
    try {
        if (!inputs_.repository) throw std::runtime_error("no story repository");
        QCoro::Task<story::StoryGraphBundle> reading = inputs_.repository->graphs().getGraphBundle(inputs_.graphId);
        bundle = co_await reading;
    } catch (const std::exception&) {
        // A graph that cannot be read lists no events.
    }
    // The null check has to come first, since loadGeneration_ is itself a member of the page.
    if (self.isNull() || generation != loadGeneration_) co_return;
    std::vector<database::StoryGraphNode> events;
    if (bundle) {
        for (const database::StoryGraphNode& node : bundle->nodes) {
            // The lane is a node of the same graph, and its label becomes the page title. If it is
            // not found, or the read failed, the last title stays.
            if (node.id == inputs_.laneId) {
                laneTitle_ = node.label;
                title_->setText(titleText());
                break;
            }
        }
        events = bondLaneEvents(bundle->nodes, inputs_.laneId);
    }
    // After a failed read events is empty, so the old rows are cleared and the empty text shows.
    model_->setEvents(std::move(events));
    loading_ = false;
    body_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : list_);
    Q_EMIT loaded();
}

void LibraryBondEventsPage::reportFailure(const std::exception& error) {
    // Without a showError callback the failure stays silent and the calling flow goes on.
    if (!inputs_.showError) return;
    inputs_.showError(
        l10n::textOf(QStringLiteral("bondMvp.saveFailed"), {{QStringLiteral("error"), l10n::ErrorText(error).text()}}));
}

void LibraryBondEventsPage::editEvent(int row) {
    const database::StoryGraphNode* node = model_->eventAt(row);
    if (node == nullptr) return;
    // The id goes into the coroutine by value, because node points into the model and a reload
    // replaces its rows.
    spawnReported(runEdit(node->id), QStringLiteral("library-bond-events"));
}

QCoro::Task<void> LibraryBondEventsPage::runEdit(QString eventId) {
    const QPointer<LibraryBondEventsPage> self(this);
    if (inputs_.openEventEdit) {
        QCoro::Task<bool> editing = inputs_.openEventEdit(eventId);
        co_await editing;
    }
    // The editor's answer is not used: the list is read again after an edit that was not saved
    // too, and also when no editor is set.
    if (!self.isNull()) reload();
}

void LibraryBondEventsPage::showEventActions(int row, const QPoint& globalPosition) {
    const database::StoryGraphNode* node = model_->eventAt(row);
    if (node == nullptr) return;
    // Closing the former menu also deletes it, through WA_DeleteOnClose, so menus do not pile up
    // under the page.
    if (!actions_.isNull()) actions_->close();
    actions_ = new QMenu(this);
    actions_->setObjectName(QStringLiteral("library-bond-event-actions"));
    actions_->setAttribute(Qt::WA_DeleteOnClose);
    // A copy, since node dangles once a reload has replaced the model's rows.
    const QString eventId = node->id;
    QAction* edit = actions_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::pencil),
                                        builtIn("Edit event", "编辑事件"));
    edit->setData(QStringLiteral("edit"));
    QAction* remove = actions_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::trash),
                                          builtIn("Delete event", "删除事件"));
    remove->setData(QStringLiteral("delete"));
    connect(actions_, &QMenu::triggered, this, [this, eventId](QAction* chosen) {
        // The list may have reloaded while the menu was open: act on the same event.
        for (int each = 0; each < model_->rowCount(); ++each) {
            if (model_->eventAt(each)->id != eventId) continue;
            if (chosen->data() == QStringLiteral("edit")) editEvent(each);
            if (chosen->data() == QStringLiteral("delete")) deleteEvent(each);
            return;
        }
    });
    actions_->popup(globalPosition);
}

void LibraryBondEventsPage::deleteEvent(int row) {
    const database::StoryGraphNode* node = model_->eventAt(row);
    if (node == nullptr) return;
    spawnReported(runDelete(*node), QStringLiteral("library-bond-events"));
}

// node is a copy held by the coroutine: the dialog needs its label and the deletion its id, and
// the list may reload while the question is open.
QCoro::Task<void> LibraryBondEventsPage::runDelete(database::StoryGraphNode node) {
    const QPointer<LibraryBondEventsPage> self(this);
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("library-bond-event-delete-dialog");
    question.title = builtIn("Delete event", "删除事件");
    question.body = chinese_ ? QStringLiteral("将删除「") + node.label + QStringLiteral("」，且无法恢复。")
                             : QStringLiteral("This removes “") + node.label + QStringLiteral("” and cannot be undone.");
    question.cancelText = builtIn("Cancel", "取消");
    question.confirmText = builtIn("Delete", "删除");
    question.bodyName = QStringLiteral("library-bond-event-delete-body");
    question.cancelName = QStringLiteral("library-bond-event-delete-cancel");
    question.confirmName = QStringLiteral("library-bond-event-delete-confirm");
    question.destructive = true;
    QCoro::Task<bool> asking = app::confirmAppAction(this, std::move(question));
    const bool confirmed = co_await asking;
    if (!confirmed || self.isNull()) co_return;
    // An owning copy keeps the repository alive until the deletion is done, even if the page and
    // its inputs_ go during the wait.
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    try {
        QCoro::Task<void> removing = repository->graphs().deleteGraphNode(node.id);
        co_await removing;
    } catch (const std::exception& error) {
        // A failed deletion is reported and still leads to the reload below, which shows what the
        // store really holds.
        if (!self.isNull()) reportFailure(error);
    }
    if (!self.isNull()) reload();
}

void LibraryBondEventsPage::addEvent() { spawnReported(runAdd(), QStringLiteral("library-bond-events")); }

// Stores the event first, then opens the editor on its id, and takes the event out again unless
// the editor answers true. The node is therefore already in the store while its first edit is
// open.
QCoro::Task<void> LibraryBondEventsPage::runAdd() {
    const QPointer<LibraryBondEventsPage> self(this);
    const std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    if (!repository) co_return;
    std::optional<database::StoryGraphNode> added;
    try {
        QCoro::Task<database::StoryGraphNode> adding =
            repository->bonds().addBondEventNode(inputs_.laneId, inputs_.graphId, inputs_.workId);
        added = co_await adding;
    } catch (const std::exception& error) {
        if (!self.isNull()) {
            reportFailure(error);
            reload();
        }
        // added is unset on this path, so there is nothing to edit or to remove.
        co_return;
    }
    // Stays false also when no editor is set or the page closed while the event was being added;
    // the removal below then runs through the local repository copy and not through inputs_.
    bool saved = false;
    if (!self.isNull() && inputs_.openEventEdit) {
        QCoro::Task<bool> editing = inputs_.openEventEdit(added->id);
        saved = co_await editing;
    }
    // A new event lives only once its first edit is saved, also when the page went first.
    if (!saved) {
        try {
            QCoro::Task<void> removing = repository->graphs().deleteGraphNode(added->id);
            co_await removing;
        } catch (const std::exception& error) {
            if (!self.isNull()) reportFailure(error);
        }
    }
    if (!self.isNull()) reload();
}

}  // namespace quillory::story_bible

#include "moc_library_bond_events_page.cpp"
