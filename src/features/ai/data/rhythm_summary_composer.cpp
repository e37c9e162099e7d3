/*
 * Builds a summary prompt from a node's children, sends it to the AI service and reads the JSON
 * reply into a SummaryLadderGeneration. generate decides between one call and a fold over chunks;
 * each call goes through callModel, which adds the retry, and callModelOnce, which sends, counts
 * the cost and checks the reply. The billed units add up over chunks, retries and later generate
 * calls until resetBilledUnits. A chunk that still fails after callModel ends the whole
 * generation, and the chunk summaries made before it are lost.
 */
#include "features/ai/data/rhythm_summary_composer.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/timer_delay.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/summary_ladder.h"

#include <algorithm>

namespace quillory::ai {

namespace {

constexpr std::size_t kFanIn = 10;
constexpr int kMinimumChunkTarget = 120;
constexpr qsizetype kMaxListItems = 3;

const QString kInvalidTurnMessage = QStringLiteral("AI 摘要响应的 turn 字段不是文本");

// Maps a failure to the text code that isTransientAiError looks up. A gateway exception carries
// its own code; an unlisted type, such as the StateError of a rejected reply, becomes
// ai_request_failed, which is not in the transient list and so is not retried.
QString errorCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AiGatewayException& gateway) {
        return gateway.code();
    } catch (const AiInsufficientPointsException&) {
        return QStringLiteral("insufficient_credits");
    } catch (const AiAuthRequiredException&) {
        return QStringLiteral("unauthorized");
    } catch (...) {
        return QStringLiteral("ai_request_failed");
    }
}

// A member that is absent or null gives way to the next key, but the first one present decides:
// {"summary": null, "text": "x"} gives "x", while {"summary": " ", "text": "x"} fails.
QString summaryOf(const json::Json& data) {
    for (const std::string_view key : {"summary", "text", "content"}) {
        const json::Json* value = json::presentMember(data, key);
        if (value == nullptr) {
            continue;
        }
        const QString summary =
            value->is_string() ? text::trimmed(json::toQString(value->get<std::string>())) : QString();
        if (summary.isEmpty()) {
            break;
        }
        return summary;
    }
    throw StateError(RhythmSummaryComposer::kMissingSummaryMessage);
}

// The turn is optional, yet strict when given: a missing member gives an empty text, while a null
// or a number fails the whole reply.
QString turnOf(const json::Json& data) {
    const auto turn = data.find("turn");
    if (turn == data.end()) {
        return {};
    }
    if (!turn->is_string()) {
        throw StateError(kInvalidTurnMessage);
    }
    return text::trimmed(json::toQString(turn->get<std::string>()));
}

}  // namespace

RhythmSummaryComposer::RhythmSummaryComposer(BackendAiService& ai, std::shared_ptr<SingleShotTimer> timers)
    : ai_(ai), timers_(timers ? std::move(timers) : std::make_shared<QtSingleShotTimer>()) {}

QCoro::Task<SummaryLadderGeneration> RhythmSummaryComposer::generate(std::vector<SummaryChildInput> children,
                                                                     SummaryLadderLevel level,
                                                                     std::function<void()> onModelCall,
                                                                     int targetChars, QString title) {
    const auto noteCall = [&] {
        if (onModelCall) {
            onModelCall();
        }
    };
    if (children.empty()) {
        co_return SummaryLadderGeneration{};
    }
    // Asked in the language the book's summaries are written in.
    QString written = title;
    // The language is detected once, from the title and the original summaries, so the chunk
    // prompts and the final prompt ask for the same one.
    for (const SummaryChildInput& child : children) written += u'\n' + child.summary;
    const WritingOutputLanguage language = detectWritingOutputLanguage(written, appWritingOutputLanguage());
    if (children.size() <= kFanIn) {
        noteCall();
        co_return co_await callModel(buildSummaryLadderPrompt(children, level, targetChars, title, language));
    }
    // Chunk summaries get 60 percent of the target: 400 gives 240, while 150 gives 90 and is
    // raised to 120.
    const int chunkTarget = std::max(kMinimumChunkTarget, roundHalfAway(0.6 * targetChars));
    std::vector<SummaryChildInput> synthetic;
    for (const std::vector<SummaryChildInput>& chunk : chunkForFanIn(children)) {
        noteCall();
        const SummaryLadderGeneration part =
            co_await callModel(buildSummaryLadderPrompt(chunk, level, chunkTarget, title, language));
        const QString summary = part.summary.trimmed();
        if (summary.isEmpty()) {
            continue;
        }
        // The summary and the open threads go on to the final prompt; a chunk's turn and entity
        // changes are dropped. Numbering by the kept count leaves no gap after a skipped chunk.
        synthetic.push_back(SummaryChildInput{.id = u"chunk-"_qs + QString::number(synthetic.size()),
                                              .summary = summary,
                                              .arcOpenThreads = part.arcOpenThreads});
    }
    if (synthetic.empty()) {
        co_return SummaryLadderGeneration{};
    }
    // The fold is one level deep: however many chunk summaries there are, they go into this one
    // prompt, at the full target length.
    noteCall();
    co_return co_await callModel(buildSummaryLadderPrompt(synthetic, level, targetChars, title, language));
}

