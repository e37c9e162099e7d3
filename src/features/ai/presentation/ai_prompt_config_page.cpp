/*
 * Builds the AI settings page and moves its values between the store, one working copy and the
 * cards. The constructor shows a busy ring and starts the load; applyLoaded() then keeps the
 * values and builds the groups, or, on a later load, sends the change signals. A card's edit goes
 * through a callback into values_, and a signal then makes the cards already built read values_
 * again, so values_ must be set before the signal goes out. Save and Reset are coroutines that
 * take turns on one mutex and hold their own references, since the page may be gone when they
 * resume.
 */
#include "features/ai/presentation/ai_prompt_config_page.h"

#include "core/app_error.h"
#include "core/async_fifo_mutex.h"
#include "core/spawn_logged.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/writing_output_language.h"
#include "features/ai/presentation/ai_cover_settings_cards.h"
#include "features/ai/presentation/ai_recipe_tab.h"
#include "features/ai/presentation/ai_selection_window_card.h"
#include "features/ai/presentation/ai_settings_cards.h"
#include "features/ai/presentation/ai_settings_group_view.h"
#include "features/ai/presentation/ai_title_settings_cards.h"
#include "features/ai/presentation/ai_writing_preferences_card.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/switch.h"
#include "shell/app_navigator.h"
#include "shell/app_toast_service.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <initializer_list>

namespace quillory::ai {
namespace {

// The key becomes a QString byte by byte as Latin-1, so keys passed here have to stay within that
// set.
QString configText(const char* key) { return l10n::textOf(QString::fromLatin1(key)); }

// Cards one above the other, as one section of a tab.
QWidget* configCardColumn(std::initializer_list<QWidget*> cards) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The layout makes the section the parent of each card. The section itself has no parent yet;
    // whoever places it in a layout takes it over.
    for (QWidget* card : cards) column->addWidget(card);
    return section;
}

// Without a store nothing is kept: the page shows the defaults and its writes fail aloud.
void requireConfigStore(const std::shared_ptr<AiPromptConfigStore>& store) {
    if (!store) throw StateError(QStringLiteral("There is no database to keep the AI settings in."));
}

// The six settings as stored, each its default when missing or unreadable.
QCoro::Task<AiPromptConfigValues> readConfigValues(std::shared_ptr<AiPromptConfigStore> store) {
    AiPromptConfigValues values;
    if (!store) {
        // Only the recipes need filling in: the other five members already hold their defaults
        // from construction.
        values.recipes = AiPromptConfigStore::defaultAssistRecipes();
        co_return values;
    }
    // The settings are read one after the other, and an exception from any of these loads ends the
    // whole read, so a caller never gets a half-filled set.
    QCoro::Task<AiOrderedMap<AiAssistContextRecipe>> recipes = store->loadAssistRecipes();
    values.recipes = co_await recipes;
    QCoro::Task<ChapterTitleGenerationPreferences> title = store->loadChapterTitlePreferences();
    values.titlePreferences = co_await title;
    QCoro::Task<bool> enabled = store->loadAiEnabled();
    values.aiEnabled = co_await enabled;
    QCoro::Task<QString> tier = store->loadQualityTier();
    values.qualityTier = co_await tier;
    QCoro::Task<bool> review = store->loadAiResultReviewEnabled();
    values.resultReview = co_await review;
    QCoro::Task<AiWritingPreferences> writing = store->loadWritingPreferences();
    values.writingPreferences = co_await writing;
    co_return values;
}

QCoro::Task<void> writeConfigValues(std::shared_ptr<AiPromptConfigStore> store, AiPromptConfigValues values) {
    // Thrown inside the coroutine, this error reaches the caller at its co_await, so saveAll()
    // handles a missing store just like a write that failed.
    requireConfigStore(store);
    // Each write waits for the one before. Nothing here undoes earlier writes: if the fourth, the
    // writing preferences, throws, the switch, tier and review writes have already been made,
    // while recipes and title preferences are not attempted.
    QCoro::Task<void> enabled = store->saveAiEnabled(values.aiEnabled);
    co_await enabled;
    QCoro::Task<void> tier = store->saveQualityTier(values.qualityTier);
    co_await tier;
    QCoro::Task<void> review = store->saveAiResultReviewEnabled(values.resultReview);
    co_await review;
    QCoro::Task<void> writing = store->saveWritingPreferences(values.writingPreferences);
    co_await writing;
    // The whole map, edited or not.
    QCoro::Task<void> recipes = store->saveAssistRecipes(values.recipes);
    co_await recipes;
    QCoro::Task<void> title = store->saveChapterTitlePreferences(values.titlePreferences);
    co_await title;
}

QCoro::Task<void> writeConfigDefaults(std::shared_ptr<AiPromptConfigStore> store) {
    // Checked before the first write, so that a reset without a store ends in a reported failure
    // and leaves the page's values alone.
    requireConfigStore(store);
    // These literals repeat the initial values of AiPromptConfigValues (true, "standard", false).
    // Change both together, or a reset would give other values than a page without a store shows.
    QCoro::Task<void> enabled = store->saveAiEnabled(true);
    co_await enabled;
    QCoro::Task<void> tier = store->saveQualityTier(QStringLiteral("standard"));
    co_await tier;
    QCoro::Task<void> review = store->saveAiResultReviewEnabled(false);
    co_await review;
    QCoro::Task<void> recipes = store->resetAssistRecipes();
    co_await recipes;
    QCoro::Task<void> title = store->saveChapterTitlePreferences(ChapterTitleGenerationPreferences());
    co_await title;
    QCoro::Task<void> writing = store->saveWritingPreferences(AiWritingPreferences());
    co_await writing;
}

// The fixed sentence the review switch adds: whole-book analysis is not under it.
QString wholeBookReviewSentence() {
    // The language is looked up when the service card is built, and the sentence is not looked up
    // again afterwards. Both texts begin with a space because they are appended directly to the
    // hint.
    if (l10n::AppLocalizations::of().languageCode() == u"zh") {
        return QStringLiteral(" 全文分析仍采用安全自动采纳、冲突待审核，不受此开关控制。");
    }
    return QStringLiteral(
        " Whole-book analysis uses safe automatic adoption with conflicts sent for review; this switch does not "
        "affect it.");
}

}  // namespace

