/*
 * Keeps each AI setting as one JSON text in a key/value row, with every table access going through
 * readValue and writeValue. Loads turn a missing row, JSON of the wrong shape or a caught
 * exception into a default, while saves let errors reach whoever awaits them. Recipes and
 * temperatures start from a full default map and lay the stored entries over it. A prompt
 * configuration is built on the single recipe lookup, which itself loads the whole recipe map.
 */
#include "features/ai/data/ai_prompt_config_store.h"

#include "core/api_base_url_resolver.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/ai_writing_preferences.h"
#include "features/ai/domain/chapter_title_generation_preferences.h"
#include "features/ai/domain/continue_prompt_config.h"

#include <QDebug>

#include <algorithm>

namespace quillory::ai {
namespace {

// These keys identify the stored rows. After changing one, loads no longer find the value saved
// under the old key and return the default.
const QString kAiStoreEnabledKey = QStringLiteral("ai.enabled");
const QString kAiStoreQualityTierKey = QStringLiteral("ai.preferences.quality_tier");
const QString kAiStoreResultReviewKey = QStringLiteral("ai.preferences.result_review");
const QString kAiStoreChapterTitleKey = QStringLiteral("ai.preferences.chapter_title");
const QString kAiStoreWritingKey = QStringLiteral("ai.preferences.writing_actions.v1");
const QString kAiStoreRecipesKey = QStringLiteral("ai.assist.context_recipes");
const QString kAiStoreTemperaturesKey = QStringLiteral("ai.temperatures");

// Called only from the catch blocks, so it reports thrown errors. A row that merely has the wrong
// JSON shape gives its default without a log line.
void aiStoreWarn(const char* operation, const std::exception& error) {
    qWarning().noquote() << "[AiPromptConfigStore]" << operation << "failed:" << error.what();
}

// {"<member>": boolean}; a missing row or member gives the default, anything else unreadable too.
bool aiStoreFlag(const std::optional<QString>& stored, bool fallback) {
    if (!stored) return fallback;
    const std::optional<json::Json> value = json::parse(*stored);
    if (!value || !value->is_object()) return fallback;
    const json::Json* flag = json::presentMember(*value, "enabled");
    // The kind is checked before the value is taken, so the number 1 or the text "true" gives the
    // fallback and is not converted.
    if (flag == nullptr || !flag->is_boolean()) return fallback;
    return flag->get<bool>();
}

QString aiStoreFlagJson(bool enabled) {
    json::Json object = json::Json::object();
    object["enabled"] = enabled;
    return json::dumpCompactText(object);
}

}  // namespace

AiPromptConfigStore::AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db)
    : AiPromptConfigStore(std::move(db), SystemClock::instance()) {}

// The clock is kept as a reference and must outlive the store; the database is shared and kept
// alive by it.
AiPromptConfigStore::AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A key added here also enters the default recipe map and therefore what
// resetAssistRecipes writes.
const QStringList& AiPromptConfigStore::assistActionKeys() {
    static const QStringList keys = {
        QStringLiteral("continueWriting"), QStringLiteral("nextHint"),
        QStringLiteral("expand"),          QStringLiteral("condense"),
        QStringLiteral("polish"),          QStringLiteral("analyzeChapter"),
        QStringLiteral("writeChapter"),    QStringLiteral("generateChapterTitle"),
        QStringLiteral("generateCover")};
    return keys;
}

AiOrderedMap<AiAssistContextRecipe> AiPromptConfigStore::defaultAssistRecipes() {
    AiOrderedMap<AiAssistContextRecipe> recipes;
    for (const QString& key : assistActionKeys()) recipes.set(key, AiAssistContextRecipe::defaultsFor(key));
    return recipes;
}

// The key is taken by value because a coroutine's reference parameter could dangle once the caller
// has moved on during the query.
QCoro::Task<std::optional<QString>> AiPromptConfigStore::readValue(QString key) const {
    // Held by the frame: a store is a small value that may be gone before the reply.
    const std::shared_ptr<database::AppDatabase> db = db_;
    // A QCoro task starts running when called, so the member was copied before this first
    // suspension. No coroutine of this class touches a member after a co_await; keep it so, or a
    // store destroyed in the meantime would be read.
    const std::optional<database::AppSettingsEntry> row =
        co_await db->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"),
                                                             database::sqlArgs(key));
    if (!row) co_return std::nullopt;
    std::optional<QString> value(row->valueJson);
    co_return value;
}

QCoro::Task<void> AiPromptConfigStore::writeValue(QString key, QString valueJson) const {
    const std::shared_ptr<database::AppDatabase> db = db_;
    // The time is taken here, before the wait, so it marks when the save was requested, not when
    // the database finished. It also means the clock is not needed after the suspension.
    const database::AppSettingsEntriesCompanion values{
        .key = std::move(key), .valueJson = std::move(valueJson), .updatedAt = clock_.nowMs()};
    co_await db->upsert(values);
}

QCoro::Task<QString> AiPromptConfigStore::loadBackendUrl() const {
    // Nothing is awaited here, so the task is already complete when it is returned to the caller.
    const std::optional<QString> url = resolveApiBaseUrl();
    co_return url ? text::trimmed(*url) : QString();
}

