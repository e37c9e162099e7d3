#pragma once
// The floating bars of the rhythm workspace: the node toolbar of a book,
// stage or beat, and the chapter toolbar of a chapter leaf. Both carry the
// key "rhythm-node-toolbar" and hand the host the graph node they act on.

#include "features/story/application/rhythm_tree_outline.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {

struct RhythmToolbarButton;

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
    ~RhythmNodeToolbar() override;

    // Hands the buttons this node and these callbacks when they would show the
    // same buttons, so a refresh keeps the bar and its shadow; false (and
    // nothing changed) when another bar is due.
    bool rebind(const RhythmTreeOutlineNode& node, const RhythmNodeToolbarCallbacks& callbacks);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Binding {
        RhythmNodeToolbarCallbacks callbacks;
        database::StoryGraphNode node;
    };

    std::vector<RhythmToolbarButton> buttons_;
    std::shared_ptr<Binding> binding_;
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

    // As RhythmNodeToolbar::rebind: the same buttons enabled alike keep the bar.
    bool rebind(const RhythmTreeOutlineNode& chapter, const RhythmTreeOutlineNode* parentNode,
                const RhythmChapterToolbarCallbacks& callbacks);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Binding {
        // The chapter's owner is the parent node's graph node, when there is a parent.
        static Binding of(RhythmChapterToolbarCallbacks callbacks, const RhythmTreeOutlineNode& chapter,
                          const RhythmTreeOutlineNode* parentNode);

        RhythmChapterToolbarCallbacks callbacks;
        RhythmTreeOutlineNode chapter;
        std::optional<database::StoryGraphNode> owner;
    };
    // Which of add, edit and delete are enabled.
    static std::array<bool, 3> enabledFor(const RhythmTreeOutlineNode& chapter, const RhythmTreeOutlineNode* parentNode,
                                          const RhythmChapterToolbarCallbacks& callbacks);

    std::array<bool, 3> enabled_{};
    std::shared_ptr<Binding> binding_;
};

}  // namespace quillory::story