AiPromptConfigPage::AiPromptConfigPage(std::shared_ptr<AiPromptConfigStore> store,
                                       std::shared_ptr<app::AppToastService> toasts,
                                       std::function<app::AppNavigator*()> navigator, QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      toasts_(std::move(toasts)),
      navigator_(std::move(navigator)),
      writes_(std::make_shared<AsyncFifoMutex>()) {
    setObjectName(QStringLiteral("ai-prompt-config-page"));
    setProperty("appRole", QStringLiteral("page"));
    stack_ = new QStackedLayout(this);
    auto* waiting = new QWidget(this);
    auto* waitingLayout = new QVBoxLayout(waiting);
    auto* ring = new controls::AppBusyIndicator(32, waiting);
    ring->setObjectName(QStringLiteral("ai-prompt-config-loading"));
    waitingLayout->addWidget(ring, 0, Qt::AlignCenter);
    // The waiting page has to go in first: applyLoaded() adds the real page behind it and switches
    // to index 1.
    stack_->addWidget(waiting);
    // A QCoro task starts running at the call. With a null store nothing suspends, so
    // applyLoaded() can run inside this constructor; stack_ and the waiting page must therefore be
    // ready by now.
    spawnLogged(loadAll(), QStringLiteral("[AiPromptConfigPage] load failed: "));
}

AiPromptConfigPage::~AiPromptConfigPage() = default;

QCoro::Task<void> AiPromptConfigPage::loadAll() {
    // Taken before the first co_await, because the page can be deleted while the read is
    // suspended. After that point members may be reached only through self.
    const QPointer<AiPromptConfigPage> self(this);
    QCoro::Task<AiPromptConfigValues> reading = readConfigValues(store_);
    AiPromptConfigValues values = co_await reading;
    if (self) self->applyLoaded(std::move(values));
}

// Takes a place in the write queue, picks the values once it has the lock, writes them, reports
// the result and then lets the next writer in. It changes nothing in values_, so edits made while
// the write runs stay on the page and wait for another Save.
QCoro::Task<void> AiPromptConfigPage::saveAll() {
    const QPointer<AiPromptConfigPage> self(this);
    // The coroutine does not keep the page alive. These local references let a write that has been
    // started finish, and release the mutex, after store_ and writes_ have gone with the page.
    const std::shared_ptr<AiPromptConfigStore> store = store_;
    const std::shared_ptr<AsyncFifoMutex> writes = writes_;
    // What the page shows when pressed; a save that waited behind a reset takes what it shows then.
    AiPromptConfigValues values = values_;
    // Counted before waiting, so isWriting() is true from the press on. Two quick presses make it
    // 2, then 1 after the first finishes, and 0 only after the second.
    ++pendingWrites_;
    co_await writes->lock();
    // If the page was closed during the wait, the copy taken at the press is written instead.
    if (self) values = self->values_;
    QString failure;
    try {
        QCoro::Task<void> writing = writeConfigValues(store, std::move(values));
        co_await writing;
    } catch (...) {
        // The error is kept as text rather than passed on, so that the counter and the unlock
        // below are reached after a failure as well.
        failure = failureText(std::current_exception());
        qWarning().noquote() << "[AiPromptConfigPage] save failed:" << failure;
    }
    if (self) {
        // The counter belongs to the page, so it is lowered only while the page exists; the unlock
        // further down must happen either way.
        --self->pendingWrites_;
        if (failure.isEmpty()) {
            self->showInfo(QStringLiteral("aiPromptSettingsSaved"), std::chrono::seconds(1));
        } else {
            self->reportFailure(QStringLiteral("aiPromptSettingsSaveFailed"), failure);
        }
    }
    // Released last, after the result has been shown. If any path left without this call, every
    // later Save and Reset of this page would wait forever.
    writes->unlock();
}

// Works like saveAll(), but the values come from the store: it writes the defaults, reads
// everything back and shows what was read. Despite its name it covers all six settings, not the
// recipes alone.
QCoro::Task<void> AiPromptConfigPage::resetRecipes() {
    const QPointer<AiPromptConfigPage> self(this);
    const std::shared_ptr<AiPromptConfigStore> store = store_;
    const std::shared_ptr<AsyncFifoMutex> writes = writes_;
    ++pendingWrites_;
    co_await writes->lock();
    QString failure;
    // Stays empty unless both the writes and the read back succeed. A failure in either is
    // reported as a failed reset, and the page keeps the values it was showing.
    std::optional<AiPromptConfigValues> stored;
    try {
        QCoro::Task<void> writing = writeConfigDefaults(store);
        co_await writing;
        QCoro::Task<AiPromptConfigValues> reading = readConfigValues(store);
        stored = co_await reading;
    } catch (...) {
        failure = failureText(std::current_exception());
        qWarning().noquote() << "[AiPromptConfigPage] reset failed:" << failure;
    }
    if (self) {
        --self->pendingWrites_;
        if (stored) {
            // Every unsaved edit gives way to what is stored now.
            self->applyLoaded(std::move(*stored));
            self->showInfo(QStringLiteral("aiPromptSettingsReset"), std::nullopt);
        } else {
            self->reportFailure(QStringLiteral("aiPromptSettingsResetFailed"), failure);
        }
    }
    // Must come after applyLoaded(). A Save queued behind this reset copies values_ as soon as it
    // gets the lock; released earlier, it could write the old edits back over the defaults.
    writes->unlock();
}

// Handles the first load and every later one. The first builds the page from values_, which is why
// the values are stored before anything else; later ones reuse the widgets.
void AiPromptConfigPage::applyLoaded(AiPromptConfigValues values) {
    values_ = std::move(values);
    if (loading_) {
        loading_ = false;
        stack_->addWidget(buildLoaded());
        // Index 1 is the page just added; the waiting page stays at index 0.
        stack_->setCurrentIndex(1);
        Q_EMIT loaded();
        return;
    }
    // The values change in place: the tabs stay, each card shows what concerns it.
    QStringList actions = AiPromptConfigStore::assistActionKeys();
    // Adds actions that are in the loaded map but not in the built-in list, each once. Built-in
    // actions missing from the map are signalled too, since their cards must fall back to the
    // defaults.
    for (const QString& key : values_.recipes.keys()) {
        if (!actions.contains(key)) actions << key;
    }
    for (const QString& action : actions) Q_EMIT recipeChanged(action);
    Q_EMIT writingPreferencesChanged();
    Q_EMIT titlePreferencesChanged();
    Q_EMIT serviceValuesChanged();
}

// Gives back a copy, so changing the result does not touch values_. An action missing from the map
// gets its defaults here without being added; it enters the map with its first edit.
AiAssistContextRecipe AiPromptConfigPage::recipeFor(const QString& actionId) const {
    if (const AiAssistContextRecipe* recipe = values_.recipes.find(actionId)) return *recipe;
    return AiAssistContextRecipe::defaultsFor(actionId);
}

void AiPromptConfigPage::updateSource(const QString& actionId, AiSourceGroup group, const QString& key,
                                      const ContextBlockConfig& config) {
    // Starting from recipeFor() means that the first edit of an action not yet in the map stores
    // its full defaults with this one change, and Save then writes them.
    const AiAssistContextRecipe recipe = recipeFor(actionId);
    AiOrderedMap<ContextBlockConfig> content = recipe.contentSources;
    AiOrderedMap<ContextBlockConfig> graph = recipe.graphSources;
    // A key the map lacks goes last.
    (group == AiSourceGroup::content ? content : graph).set(key, config);
    values_.recipes.set(actionId, recipe.copyWith({.contentSources = content, .graphSources = graph}));
    // Sent after the map is updated, because the listeners ignore other actions and fetch the new
    // recipe with recipeFor(). The tab and the action's own cards thus show the same recipe.
    Q_EMIT recipeChanged(actionId);
}

void AiPromptConfigPage::updateSelectionWindow(const QString& actionId, const AiSelectionContextWindow& window) {
    // From now on the recipe carries its own window and saves it.
    values_.recipes.set(actionId, recipeFor(actionId).copyWith({.selectionWindow = window}));
    Q_EMIT recipeChanged(actionId);
}

AiSourceChange AiPromptConfigPage::sourceChange() {
    const QPointer<AiPromptConfigPage> self(this);
    // The callback holds a guarded pointer, so a card that calls it after the page is gone changes
    // nothing.
    return [self](const QString& actionId, AiSourceGroup group, const QString& key, const ContextBlockConfig& config) {
        if (self) self->updateSource(actionId, group, key, config);
    };
}

QWidget* AiPromptConfigPage::outputPreferencesSection(const QString& actionId) {
    // Editor actions are tested first and get the writing card. For the rest the id decides:
    // "writeChapter" gets a source card, "generateChapterTitle" the two title cards, and an id
    // matched nowhere gets null.
    if (aiIsEditorAction(actionId)) {
        auto* card = new AiWritingPreferencesCard(
            values_.writingPreferences, actionId,
            [](const QString& title, QWidget* body) -> QWidget* { return new AiSettingsCard(title, body); },
            [this](const AiWritingPreferences& preferences) {
                values_.writingPreferences = preferences;
                Q_EMIT writingPreferencesChanged();
            });
        // Writing preferences are one set for all editor actions, so an edit in one tab must reach
        // the cards of the others. With the card as context, Qt drops the connection when the card
        // is destroyed.
        connect(this, &AiPromptConfigPage::writingPreferencesChanged, card,
                [this, card] { card->setPreferences(values_.writingPreferences); });
        return card;
    }
    AiRecipeSourcesCard* sources = nullptr;
    if (actionId == u"analyzeChapter") {
        sources = aiChapterAnalysisSourcesCard(actionId, recipeFor(actionId), sourceChange());
    } else if (actionId == u"writeChapter") {
        sources = aiChapterProseSourcesCard(actionId, recipeFor(actionId), sourceChange());
    }
    if (sources != nullptr) {
        connect(this, &AiPromptConfigPage::recipeChanged, sources, [this, sources, actionId](const QString& changed) {
            if (changed == actionId) sources->showRecipe(recipeFor(actionId));
        });
    }
    if (sources != nullptr) return sources;
    if (actionId == u"generateChapterTitle") return titleSection();
    // These two cards get no values and no callback from the page, and values_ has no member for
    // them.
    if (actionId == u"generateCover") return configCardColumn({new AiCoverContextCard, new AiCoverParametersCard});
    return nullptr;
}

QWidget* AiPromptConfigPage::titleSection() {
    auto* context = new AiTitleContextCard(values_.titlePreferences, [this](const ChapterTitleGenerationPreferences& changed) {
        updateTitlePreferences(changed);
    });
    AiTitlePreferencesCard::Callbacks callbacks;
    // This card reports one field at a time. Each callback merges it into values_ as it is at that
    // moment, not as it was when the card was built, so a length change followed by a keyword
    // change keeps both. The length band is set for the writing language in force at the time of
    // the change.
    callbacks.onLength = [this](int min, int max) {
        updateTitlePreferences(values_.titlePreferences.withLengthBand(appWritingOutputLanguage(), min, max));
    };
    callbacks.onKeepKeywords = [this](bool keep) {
        updateTitlePreferences(values_.titlePreferences.copyWith({.keepOriginalKeywords = keep}));
    };
    callbacks.onSpoiler = [this](const QString& level) {
        updateTitlePreferences(values_.titlePreferences.copyWith({.spoilerLevel = level}));
    };
    auto* preferences = new AiTitlePreferencesCard(values_.titlePreferences, std::move(callbacks));
    // Both cards listen, because each shows the same preferences and must follow an edit made in
    // the other.
    connect(this, &AiPromptConfigPage::titlePreferencesChanged, context,
            [this, context] { context->showPreferences(values_.titlePreferences); });
    connect(this, &AiPromptConfigPage::titlePreferencesChanged, preferences,
            [this, preferences] { preferences->showPreferences(values_.titlePreferences); });
    return configCardColumn({context, preferences});
}

void AiPromptConfigPage::updateTitlePreferences(const ChapterTitleGenerationPreferences& preferences) {
    values_.titlePreferences = preferences;
    Q_EMIT titlePreferencesChanged();
}

QWidget* AiPromptConfigPage::editorLeadSection(const QString& actionId) {
    if (!aiIsEditorAction(actionId)) return nullptr;
    const QPointer<AiPromptConfigPage> self(this);
    // The card starts with the effective window, not the recipe's own one, as a recipe may not
    // carry a window until updateSelectionWindow() has set it.
    auto* card = new AiSelectionWindowCard(actionId, recipeFor(actionId).effectiveSelectionWindow(),
                                           [self, actionId](const AiSelectionContextWindow& window) {
                                               if (self) self->updateSelectionWindow(actionId, window);
                                           });
    connect(this, &AiPromptConfigPage::recipeChanged, card, [this, card, actionId](const QString& changed) {
        if (changed == actionId) card->showWindow(recipeFor(actionId).effectiveSelectionWindow());
    });
    return card;
}

QWidget* AiPromptConfigPage::buildTab(const AiActionTabSpec& tab, const QString& groupSummary) {
    // Copied, because the lambda below is called long after the reference to the tab description
    // may have ended.
    const QString actionId = tab.actionId;
    auto* recipeTab = new AiRecipeTab({groupSummary, tab, recipeFor(actionId), sourceChange(),
                                       outputPreferencesSection(actionId), editorLeadSection(actionId)});
    connect(this, &AiPromptConfigPage::recipeChanged, recipeTab, [this, recipeTab, actionId](const QString& changed) {
        if (changed == actionId) recipeTab->showRecipe(recipeFor(actionId));
    });
    return recipeTab;
}

QWidget* AiPromptConfigPage::serviceSection() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    aiSwitch_ = new controls::Switch;
    aiSwitch_->setObjectName(QStringLiteral("ai-enabled-switch"));
    // clicked() comes from the user, not from setChecked(), so showing loaded values in
    // showServiceValues() does not come back here as an edit.
    connect(aiSwitch_, &QAbstractButton::clicked, this, [this](bool on) {
        values_.aiEnabled = on;
        Q_EMIT serviceValuesChanged();
    });
    column->addWidget(aiSettingsSwitchRow(configText("aiPromptEnableAiTitle"), configText("aiPromptEnableAiHint"), aiSwitch_));
    reviewSwitch_ = new controls::Switch;
    reviewSwitch_->setObjectName(QStringLiteral("ai-result-review-switch"));
    connect(reviewSwitch_, &QAbstractButton::clicked, this, [this](bool on) {
        values_.resultReview = on;
        Q_EMIT serviceValuesChanged();
    });
    column->addWidget(aiSettingsSwitchRow(configText("aiPromptResultReviewTitle"),
                                configText("aiPromptResultReviewHint") + wholeBookReviewSentence(), reviewSwitch_));
    qualitySwitch_ = new controls::Switch;
    qualitySwitch_->setObjectName(QStringLiteral("ai-quality-tier-switch"));
    connect(qualitySwitch_, &QAbstractButton::clicked, this, [this](bool on) {
        // The switch maps to two texts: on stores "advanced", off stores "standard".
        values_.qualityTier = on ? QStringLiteral("advanced") : QStringLiteral("standard");
        Q_EMIT serviceValuesChanged();
    });
    column->addWidget(aiSettingsSwitchRow(configText("aiQualityAdvancedTitle"), configText("aiQualityAdvancedHint"), qualitySwitch_));
    // Bound to body, so the connection ends with the card that holds the switches and their
    // pointers are not used afterwards.
    connect(this, &AiPromptConfigPage::serviceValuesChanged, body, [this] { showServiceValues(); });
    // Has to follow the creation of all three switches, since it uses each pointer without a null
    // check.
    showServiceValues();
    auto* card = new AiSettingsCard(configText("aiPromptServiceTitle"), body);
    card->setObjectName(QStringLiteral("ai-service-card"));
    return card;
}

