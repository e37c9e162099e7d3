#pragma once
// The material of one rhythm node's children and the prompt that asks the AI
// to fold it into the node's summary. Pure.

#include "features/ai/domain/writing_output_language.h"
#include "features/story/domain/summary_ai_prompt.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::ai {

// Processed bottom up in this order; the name is stored and hashed.
enum class SummaryLadderLevel { beat, stage, book };

// "beat", "stage", "book".
QString levelName(SummaryLadderLevel level);
// The word the prompts name the level with, in the book's language.
QString levelWord(SummaryLadderLevel level, WritingOutputLanguage language = WritingOutputLanguage::chinese);
// The level's name on screen, in the interface language.
QString levelLabel(SummaryLadderLevel level);

struct SummaryChildInput {
    // A chapter id, a child node id or "chunk-<k>"; never sent to the AI.
    QString id;
    QString summary;
    // The child's dependency fingerprint; never sent to the AI.
    QString summaryFingerprint;
    QString functionKind;
    QStringList arcOpenThreads;
    QStringList facts;

    friend bool operator==(const SummaryChildInput&, const SummaryChildInput&) = default;
};

struct SummaryLadderGeneration {
    QString summary;
    QString arcTurn;
    QStringList arcOpenThreads;
    QStringList bookEntityChanges;

    friend bool operator==(const SummaryLadderGeneration&, const SummaryLadderGeneration&) = default;
};

// Asked in the book's language; an English book's target is in words, at
// two thirds of a word per character of the Chinese target.
story::SummaryAiPrompt buildSummaryLadderPrompt(const std::vector<SummaryChildInput>& children,
                                                SummaryLadderLevel level, int targetChars, const QString& title,
                                                WritingOutputLanguage language = WritingOutputLanguage::chinese);

// Consecutive runs of ten; the last one holds the rest.
template <typename T>
std::vector<std::vector<T>> chunkForFanIn(const std::vector<T>& items) {
    constexpr std::size_t kFanIn = 10;
    std::vector<std::vector<T>> chunks;
    for (std::size_t start = 0; start < items.size(); start += kFanIn) {
        const std::size_t end = std::min(items.size(), start + kFanIn);
        chunks.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                            items.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return chunks;
}

}  // namespace quillory::ai
