#include "features/ai/data/ai_prompt_config_store.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"

#include <QDebug>

namespace quillory::ai {

AiPromptConfigStore::AiPromptConfigStore(std::shared_ptr<database::AppDatabase> db) : db_(std::move(db)) {}

QCoro::Task<bool> AiPromptConfigStore::loadAiEnabled() const {
    // Held by the frame: a store is a small value that may be gone before the reply.
    const std::shared_ptr<database::AppDatabase> db = db_;
    try {
        const std::optional<database::AppSettingsEntry> row = co_await db->selectFirst<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), database::sqlArgs(QStringLiteral("ai.enabled")));
        if (!row) co_return true;
        const std::optional<json::Json> value = json::parse(row->valueJson);
        if (!value) co_return true;
        const json::Json* enabled = json::presentMember(*value, "enabled");
        // Only a real boolean counts; {"enabled": "false"} leaves the switch on.
        co_return enabled == nullptr || !enabled->is_boolean() || enabled->get<bool>();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[AiPromptConfigStore] loadAiEnabled failed:" << error.what();
        co_return true;
    }
}

}  // namespace quillory::ai
