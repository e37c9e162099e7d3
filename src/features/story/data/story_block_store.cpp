/*
 * Creates, updates, reads and deletes story blocks, and makes sure a work has a writing-norms
 * rule. Creating or updating a world rule first runs the validator, which sees a title and one
 * text: the payload's content or, failing that, a summary. Operations that read before they write
 * run as a lambda inside one transaction, joined to the caller's when one is passed. The default
 * norms go through the ordinary create path, so they meet the same check as other world rules.
 */
#include "features/story/data/story_block_store.h"

#include "features/story/data/story_json_column.h"
#include "features/story/domain/world_entry_rules.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/data/story_sql.h"
#include "l10n/app_language.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryBlock;
using database::StoryBlocksCompanion;
using database::StoryGraphEdge;
using database::StoryGraphNode;
using database::Transaction;

const QString kWorldRule = QStringLiteral("world_rule");

QString refsJson(const QStringList& refs) {
    json::Json array = json::Json::array();
    for (const QString& ref : refs) {
        array.push_back(json::toUtf8(ref));
    }
    return json::dumpCompactText(array);
}

// The payload's "content" when it holds one; a value that is not text is a type error.
std::optional<QString> contentOf(const json::Json& payload) {
    // A payload that isn't an object, has no "content" or holds null there gives nothing, and
    // callers then fall back to a summary. An empty text still counts as content.
    if (!payload.is_object()) {
        return std::nullopt;
    }
    const auto found = payload.find("content");
    if (found == payload.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw StoryValueTypeError(QStringLiteral("content"), QStringLiteral("a text"));
    }
    return json::toQString(found->get<std::string>());
}

// The "ruleType" value is what ensureDefaultWritingNorms searches for. If it changes here alone,
// the search no longer finds the rule it made, and every call adds another one.
json::Json writingNormsPayload() {
    json::Json payload = json::Json::object();
    payload["ruleType"] = "writing";
    payload["category"] = "rule";
    payload["scope"] = "global";
    payload["enabled"] = true;
    payload["importance"] = "core";
    payload["isDefault"] = true;
    return payload;
}

}  // namespace

// Title and summary are fixed when the rule is created. A later change of language leaves a stored
// rule as it is, because the lookup goes by payload and not by title.
QString StoryBlockStore::writingNormsTitle() {
    return l10n::AppLanguage::isChinese() ? QStringLiteral("AI 写作基础规范")
                                          : QStringLiteral("AI writing norms");
}

QString StoryBlockStore::writingNormsSummary() {
    if (l10n::AppLanguage::isChinese()) {
        return QStringLiteral(
            "已确认的人物、设定与大纲为准，不新增未确认事实；保持人物语气与关系一致，不擅自改变立场；"
            "使用简体中文，长短句交错，避免堆砌形容词；单章结尾留一个可续写的钩子，不写超出本章目标的情节。");
    }
    return QStringLiteral(
        "Confirmed characters, settings and the outline stand; add no unconfirmed facts. Keep the "
        "characters' "
        "voices and relationships consistent and never change where they stand without cause. Write in "
        "English, "
        "vary the length of sentences and avoid piling up adjectives. End each chapter on a hook to continue "
        "from, "
        "and write nothing beyond the chapter's goal.");
}

StoryBlockStore::StoryBlockStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock, IdGenerator newId,
                                 WorldEntryValidator validator)
    : db_(std::move(db)),
      clock_(clock),
      newId_(std::move(newId)),
      validator_(validator ? std::move(validator) : WorldEntryValidator([](const QString& title, const QString& content) {
          // The namespace must be written out: inside the class, the bare name would find the
          // member function instead of the free rule.
          return story::validateWorldEntry(title, content);
      })) {}

void StoryBlockStore::validateWorldEntry(const QString& title, const QString& content) const {
    // The validator returns a message to refuse and nothing to accept.
    if (const std::optional<QString> message = validator_(title, content)) {
        throw StateError(*message);
    }
}

