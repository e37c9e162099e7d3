#pragma once
// One AI action on the settings page: what the action does, its selection
// window, its sources, its own preferences and its token budget, in one
// scrolling column. The groups of actions the page offers are listed here too.

#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/presentation/ai_recipe_source_cards.h"
#include "features/ai/presentation/ai_settings_cards.h"

#include <QList>
#include <QScrollArea>
#include <QString>

#include <vector>

class QLabel;

namespace quillory::ai {

// The texts are localisation keys, looked up when shown; an empty guidance key means none.
struct AiActionTabSpec {
    QString actionId;
    QString labelKey;
    QString descriptionKey;
    QString guidanceKey;
};

struct AiActionGroupSpec {
    QString titleKey;
    QString summaryKey;
    QList<AiActionTabSpec> tabs;
    bool service = false;
};

// Service, analysis, editor, chapter prose, title and cover, with their tabs in order.
const std::vector<AiActionGroupSpec>& aiBuildSettingGroups();

// The tab's label above its description and, when there is one, its trimmed guidance.
class AiActionOverviewCard : public QWidget {
    Q_OBJECT

public:
    explicit AiActionOverviewCard(const AiActionTabSpec& tab, QWidget* parent = nullptr);
};

// The recipe's token budget and whether smart trimming is on; shown only.
class AiRecipeBudgetCard : public AiSettingsInsetCard {
    Q_OBJECT

public:
    explicit AiRecipeBudgetCard(const AiAssistContextRecipe& recipe, QWidget* parent = nullptr);

    void showRecipe(const AiAssistContextRecipe& recipe);
    QLabel* textLabel() const { return text_; }

private:
    QLabel* text_ = nullptr;
};

class AiRecipeTab : public QScrollArea {
    Q_OBJECT

public:
    struct Params {
        // Empty for groups of one action: no summary card then.
        QString groupSummary;
        AiActionTabSpec tab;
        AiAssistContextRecipe recipe;
        AiSourceChange onSourceChanged;
        // The action's own section and the selection-window card; null for none.
        QWidget* ownSection = nullptr;
        QWidget* selectionWindowCard = nullptr;
    };

    explicit AiRecipeTab(Params params, QWidget* parent = nullptr);

    const QString& actionId() const { return actionId_; }
    // Refreshes the editor sources and the budget from the page's recipe.
    void showRecipe(const AiAssistContextRecipe& recipe);
    // The cards in order, from the summary to the budget.
    QList<QWidget*> cards() const;
    AiRecipeSourcesCard* editorSources() const { return editorSources_; }
    AiRecipeBudgetCard* budgetCard() const { return budget_; }

private:
    QString actionId_;
    QWidget* column_ = nullptr;
    AiRecipeSourcesCard* editorSources_ = nullptr;
    AiRecipeBudgetCard* budget_ = nullptr;
};

}  // namespace quillory::ai