void AiPromptConfigPage::showServiceValues() {
    // Any tier other than "advanced" shows as off. Showing it does not alter values_.
    const std::pair<controls::Switch*, bool> shown[] = {{aiSwitch_, values_.aiEnabled},
                                                        {reviewSwitch_, values_.resultReview},
                                                        {qualitySwitch_, values_.qualityTier == u"advanced"}};
    for (const auto& [toggle, on] : shown) {
        // Blocks the switch's signals for this one pass of the loop only, so setting the state
        // announces nothing to listeners.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(on);
    }
}

QWidget* AiPromptConfigPage::bottomToolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ai-prompt-config-toolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    row->setSpacing(12);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* reset = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::restore, scheme.primary, 18),
                                  configText("aiPromptResetAction"), bar);
    reset->setObjectName(QStringLiteral("ai-prompt-reset-button"));
    reset->setProperty("appButton", QStringLiteral("outlined"));
    auto* save = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::save, scheme.onPrimary, 18),
                                 configText("aiPromptSaveAction"), bar);
    save->setObjectName(QStringLiteral("ai-prompt-save-button"));
    // Stretch factors 1 and 2 share the width: of 300 free pixels, Reset gets about 100 and Save
    // about 200, as long as their minimum sizes allow it.
    row->addWidget(reset, 1);
    row->addWidget(save, 2);
    // Both stay enabled: presses queue up and run in order.
    connect(reset, &QPushButton::clicked, this,
            [this] { spawnLogged(resetRecipes(), QStringLiteral("[AiPromptConfigPage] reset failed: ")); });
    connect(save, &QPushButton::clicked, this,
            [this] { spawnLogged(saveAll(), QStringLiteral("[AiPromptConfigPage] save failed: ")); });
    return bar;
}

