/*
 * Finds a work's graph of one kind and swaps a side panel between a placeholder and the page for
 * that graph. The lookup starts one shared listing and hands its result to its callers until a
 * successful creation drops it. The panel starts its display coroutine from the constructor:
 * loading text first, then the builder's page, the unavailable text, or the empty text with a
 * create button. Pressing that button creates the graph and runs the same display path again.
 * Content changes go through replaceContent(), which keeps the shown widget, its message and the
 * focus in step.
 */
#include "features/desktop/presentation/desktop_work_graph_panel.h"

#include "core/shared_completion.h"
#include "core/uncaught_failure.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace quillory::desktop {

// One listing of a work's graphs, shared by everyone who asks meanwhile.
struct DesktopWorkGraphIdsLoad {
    // Finished after a failed listing as well as a good one; ids is complete only from then on.
    SharedCompletion done;
    QHash<QString, QString> ids;
};

namespace {

const QString kGraphPanelFailureTag = QStringLiteral("desktop-graph-panel");
constexpr int kGraphPanelPadding = 24;
constexpr int kGraphPanelMessageSize = 13;
constexpr int kGraphPanelButtonGap = 16;
constexpr int kGraphPanelButtonIcon = 18;

// Lists oldest first, so the first graph of a kind is its oldest. A failed
// listing leaves the map empty: the panels then offer to create the graph.
QCoro::Task<void> runGraphPanelIdsLoad(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                       QString workId, std::shared_ptr<DesktopWorkGraphIdsLoad> load) {
    // Nothing the listing throws gets past this block, so the finish() below is still reached and
    // the waiters are not left suspended.
    try {
        QCoro::Task<std::vector<database::StoryGraph>> listing =
            repository->storyRepository()->graphs().listGraphs(workId);
        const std::vector<database::StoryGraph> graphs = co_await listing;
        for (const database::StoryGraph& graph : graphs) {
            // The first id of a kind wins: rows (bond, a), (world, b), (bond, c) give bond to a
            // and world to b, and c is ignored.
            if (!load->ids.contains(graph.kind)) load->ids.insert(graph.kind, graph.id);
        }
    } catch (...) {
        load->ids.clear();
    }
    // Comes after the last change to ids; waking the waiters earlier would let them copy a
    // half-filled map.
    load->done.finish();
}

}  // namespace

// ---- lookup

DesktopWorkGraphLookup::DesktopWorkGraphLookup(std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                               QString workId)
    : repository_(std::move(repository)), workId_(std::move(workId)) {}

DesktopWorkGraphLookup::~DesktopWorkGraphLookup() = default;

QCoro::Task<QHash<QString, QString>> DesktopWorkGraphLookup::graphIds() {
    // load_ stays set once the listing is done, so a later call starts nothing and waits on a
    // completion that has already finished.
    if (load_ == nullptr) {
        load_ = std::make_shared<DesktopWorkGraphIdsLoad>();
        spawnReported(runGraphPanelIdsLoad(repository_, workId_, load_), kGraphPanelFailureTag);
    }
    // The load outlives a cache cleared meanwhile; this caller still gets its answer.
    const std::shared_ptr<DesktopWorkGraphIdsLoad> load = load_;
    SharedCompletion::Awaiter loaded = load->done.wait();
    co_await loaded;
    // Each caller gets its own copy, because the load object is shared with the other waiters.
    QHash<QString, QString> ids = load->ids;
    co_return ids;
}

QCoro::Task<void> DesktopWorkGraphLookup::createGraph(QString kind, QString title) {
    QCoro::Task<database::StoryGraph> creating = repository_->storyRepository()->graphs().createManualGraph(
        std::move(kind), std::move(title), workId_);
    co_await creating;
    // Dropped only after the creation has completed. A reset before the await would let a
    // graphIds() call in between cache a listing that lacks the new graph.
    load_.reset();
}

// ---- panel