QCoro::Task<bool> AiPromptConfigStore::loadAiEnabled() const {
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreEnabledKey);
        const std::optional<QString> stored = co_await reading;
        // Only a real boolean counts; {"enabled": "false"} leaves the switch on.
        co_return aiStoreFlag(stored, true);
    } catch (const std::exception& error) {
        aiStoreWarn("loadAiEnabled", error);
        // A failed read counts as switched on, the same answer as for a missing row, so a database
        // error does not turn the features off.
        co_return true;
    }
}

QCoro::Task<void> AiPromptConfigStore::saveAiEnabled(bool enabled) const {
    QCoro::Task<void> writing = writeValue(kAiStoreEnabledKey, aiStoreFlagJson(enabled));
    co_await writing;
}

QCoro::Task<QString> AiPromptConfigStore::loadQualityTier() const {
    const QString standard = QStringLiteral("standard");
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreQualityTierKey);
        const std::optional<QString> stored = co_await reading;
        if (!stored) co_return standard;
        const std::optional<json::Json> value = json::parse(*stored);
        const json::Json* tier = value ? json::presentMember(*value, "qualityTier") : nullptr;
        // The comparison is exact and case-sensitive: "Advanced", a number or a missing member all
        // read as "standard".
        const bool advanced = tier != nullptr && tier->is_string() && tier->get<std::string>() == "advanced";
        co_return advanced ? QStringLiteral("advanced") : standard;
    } catch (const std::exception& error) {
        aiStoreWarn("loadQualityTier", error);
        co_return standard;
    }
}

QCoro::Task<void> AiPromptConfigStore::saveQualityTier(QString tier) const {
    // The check comes before any write, so a rejected tier leaves the stored row as it was. As
    // this is a coroutine, the exception is kept in the task and appears when it is awaited, not
    // at the call.
    if (tier != u"standard" && tier != u"advanced") {
        throw AiArgumentError(QStringLiteral("qualityTier"), tier,
                              QStringLiteral("The quality tier must be \"standard\" or \"advanced\"."));
    }
    json::Json object = json::Json::object();
    object["qualityTier"] = json::toUtf8(tier);
    QCoro::Task<void> writing = writeValue(kAiStoreQualityTierKey, json::dumpCompactText(object));
    co_await writing;
}

QCoro::Task<bool> AiPromptConfigStore::loadAiResultReviewEnabled() const {
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreResultReviewKey);
        const std::optional<QString> stored = co_await reading;
        // The fallback is the opposite of the master switch: without a usable stored value this
        // one stays off.
        co_return aiStoreFlag(stored, false);
    } catch (const std::exception& error) {
        aiStoreWarn("loadAiResultReviewEnabled", error);
        co_return false;
    }
}

QCoro::Task<void> AiPromptConfigStore::saveAiResultReviewEnabled(bool enabled) const {
    QCoro::Task<void> writing = writeValue(kAiStoreResultReviewKey, aiStoreFlagJson(enabled));
    co_await writing;
}

QCoro::Task<ChapterTitleGenerationPreferences> AiPromptConfigStore::loadChapterTitlePreferences() const {
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreChapterTitleKey);
        const std::optional<QString> stored = co_await reading;
        if (!stored) co_return ChapterTitleGenerationPreferences();
        const std::optional<json::Json> value = json::parse(*stored);
        if (!value || !value->is_object()) co_return ChapterTitleGenerationPreferences();
        // An exception thrown while the object is decoded ends in the catch below, so the caller
        // then gets the complete default and no partly filled value.
        co_return ChapterTitleGenerationPreferences::fromJson(*value);
    } catch (const std::exception& error) {
        aiStoreWarn("loadChapterTitlePreferences", error);
        co_return ChapterTitleGenerationPreferences();
    }
}

QCoro::Task<void> AiPromptConfigStore::saveChapterTitlePreferences(
    ChapterTitleGenerationPreferences preferences) const {
    QCoro::Task<void> writing =
        writeValue(kAiStoreChapterTitleKey, json::dumpCompactText(preferences.toJson()));
    co_await writing;
}

QCoro::Task<AiWritingPreferences> AiPromptConfigStore::loadWritingPreferences() const {
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreWritingKey);
        const std::optional<QString> stored = co_await reading;
        // A missing row is treated as an empty object and goes through fromJson, whereas text that
        // is not a JSON object gives a default-constructed value.
        const std::optional<json::Json> value = json::parse(stored.value_or(QStringLiteral("{}")));
        if (!value || !value->is_object()) co_return AiWritingPreferences();
        co_return AiWritingPreferences::fromJson(*value);
    } catch (const std::exception& error) {
        aiStoreWarn("loadWritingPreferences", error);
        co_return AiWritingPreferences();
    }
}

QCoro::Task<void> AiPromptConfigStore::saveWritingPreferences(AiWritingPreferences preferences) const {
    QCoro::Task<void> writing = writeValue(kAiStoreWritingKey, json::dumpCompactText(preferences.toJson()));
    co_await writing;
}

