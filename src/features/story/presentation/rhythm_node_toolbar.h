#pragma once
// The floating bars of the rhythm workspace: the node toolbar of a book,
// stage or beat, and the chapter toolbar of a chapter leaf. Both carry the
// key "rhythm-node-toolbar" and hand the host the graph node they act on.

#include "features/story/application/rhythm_tree_outline.h"

#include <QWidget>

#include <functional>

namespace quillory::story {

// The host's node callbacks; an empty one is not offered (Delete excepted).
struct RhythmNodeToolbarCallbacks {
    std::function<void(const database::StoryGraphNode&)> addChild;
    std::function<void(const database::StoryGraphNode&)> addSibling;
    std::function<void()> analyzeBook;
    std::function<void(const database::StoryGraphNode&)> editNode;
    std::function<void(const database::StoryGraphNode&)> openChapterPlanner;
    std::function<void(const database::StoryGraphNode&)> deleteNode;
    // Hides the bar (toolbar node := none) before Add act, Add beat and Delete run.
    std::function<void()> hideToolbar;
};

class RhythmNodeToolbar final : public QWidget {
    Q_OBJECT

public:
    RhythmNodeToolbar(const RhythmTreeOutlineNode& node, RhythmNodeToolbarCallbacks callbacks, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct RhythmChapterToolbarCallbacks {
    // With the parent's graph node (its beat, or the book).
    std::function<void(const database::StoryGraphNode&)> addChapter;
    std::function<void(const RhythmTreeOutlineNode&)> editChapter;
    std::function<void(const RhythmTreeOutlineNode&)> deleteChapter;
};

class RhythmChapterToolbar final : public QWidget {
    Q_OBJECT

public:
    // parent: the chapter's beat or the book, or null when it was not found.
    RhythmChapterToolbar(const RhythmTreeOutlineNode& chapter, const RhythmTreeOutlineNode* parentNode,
                         RhythmChapterToolbarCallbacks callbacks, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::story
