#pragma once
// The AI settings kept in the application's settings table under keys that
// begin with "ai.". Reading never fails: a missing row, unreadable JSON or a
// value of the wrong kind gives the built-in default, and a wrong value stays
// stored until its next save. The store holds no state, so every load reads
// the table afresh: each load is one single-row select, each save one upsert.

#include "features/ai/domain/ai_ordered_map.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::ai {

struct AiAssistContextRecipe;
struct AiWritingPreferences;
struct ChapterTitleGenerationPreferences;
struct ContinuePromptConfig;

class AiPromptConfigStore {
public:
    explicit AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db);
    // The clock stamps the write time of each save.
    AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    // The actions offered on the AI settings page, in the order of the default recipe map.
    static const QStringList& assistActionKeys();
    // The built-in recipe of each of those actions.
    static AiOrderedMap<AiAssistContextRecipe> defaultAssistRecipes();

    // The AI gateway base URL from the installed resolver, trimmed; empty
    // without one. Reads nothing from the table.
    QCoro::Task<QString> loadBackendUrl() const;

    // The master switch of the AI features: "enabled" of the entry
    // "ai.enabled"; true unless it is the boolean false.
    QCoro::Task<bool> loadAiEnabled() const;
    QCoro::Task<void> saveAiEnabled(bool enabled) const;

    // "advanced" only for exactly that text, else "standard".
    QCoro::Task<QString> loadQualityTier() const;
    // Anything but "standard" or "advanced" throws AiArgumentError naming
    // "qualityTier" and writes nothing.
    QCoro::Task<void> saveQualityTier(QString tier) const;

    // Off unless stored as the boolean true.
    QCoro::Task<bool> loadAiResultReviewEnabled() const;
    QCoro::Task<void> saveAiResultReviewEnabled(bool enabled) const;

    QCoro::Task<ChapterTitleGenerationPreferences> loadChapterTitlePreferences() const;
    QCoro::Task<void> saveChapterTitlePreferences(ChapterTitleGenerationPreferences preferences) const;

    QCoro::Task<AiWritingPreferences> loadWritingPreferences() const;
    QCoro::Task<void> saveWritingPreferences(AiWritingPreferences preferences) const;

    // The default map with the stored recipes laid over it in stored order;
    // one unreadable entry discards every stored recipe.
    QCoro::Task<AiOrderedMap<AiAssistContextRecipe>> loadAssistRecipes() const;
    QCoro::Task<void> saveAssistRecipes(AiOrderedMap<AiAssistContextRecipe> recipes) const;
    QCoro::Task<void> resetAssistRecipes() const;
    // The stored recipe of the key, or its built-in one.
    QCoro::Task<AiAssistContextRecipe> loadAssistRecipe(QString key) const;
    // The resolved configuration of the key's recipe; the fixed fallback
    // (the analysis one for "analyzeChapter") when that fails.
    QCoro::Task<ContinuePromptConfig> loadPromptConfigForAction(QString key) const;

    // The catalogue's default temperatures with the stored ones laid over
    // them, clamped to 0..1; unknown names follow in stored order.
    QCoro::Task<AiOrderedMap<double>> loadTemperatures() const;

private:
    // The stored JSON text of a key, nothing without a row; database errors propagate.
    QCoro::Task<std::optional<QString>> readValue(QString key) const;
    QCoro::Task<void> writeValue(QString key, QString valueJson) const;

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::ai