QWidget* AiPromptConfigPage::buildTitleBar() {
    // The lambda holds its own copy of the navigator function, so it does not depend on the page's
    // member.
    return controls::titledGlassAppBar(configText("aiPromptPageTitle"), [navigator = navigator_] { return app::popActionOf(navigator); },
                                       {QStringLiteral("ai-prompt-config-app-bar"), QStringLiteral("ai-prompt-config-back"),
                                        QStringLiteral("ai-prompt-config-title")});
}

QWidget* AiPromptConfigPage::buildLoaded() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    auto* tabBar = new QWidget;
    tabBar->setObjectName(QStringLiteral("ai-prompt-config-top-level-tab-bar"));
    auto* tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(12, 0, 12, 0);
    tabRow->setSpacing(4);
    auto* exclusive = new QButtonGroup(tabBar);
    groups_ = new QStackedWidget;
    groups_->setObjectName(QStringLiteral("ai-prompt-config-groups"));
    const std::vector<AiActionGroupSpec>& groups = aiBuildSettingGroups();
    // The loop keeps four things in step under the index i: the button, its id in the group, the
    // slot in groups_ and the entry in groupViews_. selectGroup() relies on this, so a group must
    // add to all of them or to none.
    for (int i = 0; i < int(groups.size()); ++i) {
        auto* tab = new QToolButton(tabBar);
        tab->setObjectName(QStringLiteral("ai-prompt-config-group-tab-%1").arg(i));
        tab->setProperty("appRole", QStringLiteral("navigationItem"));
        tab->setText(l10n::textOf(groups[std::size_t(i)].titleKey));
        tab->setCheckable(true);
        tab->setMinimumHeight(40);
        exclusive->addButton(tab, i);
        tabRow->addWidget(tab);
        groupTabs_ << tab;
        connect(tab, &QToolButton::clicked, this, [this, i] { selectGroup(i); });
        // A group view is made when first shown and kept, with its selected action.
        auto* slot = new QWidget;
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        groups_->addWidget(slot);
        groupViews_ << nullptr;
    }
    tabRow->addStretch(1);
    layout->addWidget(tabBar);
    layout->addWidget(groups_, 1);
    layout->addWidget(bottomToolbar());
    // Runs last, as it needs the filled lists. It builds the view of the first group only; with no
    // groups its range check makes it do nothing.
    selectGroup(0);
    return page;
}

