#pragma once
// The AI settings page: whether AI is on, whether analysis results wait for
// review, the quality tier, and per action its context sources, writing
// defaults and token budget. It edits a copy; Save writes all of it, Reset
// writes the built-in defaults and reloads. Saves and resets run one after the
// other in the order pressed, and a failed write is reported, never shown as
// saved.

#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_ordered_map.h"
#include "features/ai/domain/ai_writing_preferences.h"
#include "features/ai/domain/chapter_title_generation_preferences.h"
#include "features/ai/presentation/ai_recipe_source_cards.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QStackedLayout;
class QStackedWidget;

namespace quillory {
class AsyncFifoMutex;
}
namespace quillory::app {
class AppNavigator;
class AppToastService;
}
namespace quillory::controls {
class Switch;
}

namespace quillory::ai {

class AiPromptConfigStore;
class AiSettingsGroupView;
struct AiActionTabSpec;

// The page's working copy, with the values it holds before the first load.
struct AiPromptConfigValues {
    AiOrderedMap<AiAssistContextRecipe> recipes;
    ChapterTitleGenerationPreferences titlePreferences;
    bool aiEnabled = true;
    QString qualityTier = QStringLiteral("standard");
    bool resultReview = false;
    AiWritingPreferences writingPreferences;

    friend bool operator==(const AiPromptConfigValues&, const AiPromptConfigValues&) = default;
};

class AiPromptConfigPage : public QWidget {
    Q_OBJECT

public:
    // store may be null: the page then shows the defaults and every write
    // fails with its notice. toasts may be null (nothing is shown then);
    // navigator may be null or give null, and the page then shows no back button.
    AiPromptConfigPage(std::shared_ptr<AiPromptConfigStore> store, std::shared_ptr<app::AppToastService> toasts,
                       std::function<app::AppNavigator*()> navigator, QWidget* parent = nullptr);
    ~AiPromptConfigPage() override;

    bool isLoading() const { return loading_; }
    const AiPromptConfigValues& values() const { return values_; }
    // A Save or Reset has been pressed and has not finished.
    bool isWriting() const { return pendingWrites_ > 0; }

    // Reads the six settings in turn and shows them; a page closed meanwhile changes nothing.
    QCoro::Task<void> loadAll();
    // Writes the six settings in turn. A failed write stops there and is reported.
    QCoro::Task<void> saveAll();
    // Writes the six defaults in turn, then reloads.
    QCoro::Task<void> resetRecipes();

    AiAssistContextRecipe recipeFor(const QString& actionId) const;
    void updateSource(const QString& actionId, AiSourceGroup group, const QString& key, const ContextBlockConfig& config);
    void updateSelectionWindow(const QString& actionId, const AiSelectionContextWindow& window);
    void updateTitlePreferences(const ChapterTitleGenerationPreferences& preferences);

    // The shown group's position in the top tab bar.
    int currentGroup() const;
    void selectGroup(int index);
    // Null until the group was first shown.
    AiSettingsGroupView* groupView(int index) const;

Q_SIGNALS:
    void recipeChanged(const QString& actionId);
    void writingPreferencesChanged();
    void titlePreferencesChanged();
    void serviceValuesChanged();
    // The first load has finished and the page shows its groups.
    void loaded();

private:
    // The action's own section: the writing defaults or its source card; null for none.
    QWidget* outputPreferencesSection(const QString& actionId);
    // The card above an editor action's sources; null for none.
    QWidget* editorLeadSection(const QString& actionId);
    // The chapter-title context and output cards.
    QWidget* titleSection();
    QWidget* serviceSection();
    QWidget* bottomToolbar();
    QWidget* buildTitleBar();
    QWidget* buildLoaded();
    QWidget* buildTab(const AiActionTabSpec& tab, const QString& groupSummary);
    void applyLoaded(AiPromptConfigValues values);
    void showServiceValues();
    AiSourceChange sourceChange();
    void reportFailure(const QString& titleKey, const QString& failure) const;
    // Without a duration: the notice's standard time.
    void showInfo(const QString& textKey, std::optional<std::chrono::milliseconds> duration) const;

    std::shared_ptr<AiPromptConfigStore> store_;
    std::shared_ptr<app::AppToastService> toasts_;
    std::function<app::AppNavigator*()> navigator_;
    // Shared with running writes, which outlive a closed page.
    std::shared_ptr<AsyncFifoMutex> writes_;
    bool loading_ = true;
    AiPromptConfigValues values_;
    int pendingWrites_ = 0;
    QStackedLayout* stack_ = nullptr;
    QList<QAbstractButton*> groupTabs_;
    QStackedWidget* groups_ = nullptr;
    QList<AiSettingsGroupView*> groupViews_;
    controls::Switch* aiSwitch_ = nullptr;
    controls::Switch* reviewSwitch_ = nullptr;
    controls::Switch* qualitySwitch_ = nullptr;
};

}  // namespace quillory::ai
