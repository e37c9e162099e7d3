#pragma once
// Writes one rhythm node's summary from its children's material through the
// AI gateway ("summarizeChapter"). More than ten children are folded through
// chunk summaries of ten first. Every reply's billed units are counted, also
// for a reply that is then rejected; a transient gateway failure is retried
// once after two seconds.
//
//     RhythmSummaryComposer composer(ai);
//     const SummaryLadderGeneration generation =
//         co_await composer.generate(children, SummaryLadderLevel::beat, [&] { ++calls; }, 400, title);

#include "features/ai/domain/summary_ladder_prompt.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::ai {

class BackendAiService;

class RhythmSummaryComposer {
public:
    static constexpr std::chrono::seconds kRetryDelay{2};
    static inline const QString kMissingSummaryMessage = QStringLiteral("AI 摘要响应缺少有效 summary 字段");

    // The service must outlive the composer; timers run the retry pause
    // (Qt timers when null).
    explicit RhythmSummaryComposer(BackendAiService& ai, std::shared_ptr<SingleShotTimer> timers = nullptr);

    // onModelCall runs right before each gateway call this starts (not for a
    // retry). Any failing call ends it with that failure.
    QCoro::Task<SummaryLadderGeneration> generate(std::vector<SummaryChildInput> children, SummaryLadderLevel level,
                                                  std::function<void()> onModelCall, int targetChars,
                                                  QString title);

    double totalBilledUnits() const { return totalBilledUnits_; }
    void resetBilledUnits() { totalBilledUnits_ = 0; }

    static bool isTransientAiError(const std::exception_ptr& error);
    // Texts of a JSON list, trimmed, blanks dropped, at most three; nothing
    // for a value that is not a list.
    static QStringList stringList(const nlohmann::ordered_json& value);

private:
    QCoro::Task<SummaryLadderGeneration> callModel(story::SummaryAiPrompt prompt);
    QCoro::Task<SummaryLadderGeneration> callModelOnce(const story::SummaryAiPrompt& prompt);

    BackendAiService& ai_;
    std::shared_ptr<SingleShotTimer> timers_;
    double totalBilledUnits_ = 0;
};

}  // namespace quillory::ai
