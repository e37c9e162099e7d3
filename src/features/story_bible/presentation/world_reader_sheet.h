#pragma once
// One node of the world tree to read: the path from the world down to it,
// its title, its level and category as chips, and its text, or for a
// collection its summary. It shows the node as it was when opened.

#include "features/story_bible/application/world_tree.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace quillory::story_bible {

class WorldOutlineReaderSheet final : public QWidget {
    Q_OBJECT

public:
    // path: from the root to the node, both included; onClose closes the sheet.
    WorldOutlineReaderSheet(const WorldOutlineNode& node, const std::vector<const WorldOutlineNode*>& path,
                            std::function<void()> onClose, QWidget* parent = nullptr);

    QStringList breadcrumb() const { return breadcrumb_; }
    QStringList chips() const { return chips_; }
    QString body() const { return body_; }
    bool highlightsBody() const { return highlighted_; }

private:
    QStringList breadcrumb_;
    QStringList chips_;
    QString body_;
    bool highlighted_ = false;
};

// The node's text as the reader shows it: an entry's text or the empty-entry
// hint, a collection's summary.
QString worldReaderBody(const WorldOutlineNode& node);

// Opens the sheet ("world-outline-reader-sheet") over context for the node of
// the tree; completes when it closes.
QCoro::Task<void> showWorldReaderSheet(QWidget* context, WorldOutlineNode node, WorldOutlineNode tree);

}  // namespace quillory::story_bible
