#pragma once
// The source controls of a recipe on the AI settings page: one row per story
// source with its switch and count, and the three source cards of chapter
// analysis, chapter prose and the editor actions. They hold no values of their
// own: every change goes to the page, which gives the card the new recipe.

#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/presentation/ai_settings_cards.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace quillory::controls {
class Switch;
}

namespace quillory::ai {

// Which of a recipe's two source maps a source lives in.
enum class AiSourceGroup { content, graph };

using AiSourceChange =
    std::function<void(const QString& actionId, AiSourceGroup group, const QString& key, const ContextBlockConfig& config)>;

// "aiPromptSource" + the key with a capital first letter for the known keys; any other key unchanged.
QString aiSourceLabel(const QString& key);
// The recipe's source, or off with count 5 when the recipe lacks it.
ContextBlockConfig aiSourceConfigFor(const AiAssistContextRecipe& recipe, AiSourceGroup group, const QString& key);
// "continueWriting", "nextHint", "expand", "condense" and "polish".
bool aiIsEditorAction(const QString& actionId);

struct AiSourceRowPlan {
    QString key;
    AiSourceGroup group = AiSourceGroup::content;
    bool showCount = false;
    bool singleItem = false;
    int maxCount = 1;
    // Texts already looked up; empty for none.
    QString unit;
    QString hint;
    QString label;

    friend bool operator==(const AiSourceRowPlan&, const AiSourceRowPlan&) = default;
};

// A switch, the label with its hint line, and a count stepper while the source is on.
class AiSourceRow : public QWidget {
    Q_OBJECT

public:
    AiSourceRow(QString actionId, AiSourceRowPlan plan, ContextBlockConfig config, AiSourceChange onChange,
                QWidget* parent = nullptr);

    const AiSourceRowPlan& plan() const { return plan_; }
    const ContextBlockConfig& config() const { return config_; }
    void setConfig(const ContextBlockConfig& config);

    controls::Switch* toggle() const { return toggle_; }
    // Null when the row shows no count.
    AiCountStepper* stepper() const { return stepper_; }
    QLabel* hintLabel() const { return hint_; }

private:
    void emitChange(bool enabled, int count) const;
    QString hintText() const;

    QString actionId_;
    AiSourceRowPlan plan_;
    ContextBlockConfig config_;
    AiSourceChange onChange_;
    controls::Switch* toggle_ = nullptr;
    QLabel* hint_ = nullptr;
    AiCountStepper* stepper_ = nullptr;
};

// One piece of a source card, in reading order.
struct AiSourceCardItem {
    enum class Kind { smallText, hintText, fixedChips, caption, row };
    Kind kind = Kind::smallText;
    QString text;
    QStringList chips;
    AiSourceRowPlan row;

    friend bool operator==(const AiSourceCardItem&, const AiSourceCardItem&) = default;
};

// A titled card whose pieces follow from the recipe. A new recipe with the
// same pieces updates the rows in place; other pieces rebuild the body.
class AiRecipeSourcesCard : public QWidget {
    Q_OBJECT

public:
    using Layout = std::function<std::vector<AiSourceCardItem>(const AiAssistContextRecipe&)>;

    AiRecipeSourcesCard(const QString& title, QString actionId, Layout layout, const AiAssistContextRecipe& recipe,
                        AiSourceChange onChange, QWidget* parent = nullptr);

    void showRecipe(const AiAssistContextRecipe& recipe);
    // The shown row of a source, or null.
    AiSourceRow* row(const QString& key) const;
    const std::vector<AiSourceCardItem>& items() const { return items_; }

private:
    void build(const AiAssistContextRecipe& recipe);

    QString actionId_;
    Layout layout_;
    AiSourceChange onChange_;
    std::vector<AiSourceCardItem> items_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    std::vector<AiSourceRow*> rows_;
};

// "analyzeChapter": fixed layer, sequence rows and graph hits; "ai-chapter-analysis-context-card".
AiRecipeSourcesCard* aiChapterAnalysisSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                                  AiSourceChange onChange);
// "writeChapter": fixed layer, sequence, links, graph hits and writing norms; "ai-chapter-prose-context-card".
AiRecipeSourcesCard* aiChapterProseSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                               AiSourceChange onChange);
// The editor actions: only the sources the recipe holds; "ai-prompt-editor-sources-card".
AiRecipeSourcesCard* aiEditorSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                         AiSourceChange onChange);

}  // namespace quillory::ai