DesktopWorkGraphPanel::DesktopWorkGraphPanel(DesktopWorkPanel panel,
                                             std::shared_ptr<DesktopWorkGraphLookup> lookup,
                                             DesktopGraphPageBuilder builder, QString workId,
                                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      panel_(panel),
      lookup_(std::move(lookup)),
      builder_(std::move(builder)),
      workId_(std::move(workId)),
      onClose_(std::move(onClose)),
      column_(new QVBoxLayout(this)) {
    setObjectName(desktopWorkPanelKey(panel_));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Without a builder or a lookup no coroutine starts, and with no create button nothing leads
    // on from this text.
    if (!builder_ || lookup_ == nullptr) {
        showPlaceholder(unavailableText(), false);
        return;
    }
    // A QCoro task runs at once up to its first suspension, so the loading text is in place before
    // the constructor returns.
    spawnReported(showGraph(), kGraphPanelFailureTag);
}

// These strings serve both as the key into the looked-up ids and as the kind of a newly created
// graph, so they must equal the stored graph kinds.
QString DesktopWorkGraphPanel::graphKind(DesktopWorkPanel panel) {
    switch (panel) {
        case DesktopWorkPanel::relations:
            return QStringLiteral("bond");
        case DesktopWorkPanel::outline:
            return QStringLiteral("rhythm_tree");
        case DesktopWorkPanel::world:
            return QStringLiteral("world");
        default:
            return {};
    }
}

QString DesktopWorkGraphPanel::unavailableText() const {
    return l10n::AppLocalizations::of().desktopGraphUnavailable();
}

QString DesktopWorkGraphPanel::emptyText() const {
    switch (panel_) {
        case DesktopWorkPanel::relations:
            return l10n::AppLocalizations::of().desktopGraphNoRelations();
        case DesktopWorkPanel::outline:
            return l10n::AppLocalizations::of().desktopGraphNoOutline();
        default:
            return l10n::AppLocalizations::of().desktopGraphNoWorld();
    }
}

QCoro::Task<void> DesktopWorkGraphPanel::showGraph() {
    // The panel can be destroyed while the ids are awaited. This pointer then turns null, and it
    // has to be tested before any member is used again.
    const QPointer<DesktopWorkGraphPanel> self(this);
    // A local owner keeps the lookup alive until its own coroutine has finished, even if the panel
    // goes first.
    const std::shared_ptr<DesktopWorkGraphLookup> lookup = lookup_;
    showPlaceholder(l10n::AppLocalizations::of().desktopGraphLoading(), false);
    QCoro::Task<QHash<QString, QString>> looking = lookup->graphIds();
    const QHash<QString, QString> ids = co_await looking;
    if (self.isNull()) co_return;

    const QString kind = graphKind(panel_);
    // value() gives an empty string for a kind that is not in the map, so a missing graph and a
    // failed listing both take the create branch below.
    const QString graphId = ids.value(kind);
    if (graphId.isEmpty()) {
        showPlaceholder(emptyText(), true);
        co_return;
    }
    // The page replaces the whole shell, close control included, so it is handed the same close
    // callback the shell gets.
    const DesktopGraphPageRequest request{.workId = workId_,
                                          .graphId = graphId,
                                          .kind = kind,
                                          .title = desktopWorkPanelTitle(panel_),
                                          .onClose = onClose_};
    QWidget* page = builder_(request, this);
    if (page == nullptr) {
        showPlaceholder(unavailableText(), false);
        co_return;
    }
    replaceContent(page, {});
}

// Runs from the create button's click. On success showGraph() replaces the placeholder together
// with its button; on failure the placeholder stays and the button is enabled again.
QCoro::Task<void> DesktopWorkGraphPanel::createGraph() {
    const QPointer<DesktopWorkGraphPanel> self(this);
    const std::shared_ptr<DesktopWorkGraphLookup> lookup = lookup_;
    // One press makes one graph.
    if (createButton_ != nullptr) createButton_->setEnabled(false);
    // The outcome goes into a flag so that one check for a destroyed panel covers both paths
    // before a member is read.
    bool created = true;
    try {
        // The kind is the key showGraph() looks up afterwards, and the panel's title becomes the
        // title of the new graph.
        QCoro::Task<void> creating = lookup->createGraph(graphKind(panel_), desktopWorkPanelTitle(panel_));
        co_await creating;
    } catch (...) {
        // Not reported: the placeholder stays and offers the button again.
        created = false;
    }
    if (self.isNull()) co_return;
    if (!created) {
        if (createButton_ != nullptr) createButton_->setEnabled(true);
        co_return;
    }
    // The lookup has dropped its cached listing by now, so this asks for a fresh one that can
    // contain the new graph.
    QCoro::Task<void> showing = showGraph();
    co_await showing;
}

void DesktopWorkGraphPanel::showPlaceholder(const QString& message, bool canCreate) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(kGraphPanelPadding, kGraphPanelPadding, kGraphPanelPadding,
                               kGraphPanelPadding);
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which centres the
    // message and button vertically.
    column->addStretch(1);

    auto* label = new QLabel(message, box);
    label->setObjectName(QStringLiteral("desktop-graph-message"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont messageFont = label->font();
    messageFont.setPixelSize(kGraphPanelMessageSize);
    label->setFont(messageFont);
    QPalette tone = label->palette();
    tone.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    label->setPalette(tone);
    column->addWidget(label);

    // The previous button lives on until its deferred deletion, so the pointer is cleared by hand.
    // Otherwise createGraph() could act on a button that is no longer shown.
    createButton_.clear();
    if (canCreate) {
        auto* button = new QPushButton(l10n::AppLocalizations::of().desktopGraphCreate(), box);
        button->setObjectName(QStringLiteral("desktop-graph-create"));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(kGraphPanelButtonIcon, kGraphPanelButtonIcon));
        button->setIcon(
            appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.onPrimary, kGraphPanelButtonIcon));
        // With the panel as context object the connection ends when the panel is destroyed, so the
        // captured this is not used after that.
        connect(button, &QPushButton::clicked, this,
                [this] { spawnReported(createGraph(), kGraphPanelFailureTag); });
        column->addSpacing(kGraphPanelButtonGap);
        column->addWidget(button, 0, Qt::AlignHCenter);
        createButton_ = button;
    }
    column->addStretch(1);
    replaceContent(
        new DesktopPanelShell(desktopWorkPanelKey(panel_), desktopWorkPanelTitle(panel_), onClose_, box),
        message);
}

void DesktopWorkGraphPanel::replaceContent(QWidget* content, const QString& message) {
    // The focus has to be read first, because the old content loses it when it is taken out of the
    // tree.
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = content_ != nullptr && focused != nullptr && content_->isAncestorOf(focused);
    if (content_ != nullptr) {
        column_->removeWidget(content_);
        // Out of the tree at once, deleted later: the old content may be inside one of its own signals.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = content;
    message_ = message;
    column_->addWidget(content_);
    // Focus given to the panel passes on to its content, so the proxy has to move with each swap.
    setFocusProxy(content_);
    // Focus moves only if it was inside the old content. A lookup that finishes in the background
    // therefore does not pull it away from a widget elsewhere.
    if (hadFocus) content_->setFocus();
}

}  // namespace quillory::desktop

#include "moc_desktop_work_graph_panel.cpp"