// Ignores calls made before the first load, when groups_ is still null, and positions out of
// range: with three groups, 0 to 2 are accepted, -1 and 3 are not.
void AiPromptConfigPage::selectGroup(int index) {
    if (groups_ == nullptr || index < 0 || index >= groupTabs_.size()) return;
    if (groupViews_[index] == nullptr) {
        AiSettingsGroupView::Params params;
        params.group = aiBuildSettingGroups()[std::size_t(index)];
        params.buildTab = [this](const AiActionTabSpec& tab, const QString& summary) { return buildTab(tab, summary); };
        params.buildServiceCard = [this] { return serviceSection(); };
        auto* view = new AiSettingsGroupView(std::move(params));
        // Remembering the view is what makes a second visit skip this block and find the group as
        // it was left.
        groupViews_[index] = view;
        groups_->widget(index)->layout()->addWidget(view);
    }
    // Needed for calls that do not come from a click. The exclusive button group unchecks the
    // previous tab by itself.
    groupTabs_[index]->setChecked(true);
    groups_->setCurrentIndex(index);
}

// Gives 0 while the page is still loading, the group that will be shown first.
int AiPromptConfigPage::currentGroup() const { return groups_ != nullptr ? groups_->currentIndex() : 0; }

// value() gives null for a position outside the list, so no range check is needed.
AiSettingsGroupView* AiPromptConfigPage::groupView(int index) const { return groupViews_.value(index); }

void AiPromptConfigPage::reportFailure(const QString& titleKey, const QString& failure) const {
    // Without a toast service the failure appears only in the log, where the callers have already
    // written it.
    if (toasts_) toasts_->showError(l10n::textOf(titleKey), failure);
}

void AiPromptConfigPage::showInfo(const QString& textKey, std::optional<std::chrono::milliseconds> duration) const {
    if (!toasts_) return;
    // Save passes one second and Reset passes nothing, which leaves the time to the toast service.
    if (duration) {
        toasts_->showInfoFor(l10n::textOf(textKey), *duration);
    } else {
        toasts_->showInfo(l10n::textOf(textKey));
    }
}

}  // namespace quillory::ai

#include "moc_ai_prompt_config_page.cpp"
