/*
 * Lays out a work's workspace as stacked layers around the editor and carries out what its
 * outline, right rail and side panel ask for. New inputs, drags, toggles and panel changes alter
 * the frame's state and end in relayout, which computes one geometry and has refreshLayers set
 * visibility and stacking. Opening a panel, a chapter or the work settings first awaits
 * flushCurrentWork and goes on only if the save held for the work and chapter still shown. The
 * frame can be destroyed during a wait, so its coroutines keep a QPointer to it and check that
 * before touching members again.
 */
#include "features/desktop/presentation/desktop_work_workspace_frame.h"

#include "features/desktop/presentation/desktop_cover_panel_completion.h"

#include "core/query_component.h"
#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/uncaught_failure.h"
#include "features/desktop/application/desktop_last_chapter.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/presentation/desktop_frame_handles.h"
#include "features/desktop/presentation/desktop_work_empty_landing.h"
#include "features/desktop/presentation/desktop_work_graph_panel.h"
#include "features/desktop/presentation/desktop_work_info_panels.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/desktop/presentation/desktop_work_settings_panel.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/chapter_page/presentation/desktop_editor_save_barrier.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::desktop {

// The frame's own layout store, made once the preference store is open.
struct DesktopFrameLayoutSlot {
    // Read by the first workFrameLayoutStore call on this slot; setInputs may replace it until
    // then.
    DesktopWritingModeController::PreferenceSource source;
    // Stays null when there is no source, when the source yields no preference store, or when
    // opening threw.
    std::shared_ptr<DesktopWorkspaceStore> store;
    // Null until first asked for.
    std::shared_ptr<SharedCompletion> ready;
};