QCoro::Task<AiOrderedMap<AiAssistContextRecipe>> AiPromptConfigStore::loadAssistRecipes() const {
    // Built outside the try block so that the early returns and the catch can all use it. An
    // exception from building it is therefore not caught here.
    AiOrderedMap<AiAssistContextRecipe> defaults = defaultAssistRecipes();
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreRecipesKey);
        const std::optional<QString> stored = co_await reading;
        if (!stored) co_return defaults;
        const std::optional<json::Json> value = json::parse(*stored);
        if (!value || !value->is_object()) co_return defaults;
        // The stored entries go into a copy. If the third entry throws, the first two are already
        // set in the copy, but the catch still returns the untouched defaults.
        AiOrderedMap<AiAssistContextRecipe> recipes = defaults;
        for (const auto& [key, entry] : value->items()) {
            // An entry that is no object, such as "polish": 5, is passed over and its built-in
            // recipe stands. Only an entry that makes fromJson throw discards the others.
            if (!entry.is_object()) continue;
            const QString actionKey = json::toQString(key);
            // Keys outside assistActionKeys are accepted as well, so the result can hold more
            // recipes than the default map.
            recipes.set(actionKey, AiAssistContextRecipe::fromJson(actionKey, entry));
        }
        co_return recipes;
    } catch (const std::exception& error) {
        // One bad entry discards every stored recipe.
        aiStoreWarn("loadAssistRecipes", error);
        co_return defaults;
    }
}

QCoro::Task<void> AiPromptConfigStore::saveAssistRecipes(AiOrderedMap<AiAssistContextRecipe> recipes) const {
    json::Json object = json::Json::object();
    // The object is built from the given map alone and replaces the whole row. A recipe left out
    // of the map is lost from storage and, for a listed action, reads as its built-in one next
    // time.
    for (const auto& [key, recipe] : recipes.entries()) object[json::toUtf8(key)] = recipe.toJson();
    QCoro::Task<void> writing = writeValue(kAiStoreRecipesKey, json::dumpCompactText(object));
    co_await writing;
}

QCoro::Task<void> AiPromptConfigStore::resetAssistRecipes() const {
    // Resetting writes the defaults out as stored recipes and does not remove the row, so later
    // loads lay these saved copies over the built-in ones.
    QCoro::Task<void> writing = saveAssistRecipes(defaultAssistRecipes());
    co_await writing;
}

QCoro::Task<AiAssistContextRecipe> AiPromptConfigStore::loadAssistRecipe(QString key) const {
    QCoro::Task<AiOrderedMap<AiAssistContextRecipe>> loading = loadAssistRecipes();
    const AiOrderedMap<AiAssistContextRecipe> recipes = co_await loading;
    // The pointer refers into the local map, so the recipe is copied into the result before the
    // map goes away. A key found in neither the defaults nor the stored entries gets defaultsFor.
    const AiAssistContextRecipe* recipe = recipes.find(key);
    co_return recipe != nullptr ? *recipe : AiAssistContextRecipe::defaultsFor(key);
}

QCoro::Task<ContinuePromptConfig> AiPromptConfigStore::loadPromptConfigForAction(QString key) const {
    try {
        // The key is copied, not moved, into the call because the catch below still compares it.
        QCoro::Task<AiAssistContextRecipe> loading = loadAssistRecipe(key);
        const AiAssistContextRecipe recipe = co_await loading;
        // Read errors were already turned into defaults inside loadAssistRecipes. What reaches the
        // catch comes from building the default recipes or from this conversion.
        co_return recipe.toPromptConfig();
    } catch (const std::exception& error) {
        aiStoreWarn("loadPromptConfigForAction", error);
        co_return key == u"analyzeChapter" ? ContinuePromptConfig::analysisFallback()
                                           : ContinuePromptConfig::generalFallback();
    }
}

QCoro::Task<AiOrderedMap<double>> AiPromptConfigStore::loadTemperatures() const {
    AiOrderedMap<double> defaults = AiPromptRecipeCatalog::defaultTemperaturesByFunctionName();
    try {
        QCoro::Task<std::optional<QString>> reading = readValue(kAiStoreTemperaturesKey);
        const std::optional<QString> stored = co_await reading;
        if (!stored) co_return defaults;
        const std::optional<json::Json> value = json::parse(*stored);
        if (!value || !value->is_object()) co_return defaults;
        AiOrderedMap<double> temperatures = defaults;
        for (const auto& [name, entry] : value->items()) {
            const QString functionName = json::toQString(name);
            // A bad entry affects only itself here. A stored 1.7 becomes 1.0 and -0.2 becomes 0.0,
            // while the text "0.5" is not a number and gives the catalogue's default for that
            // name.
            temperatures.set(functionName,
                             entry.is_number()
                                 ? std::clamp(entry.get<double>(), 0.0, 1.0)
                                 : AiPromptRecipeCatalog::defaultTemperatureForFunctionName(functionName));
        }
        co_return temperatures;
    } catch (const std::exception& error) {
        aiStoreWarn("loadTemperatures", error);
        // The stored values were laid over a copy, so the defaults returned here hold none of
        // them.
        co_return defaults;
    }
}

}  // namespace quillory::ai