QCoro::Task<SummaryLadderGeneration> RhythmSummaryComposer::callModel(story::SummaryAiPrompt prompt) {
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await callModelOnce(prompt);
        } catch (...) {
            // Kept for after the handler, because C++ does not allow co_await inside a catch block
            // and the retry pause needs one.
            failure = std::current_exception();
        }
        if (attempt > 1 || !isTransientAiError(failure)) {
            std::rethrow_exception(failure);
        }
        co_await delayFor(*timers_, kRetryDelay);
    }
}

QCoro::Task<SummaryLadderGeneration> RhythmSummaryComposer::callModelOnce(const story::SummaryAiPrompt& prompt) {
    QList<ChatMessage> messages{ChatMessage{QStringLiteral("system"), prompt.system},
                                ChatMessage{QStringLiteral("user"), prompt.user}};
    const AiJsonResult result =
        co_await ai_.analyzeJsonWithOptions(QStringLiteral("summarizeChapter"), std::move(messages));
    // Counted before the reply is read: a rejected reply was still billed.
    totalBilledUnits_ += result.billing ? result.billing->billedUnits : 0.0;
    SummaryLadderGeneration generation;
    generation.summary = summaryOf(result.data);
    generation.arcTurn = turnOf(result.data);
    // A missing list becomes JSON null, which stringList turns into an empty list, so a reply
    // without these members is still accepted.
    const auto member = [&](const char* key) {
        const auto found = result.data.find(key);
        return found == result.data.end() ? json::Json() : *found;
    };
    generation.arcOpenThreads = stringList(member("openThreads"));
    generation.bookEntityChanges = stringList(member("entityChanges"));
    co_return generation;
}

bool RhythmSummaryComposer::isTransientAiError(const std::exception_ptr& error) {
    static const QStringList transient{
        QStringLiteral("upstream_error"),          QStringLiteral("upstream_timeout"),
        QStringLiteral("operation_in_progress"),   QStringLiteral("upstream_stream_interrupted"),
        QStringLiteral("ai_unavailable"),          QStringLiteral("ai_network_error"),
        QStringLiteral("upstream_empty_delivery"), QStringLiteral("ai_stream_missing_terminal"),
    };
    return transient.contains(errorCode(error));
}

QStringList RhythmSummaryComposer::stringList(const json::Json& value) {
    QStringList texts;
    if (!value.is_array()) {
        return texts;
    }
    for (const json::Json& element : value) {
        QString item;
        if (element.is_string()) {
            item = json::toQString(element.get<std::string>());
        } else if (!element.is_null()) {
            // A number or an object in the list is kept as its compact JSON text, so 3 becomes
            // "3".
            item = json::dumpCompactText(element);
        }
        item = text::trimmed(item);
        if (!item.isEmpty()) {
            texts.append(item);
        }
        // Counts kept texts, not elements: ["a", "", null, "b", "c", "d"] gives a, b and c.
        if (texts.size() == kMaxListItems) {
            break;
        }
    }
    return texts;
}

}  // namespace quillory::ai