QCoro::Task<StoryBlock> StoryBlockStore::createBlock(StoryBlockDraft draft, Transaction* tx) {
    if (draft.kind == kWorldRule) {
        // Runs before an id is taken or a row written, so a refused draft leaves no trace. With
        // content "A" and summary "B", "A" is checked; without content, "B" is.
        validateWorldEntry(draft.title, contentOf(draft.payload).value_or(draft.summary));
    }
    // Read once, so that a new block's created and updated times are equal.
    const qint64 now = clock_.nowMs();
    const QString id = newId_();
    const StoryBlocksCompanion values{
        .id = id,
        .workId = draft.workId,
        .chapterId = draft.chapterId,
        .kind = draft.kind,
        .title = draft.title,
        .summary = draft.summary,
        .payloadJson = json::dumpCompactText(draft.payload),
        .sourceType = draft.sourceType,
        .sourceRefJson = refsJson(draft.sourceRefs),
        .sourceHash = draft.sourceHash,
        .confidence = nullptr,
        .createdAt = now,
        .updatedAt = now};
    co_await db_->insert(values, tx);
    // Read back because the row has columns that the values above don't set, such as the revision.
    co_return co_await db_->selectSingle<StoryBlock>(sql::kWhereId, sqlArgs(id), tx);
}

QCoro::Task<void> StoryBlockStore::updateBlock(QString blockId, json::Json payload, std::optional<QString> title,
                                               std::optional<QString> summary, std::optional<QString> sourceType,
                                               Transaction* tx) {
    // Wrapped so that the payload always counts as given: even a JSON null replaces the stored
    // payload.
    std::optional<json::Json> given(std::move(payload));
    // The two methods order their optional texts differently: title, summary, source type there
    // become source type, summary, title here. All three have the same type, so the compiler would
    // not notice a swap.
    co_await updateBlockRecord(std::move(blockId), std::move(given), std::move(sourceType), std::move(summary),
                               std::move(title), tx);
}

QCoro::Task<void> StoryBlockStore::updateBlockRecord(QString blockId, std::optional<json::Json> payload,
                                                     std::optional<QString> sourceType,
                                                     std::optional<QString> summary, std::optional<QString> title,
                                                     Transaction* outer) {
    database::AppDatabase& db = *db_;
    // The check reads the stored block; one transaction keeps the row from
    // changing between that read and the write.
    auto update = [&](Transaction& tx) -> QCoro::Task<void> {
        // Throws when the block is missing, so the transaction ends before any write.
        const StoryBlock block = co_await db.selectSingle<StoryBlock>(sql::kWhereId, sqlArgs(blockId), &tx);
        if (block.kind == kWorldRule) {
            const std::optional<QString> content = payload ? contentOf(*payload) : std::nullopt;
            // An update that brings no title, summary or content, such as one of the source type
            // alone, skips the check. A rule that would fail it today can still take such an
            // update.
            if (title || summary || content) {
                // Checks the title as it will stand after the update. The text is the new content,
                // else the new summary, else the stored summary; a new title alone is therefore
                // checked with the stored summary.
                validateWorldEntry(title.value_or(block.title), content.value_or(summary.value_or(block.summary)));
            }
        }
        // Both lists must grow in step, because placeholders are matched by position. Title and
        // source type given yields "title = ?, source_type = ?, revision = revision + 1,
        // updated_at = ?" with the arguments title, source type, time and id.
        QStringList sets;
        database::SqlArgs args;
        if (title) {
            sets << QStringLiteral("title = ?");
            args.emplace_back(*title);
        }
        if (summary) {
            sets << QStringLiteral("summary = ?");
            args.emplace_back(*summary);
        }
        if (payload) {
            sets << QStringLiteral("payload_json = ?");
            args.emplace_back(json::dumpCompactText(*payload));
        }
        if (sourceType) {
            sets << QStringLiteral("source_type = ?");
            args.emplace_back(*sourceType);
        }
        // Counted in the statement, so a concurrent update is never lost.
        sets << QStringLiteral("revision = revision + 1") << QStringLiteral("updated_at = ?");
        args.emplace_back(clock_.nowMs());
        // Last, for the placeholder in the WHERE clause.
        args.emplace_back(blockId);
        const database::TableChanges changed{{StoryBlock::table().name(), database::ChangeKind::Update}};
        co_await db.execute(QStringLiteral("UPDATE story_blocks SET ") + sets.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE id = ?"),
                            std::move(args), changed, &tx);
    };
    // Awaited here because the lambda refers to this coroutine's parameters and locals, which must
    // live until it has finished.
    co_await db.transaction(update, outer);
}

