#pragma once
// The design-graph side panels of a work's workspace (relationships, story
// outline, world building): the lookup of the work's graph of each kind and
// the panel that shows that graph, or offers to create it.
//
//     auto lookup = std::make_shared<DesktopWorkGraphLookup>(repository, workId);   // one per frame
//     auto* panel = new DesktopWorkGraphPanel(DesktopWorkPanel::outline, lookup, builder, workId,
//                                             closePanel);

#include "features/desktop/presentation/desktop_work_rail.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QVBoxLayout;

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::desktop {

// Which graph page to show inside a panel.
struct DesktopGraphPageRequest {
    QString workId;
    QString graphId;
    QString kind;
    QString title;
    std::function<void()> onClose;
};
// Builds the graph page for a request; empty on surfaces without graph views.
using DesktopGraphPageBuilder = std::function<QWidget*(const DesktopGraphPageRequest&, QWidget* parent)>;

struct DesktopWorkGraphIdsLoad;

// The oldest graph id of each kind of a work, looked up once and cached until
// a graph is created through it, so graphs made elsewhere meanwhile stay
// unseen. Whoever awaits its tasks keeps it alive until they finish.
class DesktopWorkGraphLookup {
public:
    DesktopWorkGraphLookup(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId);
    ~DesktopWorkGraphLookup();
    DesktopWorkGraphLookup(const DesktopWorkGraphLookup&) = delete;
    DesktopWorkGraphLookup& operator=(const DesktopWorkGraphLookup&) = delete;

    // Kind to graph id. Callers during and after the first lookup share it; a
    // failed listing reads as no graphs at all and stays cached too.
    QCoro::Task<QHash<QString, QString>> graphIds();
    bool hasCachedLookup() const { return load_ != nullptr; }
    // An empty draft graph of the kind for the work; then the next graphIds()
    // lists again. A failure propagates and keeps the cache.
    QCoro::Task<void> createGraph(QString kind, QString title);

private:
    std::shared_ptr<story::StoryWorkspaceRepository> repository_;
    QString workId_;
    std::shared_ptr<DesktopWorkGraphIdsLoad> load_;
};

// One of the three wide graph panels, identified by desktopWorkPanelKey(panel).
// It shows a message in a panel shell while the graph cannot be shown (no
// builder or no page from it, lookup running, no graph of its kind: then with
// a create button) and the builder's page once the graph is known; the page
// draws its own header, so it is not wrapped in the shell.
class DesktopWorkGraphPanel final : public QWidget {
    Q_OBJECT

public:
    DesktopWorkGraphPanel(DesktopWorkPanel panel, std::shared_ptr<DesktopWorkGraphLookup> lookup,
                          DesktopGraphPageBuilder builder, QString workId, std::function<void()> onClose,
                          QWidget* parent = nullptr);

    // "bond", "rhythm_tree" or "world"; empty for panels that hold no graph.
    static QString graphKind(DesktopWorkPanel panel);

    DesktopWorkPanel panel() const { return panel_; }
    // The shell or the graph page shown now.
    QWidget* currentContent() const { return content_; }
    // The placeholder's message, empty while the graph page shows.
    QString shownMessage() const { return message_; }

private:
    QCoro::Task<void> showGraph();
    QCoro::Task<void> createGraph();
    void showPlaceholder(const QString& message, bool canCreate);
    void replaceContent(QWidget* content, const QString& message);
    QString unavailableText() const;
    // The panel's message when the work has no graph of its kind.
    QString emptyText() const;

    DesktopWorkPanel panel_;
    std::shared_ptr<DesktopWorkGraphLookup> lookup_;
    DesktopGraphPageBuilder builder_;
    QString workId_;
    std::function<void()> onClose_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    QString message_;
    QPointer<QPushButton> createButton_;
};

}  // namespace quillory::desktop