namespace {

const QString kWorkFrameFailureTag = QStringLiteral("desktop-workspace-frame");
const QString kWorkFrameMoreKey = QStringLiteral("desktop-rail-more");
constexpr double kWorkFrameOutlineMin = 180;
constexpr double kWorkFrameOutlineMax = 400;
constexpr double kWorkFrameOutlineDefault = 260;
constexpr double kWorkFrameInspectorMin = 360;
constexpr double kWorkFrameInspectorMax = 480;

// A failed lookup of the preference store leaves the frame without a store:
// layouts are then neither read nor written.
QCoro::Task<std::shared_ptr<DesktopWorkspaceStore>> workFrameLayoutStore(std::shared_ptr<DesktopFrameLayoutSlot> slot) {
    // The first caller opens the store and later callers share the outcome. A failed or empty
    // opening is kept as well: ready is then finished with store still null, and later calls
    // return null without trying again.
    if (!slot->ready) {
        const std::shared_ptr<SharedCompletion> ready = std::make_shared<SharedCompletion>();
        // Set before the first wait. A call arriving while the source is still opening finds
        // ready, waits on it and gets the same store instead of making a second one.
        slot->ready = ready;
        try {
            if (slot->source) {
                QCoro::Task<std::shared_ptr<platform::PreferenceStore>> opening = slot->source();
                std::shared_ptr<platform::PreferenceStore> preferences = co_await opening;
                if (preferences) slot->store = std::make_shared<DesktopWorkspaceStore>(std::move(preferences));
            }
        } catch (...) {
            slot->store.reset();
        }
        // Reached after success and after a caught failure alike. Without it, callers waiting in
        // the branch below would stay suspended.
        ready->finish();
    } else if (!slot->ready->isDone()) {
        const std::shared_ptr<SharedCompletion> ready = slot->ready;
        co_await ready->wait();
    }
    // A copy: GCC 12 moves from a member named in co_return.
    std::shared_ptr<DesktopWorkspaceStore> store = slot->store;
    co_return store;
}

// Takes the slot, the id and the layout by value and no frame, so a write under way can finish
// after the frame is destroyed, with the values that held when persistLayout ran.
QCoro::Task<void> writeWorkFrameLayout(std::shared_ptr<DesktopFrameLayoutSlot> slot, QString workId,
                                       DesktopWorkLayoutPreferences layout) {
    try {
        QCoro::Task<std::shared_ptr<DesktopWorkspaceStore>> opening = workFrameLayoutStore(slot);
        const std::shared_ptr<DesktopWorkspaceStore> store = co_await opening;
        if (!store) co_return;
        QCoro::Task<void> writing = store->writeLayout(workId, layout);
        co_await writing;
    } catch (...) {
        // A layout that cannot be kept costs nothing but the next start's widths.
    }
}

// The light veil over the editor behind an open panel; a press closes the panel.
class DesktopWorkFrameScrim final : public QWidget {
public:
    DesktopWorkFrameScrim(std::function<void()> onPressed, QWidget* parent)
        : QWidget(parent), onPressed_(std::move(onPressed)) {
        setObjectName(QStringLiteral("desktop-work-panel-scrim"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor veil = palette().color(QPalette::Shadow);
        if (!veil.isValid()) veil = Qt::black;
        veil.setAlphaF(0.045f);
        painter.fillRect(rect(), veil);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // An ignored press would travel on to the parent widgets; accepted, it does nothing but
        // close the panel.
        event->accept();
        if (onPressed_) onPressed_();
    }

private:
    std::function<void()> onPressed_;
};

}  // namespace

// Work "w1" gives "desktop-workspace-frame-w1". setInputs applies it again when the work changes,
// so the object name follows the work on show.
QString DesktopWorkWorkspaceFrame::frameKey(const QString& workId) {
    return QStringLiteral("desktop-workspace-frame-") + workId;
}

// The order matters: the slot needs its source before loadLayout can open the store, and all
// layers must exist before refreshLayers touches them. A QCoro task starts running when it is
// called, so loadLayout already runs here up to its first real wait.
DesktopWorkWorkspaceFrame::DesktopWorkWorkspaceFrame(DesktopWorkWorkspaceFrameInputs inputs, QWidget* editor,
                                                     QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), layoutStore_(std::make_shared<DesktopFrameLayoutSlot>()),
      editor_(editor) {
    setObjectName(frameKey(inputs_.workId));
    layoutStore_->source = inputs_.preferences;
    graphLookup_ = std::make_shared<DesktopWorkGraphLookup>(inputs_.repository, inputs_.workId);
    buildLayers();
    watchWritingModes(inputs_.writingModes);
    refreshLayers();
    if (!inputs_.workId.isEmpty()) spawnReported(loadLayout(inputs_.workId), kWorkFrameFailureTag);
    if (inputs_.opensLastChapter) scheduleOpenLastChapter();
}

DesktopWorkWorkspaceFrame::~DesktopWorkWorkspaceFrame() {
    if (watchedModes_) disconnect(modesConnection_);
    // The caller of a hosted panel learns that it is gone, after the frame is.
    if (const std::shared_ptr<DesktopCoverPanelCompletion> pending = std::exchange(coverCompletion_, nullptr)) {
        // Queued on the application object because the frame can no longer receive anything. The
        // lambda shares ownership of the completion, which keeps it alive until the event loop
        // delivers the empty result.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [pending] { pending->complete(std::nullopt); }, Qt::QueuedConnection);
    }
}

DesktopPanelShell* DesktopWorkWorkspaceFrame::coverPanelShell() const { return coverShell_.data(); }

QMenu* DesktopWorkWorkspaceFrame::openCoverMenu() const { return coverMenu_.data(); }

// The message callback is optional; without it the text is dropped.
void DesktopWorkWorkspaceFrame::tell(const QString& text) const {
    if (inputs_.showMessage) inputs_.showMessage(text);
}

// A snapshot of the present state. The tree does not see later changes by itself, so whoever
// changes outlineOpen_, treeRevision_ or inputs_ has to follow with
// tree_->setInputs(treeInputs()).
desktop::DesktopChapterTreeInputs DesktopWorkWorkspaceFrame::treeInputs() {
    desktop::DesktopChapterTreeInputs tree;
    tree.repository = inputs_.repository;
    tree.workId = inputs_.workId;
    tree.activeChapterId = inputs_.chapterId;
    tree.onOpenChapter = [this](const QString& chapterId) {
        spawnReported(openChapter(chapterId), kWorkFrameFailureTag);
    };
    tree.onOpenWorkSettings = [this] { spawnReported(openWorkSettings(), kWorkFrameFailureTag); };
    tree.workRevision = treeRevision_;
    tree.collapsed = !outlineOpen_;
    tree.clipboard = inputs_.clipboard;
    tree.showMessage = inputs_.showMessage;
    return tree;
}

// The layers are siblings under stack_, so each can be placed from geometry_ and raised on its
// own. They get no position here; that is left to relayout. Callbacks reach other layers through
// members, which is fine as long as they run after this method has finished.
void DesktopWorkWorkspaceFrame::buildLayers() {
    stack_ = new QWidget(this);
    stack_->setObjectName(QStringLiteral("desktop-centered-workspace"));
    // Lets eventFilter see key presses that the focused widget and its parents up to the stack did
    // not accept, which is how Escape closes a panel.
    stack_->installEventFilter(this);

    editorCanvas_ = new QWidget(stack_);
    editorCanvas_->setObjectName(QStringLiteral("desktop-centered-editor-canvas"));
    auto* canvasLayout = new QVBoxLayout(editorCanvas_);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    if (editor_) canvasLayout->addWidget(editor_);

    landing_ = new desktop::DesktopWorkEmptyLanding(stack_);

    tree_ = new DesktopChapterTree(treeInputs(), stack_);

    // A drag lays out at each delta but writes the layout once, at its end. The double tap is no
    // drag, so it has to store the default width itself.
    outlineStrip_ = new DesktopColumnResizeStrip(
        {.onDelta = [this](double delta) { dragOutline(delta); },
         .onEnd = [this] { persistLayout(); },
         .onDoubleTap =
             [this] {
                 outlineWidth_ = kWorkFrameOutlineDefault;
                 relayout();
                 persistLayout();
             }},
        false, stack_);
    outlineStrip_->setObjectName(QStringLiteral("desktop-outline-resize"));

    desktop::DesktopWorkRightRailInputs railInputs;
    railInputs.moreKey = kWorkFrameMoreKey;
    railInputs.hasChapter = !inputs_.chapterId.isEmpty();
    railInputs.onPressed = [this](DesktopRailEntry entry) { handleRailPressed(entry); };
    // handleRailPressed receives just the entry, so the press point is noted here for the cover
    // menu and for the anchor of the more actions.
    railInputs.onPointerDown = [this](DesktopRailCommand command, QPoint at) {
        if (command == DesktopRailCommand::cover) coverPointer_ = at;
        if (command == DesktopRailCommand::more) morePointer_ = at;
    };
    rail_ = new DesktopWorkRightRail(std::move(railInputs), stack_);

    outlineHandle_ = new DesktopRailHandle(desktop::DesktopRailSide::left, outlineOpen_,
                                           [this] {
                                               // Being collapsed is part of the tree's inputs, so
                                               // the tree must be given them again besides the new
                                               // layout. The rail handle below needs no such step,
                                               // because refreshLayers hides the rail from
                                               // railOpen_ alone.
                                               outlineOpen_ = !outlineOpen_;
                                               tree_->setInputs(treeInputs());
                                               relayout();
                                               persistLayout();
                                           },
                                           stack_);
    outlineHandle_->setObjectName(QStringLiteral("desktop-outline-handle"));
    railHandle_ = new DesktopRailHandle(desktop::DesktopRailSide::right, railOpen_,
                                        [this] {
                                            railOpen_ = !railOpen_;
                                            relayout();
                                            persistLayout();
                                        },
                                        stack_);
    railHandle_->setObjectName(QStringLiteral("desktop-rail-handle"));

    editorLeftHandle_ = new DesktopEditorResizeHandle([this](double delta) { dragEditor(true, delta); },
                                                      [this] { persistLayout(); }, stack_);
    editorLeftHandle_->setObjectName(QStringLiteral("desktop-editor-resize-left"));
    editorRightHandle_ = new DesktopEditorResizeHandle([this](double delta) { dragEditor(false, delta); },
                                                       [this] { persistLayout(); }, stack_);
    editorRightHandle_->setObjectName(QStringLiteral("desktop-editor-resize-right"));

    scrim_ = new DesktopWorkFrameScrim([this] { closePanel(); }, stack_);

    // Holds both the resize strip and the panel's content, so that showing, hiding or raising the
    // column takes them along. Its children are placed in the column's own coordinates, see
    // relayout.
    panelColumn_ = new QWidget(stack_);
    panelColumn_->setObjectName(QStringLiteral("desktop-work-panel-column"));
    inspectorStrip_ = new DesktopColumnResizeStrip(
        {.onDelta = [this](double delta) { dragInspector(delta); }, .onEnd = [this] { persistLayout(); }}, true,
        panelColumn_);
    inspectorStrip_->setObjectName(QStringLiteral("desktop-inspector-resize"));
}

void DesktopWorkWorkspaceFrame::watchWritingModes(DesktopWritingModeController* modes) {
    // setInputs calls this each time, mostly with the controller already watched; returning here
    // keeps its signals from being connected again.
    if (watchedModes_ == modes) return;
    if (watchedModes_) disconnect(modesConnection_);
    watchedModes_ = modes;
    if (modes == nullptr) return;
    // The panel is dropped before the layers are refreshed. The refresh is still needed on its
    // own, since a mode change that closes no panel does not go through rebuildPanel and would
    // leave the layers as they were.
    modesConnection_ = connect(modes, &DesktopWritingModeController::changed, this, [this] {
        handleWritingModeChanged();
        refreshLayers();
    });
    connect(modes, &DesktopWritingModeController::chapterToolsChanged, this, [this] {
        // The bookmarks panel shows what the open chapter lends.
        if (activePanel_ == DesktopWorkPanel::generalSettings) rebuildPanel();
    });
}

// Entering immersion closes an open panel for good instead of hiding it, so leaving immersion does
// not bring it back. The remembered focus owner is forgotten, not focused.
void DesktopWorkWorkspaceFrame::handleWritingModeChanged() {
    if (!watchedModes_ || !watchedModes_->immersive() || !activePanel_) return;
    activePanel_.reset();
    panelReturnFocus_.reset();
    rebuildPanel();
}

void DesktopWorkWorkspaceFrame::setInputs(DesktopWorkWorkspaceFrameInputs next) {
    // The old inputs are kept whole for the comparisons below, while the helpers called from here
    // on already read the new ones.
    DesktopWorkWorkspaceFrameInputs previous = std::exchange(inputs_, std::move(next));
    // Must come before loadLayout below, which may be the call that opens the store from this
    // source.
    layoutStore_->source = inputs_.preferences;
    watchWritingModes(inputs_.writingModes);
    const bool workChanged = previous.workId != inputs_.workId || previous.repository != inputs_.repository;
    // Panels built from now on share this lookup; keeping the old one would show them the former
    // work or repository.
    if (workChanged) graphLookup_ = std::make_shared<DesktopWorkGraphLookup>(inputs_.repository, inputs_.workId);
    if (previous.workId != inputs_.workId) {
        setObjectName(frameKey(inputs_.workId));
        // With an empty id nothing is read and the present widths stay.
        if (!inputs_.workId.isEmpty()) spawnReported(loadLayout(inputs_.workId), kWorkFrameFailureTag);
    }
    tree_->setInputs(treeInputs());
    rail_->setHasChapter(!inputs_.chapterId.isEmpty());
    const bool routeUnchanged = previous.workId == inputs_.workId && previous.chapterId == inputs_.chapterId &&
                                previous.opensLastChapter == inputs_.opensLastChapter;
    // A different work, chapter or landing flag closes the side panel: going from chapter "c1" to
    // "c2" does, new settings or callbacks alone do not. The focus owner is dropped too, as it
    // belonged to the former route.
    if (!routeUnchanged) {
        if (activePanel_) {
            activePanel_.reset();
            rebuildPanel();
        }
        panelReturnFocus_.reset();
        if (inputs_.opensLastChapter) scheduleOpenLastChapter();
    }
    relayout();
}

// The stored form speaks of collapsed columns and the frame of open ones, so both flags are
// inverted here and turned back in loadLayout: outlineOpen_ false is stored as outlineCollapsed
// true.
DesktopWorkLayoutPreferences DesktopWorkWorkspaceFrame::layoutNow() const {
    return {.outlineWidth = outlineWidth_,
            .outlineCollapsed = !outlineOpen_,
            .inspectorWidth = inspectorWidth_,
            .rightRailCollapsed = !railOpen_,
            .editorWidth = editorWidth_};
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::loadLayout(QString workId) {
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // Marks this load as the latest layout change. If it takes ticket 1 and a drag raises
    // layoutRequest_ to 2 before the read is done, the tickets differ and the loaded widths are
    // discarded. A second load outdates the first in the same way.
    const quint64 ticket = ++layoutRequest_;
    // Held locally, because the frame and its member may be gone while the store is opening.
    const std::shared_ptr<DesktopFrameLayoutSlot> slot = layoutStore_;
    QCoro::Task<std::shared_ptr<DesktopWorkspaceStore>> opening = workFrameLayoutStore(slot);
    const std::shared_ptr<DesktopWorkspaceStore> store = co_await opening;
    if (!self || !store) co_return;
    QCoro::Task<DesktopWorkLayoutPreferences> reading = store->readLayout(workId);
    const DesktopWorkLayoutPreferences layout = co_await reading;
    // A drag, toggle or save issued meanwhile wins over the stored layout.
    if (!self || inputs_.workId != workId || layoutRequest_ != ticket) co_return;
    outlineWidth_ = layout.outlineWidth;
    outlineOpen_ = !layout.outlineCollapsed;
    inspectorWidth_ = layout.inspectorWidth;
    railOpen_ = !layout.rightRailCollapsed;
    editorWidth_ = layout.editorWidth;
    tree_->setInputs(treeInputs());
    relayout();
}

// Stores the layout under the current work, so without a work id there is nothing to store it for.
// Raising layoutRequest_ outdates a load still under way, which would otherwise put older widths
// back over those being saved.
void DesktopWorkWorkspaceFrame::persistLayout() {
    if (inputs_.workId.isEmpty()) return;
    ++layoutRequest_;
    spawnReported(writeWorkFrameLayout(layoutStore_, inputs_.workId, layoutNow()), kWorkFrameFailureTag);
}

// Unlike writeWorkFrameLayout this lets failures out: a missing store or a failed write ends the
// task with an exception for spawnReported, and the confirmation appears only after a completed
// write.
QCoro::Task<void> DesktopWorkWorkspaceFrame::saveLayoutAsDefault() {
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // Taken before the first wait, so a drag made while the store opens does not change what
    // becomes the default.
    const DesktopWorkLayoutPreferences layout = layoutNow();
    QCoro::Task<std::shared_ptr<DesktopWorkspaceStore>> opening = workFrameLayoutStore(layoutStore_);
    const std::shared_ptr<DesktopWorkspaceStore> store = co_await opening;
    if (!store) {
        throw AppError(QStringLiteral("layout_store_unavailable"), QStringLiteral("the preference store did not open"));
    }
    QCoro::Task<void> writing = store->writeDefaultLayout(layout);
    co_await writing;
    // The write needs no frame and is finished by now; only the message is skipped when the frame
    // is gone.
    if (!self) co_return;
    tell(l10n::AppLocalizations::of().desktopWorkspaceLayoutSavedAsDefault());
}

// From 390 a delta of 25 gives 415, held at 400; from 190 a delta of -30 gives 160, held at 180.
// layoutRequest_ rises with each delta, so a load finishing in the middle of the drag cannot undo
// it before the drag's end saves it.
void DesktopWorkWorkspaceFrame::dragOutline(double delta) {
    ++layoutRequest_;
    outlineWidth_ = std::clamp(outlineWidth_ + delta, kWorkFrameOutlineMin, kWorkFrameOutlineMax);
    relayout();
}

// From 400 a delta of -30 gives 430; a delta of -100 would give 500 and is held at 480.
void DesktopWorkWorkspaceFrame::dragInspector(double delta) {
    ++layoutRequest_;
    // Dragging the panel's left edge to the left widens it.
    inspectorWidth_ = std::clamp(inspectorWidth_ - delta, kWorkFrameInspectorMin, kWorkFrameInspectorMax);
    relayout();
}

void DesktopWorkWorkspaceFrame::dragEditor(bool fromLeftEdge, double delta) {
    ++layoutRequest_;
    // Starts from the width last laid out, not from editorWidth_, which may differ from what the
    // frame had room for. The relayout below renews geometry_, so the next delta builds on this
    // one. The flag tells which edge was moved.
    editorWidth_ = desktop::resizeDesktopEditorWidth(fromLeftEdge, geometry_.editor.width(), delta,
                                                     geometry_.outlineColumnWidth, geometry_.railColumnWidth,
                                                     width());
    relayout();
}

void DesktopWorkWorkspaceFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// The one place that turns state into positions. Callers change the state first and then call
// this; it also renews geometry_, which dragEditor reads.
void DesktopWorkWorkspaceFrame::relayout() {
    stack_->setGeometry(rect());
    const bool wide = activePanel_ && desktop::desktopWorkPanelInfo(*activePanel_).wide;
    geometry_ = desktop::computeFrameGeometry({.width = double(width()),
                                               .height = double(height()),
                                               .outlineWidth = outlineWidth_,
                                               .outlineOpen = outlineOpen_,
                                               .railOpen = railOpen_,
                                               .editorWidth = editorWidth_,
                                               .inspectorWidth = inspectorWidth_,
                                               .widePanel = wide,
                                               .chapterOpen = !inputs_.chapterId.isEmpty()});
    editorCanvas_->setGeometry(geometry_.editor.toRect());
    landing_->setGeometry(geometry_.emptyLanding.toRect());
    tree_->setGeometry(geometry_.outlineColumn.toRect());
    outlineStrip_->setGeometry(geometry_.outlineResizeStrip.toRect());
    rail_->setGeometry(geometry_.rail.toRect());
    outlineHandle_->setGeometry(geometry_.outlineHandle.toRect());
    railHandle_->setGeometry(geometry_.railHandle.toRect());
    editorLeftHandle_->setGeometry(geometry_.editorResizeLeft.toRect());
    editorRightHandle_->setGeometry(geometry_.editorResizeRight.toRect());
    scrim_->setGeometry(geometry_.scrim.toRect());
    panelColumn_->setGeometry(geometry_.panelColumn.toRect());
    // The geometry is given in the stack's coordinates, but the strip and the content are children
    // of the column. With the column's left edge at 900, content starting at 908 is placed at 8.
    const QPoint columnOrigin = geometry_.panelColumn.topLeft().toPoint();
    inspectorStrip_->setGeometry(geometry_.inspectorResizeStrip.toRect().translated(-columnOrigin));
    if (panelContent_) panelContent_->setGeometry(geometry_.panelContent.toRect().translated(-columnOrigin));
    if (coverShell_) coverShell_->setGeometry(geometry_.coverPanel.toRect());
    // Visibility follows from the same state as the positions, so callers of relayout need not
    // refresh the layers themselves.
    refreshLayers();
}

// Immersion hides every layer but the editor canvas. The open flags are left alone, so the same
// columns return when immersion ends.
void DesktopWorkWorkspaceFrame::refreshLayers() {
    const bool immersive = watchedModes_ && watchedModes_->immersive();
    const bool chapterOpen = !inputs_.chapterId.isEmpty();
    // Shown while a last chapter is wanted and none is open, and so also when
    // openLastChapterIfPresent finds nothing to open.
    landing_->setVisible(inputs_.opensLastChapter && !chapterOpen && !immersive);
    tree_->setVisible(!immersive && outlineOpen_);
    outlineStrip_->setVisible(!immersive && outlineOpen_);
    rail_->setVisible(!immersive && railOpen_);
    rail_->setActivePanel(activePanel_);
    outlineHandle_->setVisible(!immersive);
    outlineHandle_->setOpen(outlineOpen_);
    railHandle_->setVisible(!immersive);
    railHandle_->setOpen(railOpen_);
    editorLeftHandle_->setVisible(!immersive && chapterOpen);
    editorRightHandle_->setVisible(!immersive && chapterOpen);
    const bool panelShown = !immersive && activePanel_.has_value();
    scrim_->setVisible(panelShown);
    panelColumn_->setVisible(panelShown);
    // An open side panel hides the cover panel without closing it.
    if (coverShell_) coverShell_->setVisible(!immersive && !activePanel_);
    // Bottom to top, as the layers are listed.
    const std::initializer_list<QWidget*> layers = {editorCanvas_,      landing_,           tree_,
                                                    outlineStrip_,      rail_,              outlineHandle_,
                                                    railHandle_,        editorLeftHandle_,  editorRightHandle_,
                                                    scrim_,             panelColumn_};
    // raise() puts a widget above all its siblings, so raising in turn makes the list order the
    // final stacking. A layer left out of the list would end up beneath these.
    for (QWidget* layer : layers) {
        layer->raise();
    }
    // Comes after the list to lie above the other layers. It does not compete with a side panel,
    // as it is hidden while one is open.
    if (coverShell_) coverShell_->raise();
}

// Replaces the panel's content to match activePanel_, which callers set or reset beforehand. With
// no active panel it just removes the old content.
void DesktopWorkWorkspaceFrame::rebuildPanel() {
    if (panelContent_) {
        // Focus leaves with the panel instead of passing to the next widget;
        // only a close by the author gives it back to its owner.
        if (QWidget* focused = QApplication::focusWidget();
            focused != nullptr && (focused == panelContent_ || panelContent_->isAncestorOf(focused))) {
            focused->clearFocus();
        }
        // It may be the sender of the close that got here.
        panelContent_->hide();
        // Deletion waits for the event loop because the close button's handler may still be
        // running inside this widget. Clearing the pointer next keeps relayout from placing the
        // outgoing panel.
        panelContent_->deleteLater();
        panelContent_.clear();
    }
    if (activePanel_) {
        panelContent_ = buildActivePanel(*activePanel_);
        panelContent_->setParent(panelColumn_);
    }
    // Needed without a panel too, as it hides the scrim and the column. It has to precede the
    // visibility test below, since refreshLayers is what shows the column.
    relayout();
    if (panelContent_ && panelColumn_->isVisible()) {
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        panelContent_->show();
        if (panelContent_->focusPolicy() == Qt::NoFocus) panelContent_->setFocusPolicy(Qt::StrongFocus);
        // With the focus inside the panel, an Escape it does not accept travels up through
        // panelColumn_ to stack_, where eventFilter closes the panel.
        panelContent_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* DesktopWorkWorkspaceFrame::buildActivePanel(DesktopWorkPanel panel) {
    const QString key = desktop::desktopWorkPanelKey(panel);
    const QString title = desktop::desktopWorkPanelTitle(panel);
    const std::function<void()> close = [this] { closePanel(); };
    const DesktopWorkPanelSources& sources = inputs_.panels;
    const auto inShell = [&](QWidget* content) -> QWidget* {
        return new DesktopPanelShell(key, title, close, content, panelColumn_);
    };
    const auto builtOrPlaceholder =
        [&](const std::function<QWidget*(QString, QWidget*)>& build) -> QWidget* {
        // A missing builder still gives a panel with the usual key, title and close action, filled
        // with a placeholder.
        if (!build) return inShell(new desktop::DesktopPanelPlaceholder(desktop::DesktopPanelPlaceholder::notAvailableMessage()));
        return inShell(build(inputs_.workId, nullptr));
    };
    const std::shared_ptr<story::StoryRepository> story =
        inputs_.repository ? inputs_.repository->storyRepository() : nullptr;
    switch (panel) {
    case DesktopWorkPanel::relations:
    case DesktopWorkPanel::outline:
    case DesktopWorkPanel::world:
        // Not wrapped by inShell like the others; it is handed the close action and its parent
        // directly.
        return new desktop::DesktopWorkGraphPanel(panel, graphLookup_, sources.graphPages, inputs_.workId, close,
                                                  panelColumn_);
    case DesktopWorkPanel::chapterAnalysis:
        return inShell(
            new desktop::DesktopChapterAnalysisPanel(story, inputs_.workId, inputs_.chapterId, sources.chapterDetail));
    case DesktopWorkPanel::bookAnalysis:
        return inShell(
            new desktop::DesktopBookAnalysisPanel(inputs_.repository, inputs_.workId, sources.wholeBookAnalysis));
    case DesktopWorkPanel::aiWorkbench:
        return inShell(new library::LibraryAiWorkbenchPanel(inputs_.repository, inputs_.workId, sources.aiWorkbench));
    case DesktopWorkPanel::characters:
        return builtOrPlaceholder(sources.characterLibrary);
    case DesktopWorkPanel::foreshadowing:
        return builtOrPlaceholder(sources.foreshadowingBoard);
    case DesktopWorkPanel::editorSettings:
        return inShell(new desktop::DesktopWorkSettingsPanel(
            close, watchedModes_.data(),
            [this] { spawnReported(saveLayoutAsDefault(), kWorkFrameFailureTag); }, inputs_.settings.data()));
    case DesktopWorkPanel::generalSettings: {
        // The panel may ask for its content after the controller is gone. The weak pointer then
        // yields null instead of a dangling call.
        QPointer<DesktopWritingModeController> modes = watchedModes_;
        return inShell(new desktop::DesktopGeneralSettingsPanel(
            !inputs_.chapterId.isEmpty(),
            [modes](QWidget* parent) { return modes ? modes->buildChapterInfoPanel(parent) : nullptr; }));
    }
    }
    // Reached for a value that no case above names.
    return inShell(new desktop::DesktopPanelPlaceholder(desktop::DesktopPanelPlaceholder::notAvailableMessage()));
}

// An entry is either a panel, which goes through openPanel and its save, or a command, which is
// acted on at once.
void DesktopWorkWorkspaceFrame::handleRailPressed(DesktopRailEntry entry) {
    if (const auto* panel = std::get_if<DesktopWorkPanel>(&entry)) {
        spawnReported(openPanel(*panel), kWorkFrameFailureTag);
        return;
    }
    switch (std::get<DesktopRailCommand>(entry)) {
    case DesktopRailCommand::cover:
        showCoverSourceMenu(coverPointer_);
        break;
    case DesktopRailCommand::annotations:
        openChapterTool(DesktopWritingModeController::ChapterTool::annotations);
        break;
    case DesktopRailCommand::search:
        openChapterTool(DesktopWritingModeController::ChapterTool::search);
        break;
    case DesktopRailCommand::more:
        runMoreActions();
        break;
    }
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::openPanel(DesktopWorkPanel panel) {
    // Pressing the entry of the open panel closes it, without a save. Any other panel replaces the
    // open one after the save.
    if (activePanel_ == panel) {
        closePanel();
        co_return;
    }
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool saved = co_await flushing;
    if (!saved || !self) co_return;
    if (watchedModes_) watchedModes_->onPeripheralAction();
    // Switching panels keeps what held the focus before the first one.
    if (!panelReturnFocus_) panelReturnFocus_ = QPointer<QWidget>(QApplication::focusWidget());
    activePanel_ = panel;
    rebuildPanel();
}

void DesktopWorkWorkspaceFrame::closePanel() { dismissPanel(true); }

// Returns at once when no panel is open, so callers need not check. The focus owner is copied out
// before the state is reset, because rebuildPanel must already see that no panel is active.
void DesktopWorkWorkspaceFrame::dismissPanel(bool restoreFocus) {
    if (!activePanel_) return;
    QPointer<QWidget> owner;
    // An unset optional means that no owner was recorded; a set one holding a null pointer means
    // that nothing had the focus or that the owner has since been destroyed. Neither gives the
    // focus to anyone.
    if (restoreFocus && panelReturnFocus_) owner = *panelReturnFocus_;
    panelReturnFocus_.reset();
    activePanel_.reset();
    rebuildPanel();
    if (!owner) return;
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // Runs in a later turn of the event loop, so the owner is tested again then: it may have been
    // deleted or hidden in between, as when the tab changes.
    QTimer::singleShot(0, this, [self, owner] {
        if (!self || !owner || !owner->isVisible() || owner->focusPolicy() == Qt::NoFocus) return;
        owner->setFocus(Qt::OtherFocusReason);
    });
}

bool DesktopWorkWorkspaceFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stack_ && event->type() == QEvent::KeyPress && activePanel_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Repeats from a held key are passed on, so holding Escape does not close a panel opened
        // during the hold.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            closePanel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopWorkWorkspaceFrame::hideEvent(QHideEvent* event) {
    // One focus widget per window: each work tab keeps its own.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focusWhenHidden_ = focused;
    }
    QWidget::hideEvent(event);
}

void DesktopWorkWorkspaceFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Taken out as it is read, so it serves one showing. A widget that has since been destroyed,
    // moved out of the frame or hidden does not get the focus.
    if (const QPointer<QWidget> owner = std::exchange(focusWhenHidden_, nullptr);
        owner && isAncestorOf(owner) && owner->isVisible()) {
        owner->setFocus(Qt::OtherFocusReason);
    }
}

// Work "w1" and chapter "c2" give "/library/work/w1/chapter/c2". Each id is encoded by itself
// before joining, so the fixed separators stay as they are.
QString DesktopWorkWorkspaceFrame::chapterLocation(const QString& chapterId) const {
    return QStringLiteral("/library/work/") + encodeUriComponent(inputs_.workId) + QStringLiteral("/chapter/") +
           encodeUriComponent(chapterId);
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::openChapter(QString chapterId) {
    if (chapterId == inputs_.chapterId) co_return;
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool saved = co_await flushing;
    if (!saved || !self) co_return;
    if (watchedModes_) watchedModes_->onPeripheralAction();
    if (activePanel_) {
        activePanel_.reset();
        rebuildPanel();
    }
    panelReturnFocus_.reset();
    // This only asks for the move. inputs_.chapterId still names the old chapter until new inputs
    // arrive through setInputs.
    if (inputs_.navigate) inputs_.navigate(chapterLocation(chapterId));
}

QCoro::Task<bool> DesktopWorkWorkspaceFrame::flushCurrentWork() {
    // Refused, not queued: the caller simply does nothing.
    if (flushing_) co_return false;
    // Cleared after the wait whether the save returned or threw; were it left set, panels,
    // chapters and work settings could no longer be opened.
    flushing_ = true;
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // Noted before the wait, to tell afterwards whether the frame still shows what was saved.
    const QString workId = inputs_.workId;
    const QString chapterId = inputs_.chapterId;
    bool saved = false;
    bool failed = false;
    try {
        QCoro::Task<bool> barrier =
            chapter_page::flushDesktopEditorOrRecover(this, inputs_.editorRegistry, workId, inputs_.saveRecovery);
        saved = co_await barrier;
    } catch (...) {
        failed = true;
    }
    if (!self) co_return false;
    flushing_ = false;
    // If the save began for chapter "c1" and the frame shows "c2" when it ends, the result is
    // false even though the save succeeded, so the caller's action is not carried out against the
    // wrong chapter. A failure is then not announced either.
    const bool same = inputs_.workId == workId && inputs_.chapterId == chapterId;
    if (failed) {
        if (same) {
            tell(l10n::AppLocalizations::of().desktopWorkspaceChapterNotSaved());
        }
        co_return false;
    }
    co_return saved && same;
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::openWorkSettings() {
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // Copied because setInputs may replace inputs_ during the waits; the copy also keeps the
    // callback alive while its own task runs.
    const std::function<QCoro::Task<bool>()> editWork = inputs_.onOpenWorkSettings;
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool saved = co_await flushing;
    if (!saved || !self) co_return;
    if (watchedModes_) watchedModes_->onPeripheralAction();
    // The focus is not handed back, since the work's settings are opened next.
    dismissPanel(false);
    if (!editWork) co_return;
    QCoro::Task<bool> editing = editWork();
    const bool changed = co_await editing;
    if (!self || !changed) co_return;
    // The work id is the same after the edit, so the raised revision is what tells the tree that
    // the work has changed.
    ++treeRevision_;
    tree_->setInputs(treeInputs());
}

// Unlike openPanel this awaits no save. Without a controller the panel is still closed and nothing
// else happens.
void DesktopWorkWorkspaceFrame::openChapterTool(DesktopWritingModeController::ChapterTool tool) {
    dismissPanel(false);
    if (watchedModes_) watchedModes_->openChapterTool(tool);
}

void DesktopWorkWorkspaceFrame::runMoreActions() {
    dismissPanel(false);
    if (!watchedModes_) return;
    std::optional<QRect> anchor;
    // An empty rectangle at the recorded press point serves as the anchor. Without a recorded
    // press the anchor is left unset and the controller is asked all the same.
    if (morePointer_) anchor = QRect(*morePointer_, QSize(0, 0));
    watchedModes_->requestChapterMoreActions(anchor);
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::openLastChapterIfPresent() {
    if (!inputs_.opensLastChapter) co_return;
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    const QString workId = inputs_.workId;
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    const std::shared_ptr<chapter_page::WritingSessionStore> sessions = inputs_.writingSessions;
    // Tested again after each wait. If the author opens a chapter or leaves for another work while
    // the list is loading, the late answer must not navigate away from there. The frame is checked
    // first, as the other tests read its members.
    const auto stillWanted = [&] {
        return self && inputs_.workId == workId && inputs_.opensLastChapter && inputs_.chapterId.isEmpty();
    };
    try {
        if (!repository) co_return;
        QCoro::Task<std::vector<library::NouvraChapter>> listing = repository->listChapters(workId);
        const std::vector<library::NouvraChapter> chapters = co_await listing;
        if (!stillWanted() || chapters.empty()) co_return;
        std::optional<QString> lastWritten;
        // The session store is optional. Without it, or without a session for this work,
        // lastWritten stays empty and desktopChapterToOpen chooses from the chapter list alone.
        if (sessions) {
            QCoro::Task<std::optional<chapter_page::WritingSession>> reading = sessions->read(workId);
            const std::optional<chapter_page::WritingSession> session = co_await reading;
            if (session) lastWritten = session->chapterId;
        }
        if (!stillWanted()) co_return;
        const std::optional<QString> chapterId = desktop::desktopChapterToOpen(chapters, lastWritten);
        // No save is awaited first: stillWanted has just confirmed that no chapter is open.
        if (chapterId && inputs_.navigate) inputs_.navigate(chapterLocation(*chapterId));
    } catch (...) {
        // The landing stays.
    }
}

void DesktopWorkWorkspaceFrame::scheduleOpenLastChapter() {
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // The coroutine runs at once up to its first real wait, so starting it directly could call
    // navigate while the constructor or setInputs is still at work. The timer puts it off until
    // they have returned.
    QTimer::singleShot(0, this, [self] {
        if (self) spawnReported(self->openLastChapterIfPresent(), kWorkFrameFailureTag);
    });
}

}  // namespace quillory::desktop

#include "moc_desktop_work_workspace_frame.cpp"