QCoro::Task<std::optional<StoryBlock>> StoryBlockStore::getBlock(QString blockId, Transaction* tx) {
    co_return co_await db_->selectFirst<StoryBlock>(sql::kWhereId, sqlArgs(blockId), tx);
}

QCoro::Task<void> StoryBlockStore::deleteBlockCascade(QString blockId, Transaction* outer) {
    database::AppDatabase& db = *db_;
    auto remove = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryBlock> block = co_await db.selectFirst<StoryBlock>(sql::kWhereId, sqlArgs(blockId), &tx);
        // A missing block is no error here, unlike in updateBlockRecord; deleting twice does
        // nothing the second time.
        if (!block) {
            co_return;
        }
        // Edges go first: the subqueries find them through the nodes' block_id, so once the nodes
        // were gone they would match nothing and the edges would stay behind. The id is passed
        // twice, once for each end of an edge.
        co_await db.deleteWhere<StoryGraphEdge>(
            QStringLiteral("from_node_id IN (SELECT id FROM story_graph_nodes WHERE block_id = ?) "
                           "OR to_node_id IN (SELECT id FROM story_graph_nodes WHERE block_id = ?)"),
            sqlArgs(blockId, blockId), &tx);
        co_await db.deleteWhere<StoryGraphNode>(QStringLiteral("block_id = ?"), sqlArgs(blockId), &tx);
        co_await db.deleteWhere<StoryBlock>(QStringLiteral("id = ?"), sqlArgs(blockId), &tx);
    };
    co_await db.transaction(remove, outer);
}

QCoro::Task<StoryBlock> StoryBlockStore::ensureDefaultWritingNorms(QString workId, Transaction* outer) {
    database::AppDatabase& db = *db_;
    // Looked for and created in one transaction, so two calls make one rule.
    auto ensure = [&](Transaction& tx) -> QCoro::Task<StoryBlock> {
        const std::vector<StoryBlock> rules = co_await db.selectRows<StoryBlock>(
            QStringLiteral("WHERE work_id = ? AND kind = ?"), sqlArgs(workId, kWorldRule), &tx);
        for (const StoryBlock& rule : rules) {
            const json::Json payload = decodeStoredObject(rule.payloadJson);
            const auto found = payload.find("ruleType");
            // The type is tested before the text is taken, so a rule with another kind of value
            // here is passed over instead of throwing. Only "ruleType" decides: a writing rule
            // that is disabled or not marked as default also counts, and no second one is made.
            if (found != payload.end() && found->is_string() && found->get<std::string>() == "writing") {
                StoryBlock existing = rule;
                co_return existing;
            }
        }
        // The payload has no "content", so createBlock checks the summary. If the validator
        // refuses it, the error leaves through the transaction and no rule is created.
        StoryBlockDraft draft{.workId = workId,
                              .chapterId = std::nullopt,
                              .kind = kWorldRule,
                              .title = writingNormsTitle(),
                              .summary = writingNormsSummary(),
                              .payload = writingNormsPayload(),
                              .sourceType = QStringLiteral("system"),
                              .sourceRefs = {},
                              .sourceHash = std::nullopt};
        // Passing the transaction on keeps the insert together with the search above.
        co_return co_await createBlock(std::move(draft), &tx);
    };
    co_return co_await db.transaction(ensure, outer);
}

}  // namespace quillory::story
