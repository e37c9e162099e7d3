#pragma once
// The editor's five AI writing actions (next-line hint, continue, polish,
// expand, condense) as a menu of cards and as entries of the desktop slash
// menu. Running one captures the source range or the caret, opens the AI
// writing panel and writes the accepted result back through the result
// writer, which refuses it when the chapter changed meanwhile.

#include "features/ai/presentation/ai_panel_launcher.h"
#include "features/editor/presentation/editor_ai_result_writer.h"
#include "platform/editor/selection.h"
#include "platform/editor/view/slash_command_menu.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::editor {

class EditorState;

struct NovelAiMenuContext {
    QString workId;
    QString chapterId;
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QPointer<EditorState> state;
    ai::AiPanelLauncher launchPanel;
    EditorAiMessenger messenger;
    // Where the panel and the result dialog open.
    QPointer<QWidget> overlay;
    // Chinese labels; English otherwise.
    bool chinese = true;
    // A sample chapter: no writing action runs on it.
    bool readOnly = false;
    // Stores the chapter once a result is written; fails when it could not.
    std::function<QCoro::Task<void>()> saveChapter;
    // For the slash entries: the view's next frame and whether a block is on screen.
    std::function<void(std::function<void()>)> afterNextFrame;
    std::function<bool(const Path&)> isBlockLaidOut;
};

struct NovelAiMenuItem {
    ai::AiFunctionType action;
    QString chineseLabel;
    QString englishLabel;
    QString chineseDescription;
    QString englishDescription;

    QString label(bool chinese) const { return chinese ? chineseLabel : englishLabel; }
    QString description(bool chinese) const { return chinese ? chineseDescription : englishDescription; }
    bool isRangeAction() const;
};

class NovelAiMenu : public QWidget {
    Q_OBJECT

public:
    explicit NovelAiMenu(NovelAiMenuContext context, QWidget* parent = nullptr);

    // In menu order.
    static const std::vector<NovelAiMenuItem>& items();
    static QIcon iconFor(ai::AiFunctionType action, const QColor& colour, int side);
    // One entry per action; each runs the action after the typed "/" is gone.
    static std::vector<SlashCommandEntry> desktopSlashItems(NovelAiMenuContext context);
    // Completes once the panel has closed and its result has been written.
    static QCoro::Task<void> runAction(NovelAiMenuContext context, ai::AiFunctionType action);
    // An insertion at the caret for the caret actions; none for a range action or without a caret.
    static std::shared_ptr<EditorAiApplyPlan> insertionPlanFor(ai::AiFunctionType action,
                                                               const std::optional<EditorAiTextAnchor>& caret);

Q_SIGNALS:
    // After an action started from a card has ended.
    void actionFinished(ai::AiFunctionType action);

private:
    NovelAiMenuContext context_;
};

}  // namespace quillory::editor
