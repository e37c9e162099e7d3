#pragma once
// The selectable results of a writing action: its streamed answer cut into
// candidates. The prompts ask for marker lines "【候选 N】" or, for a book in
// English, "【Candidate N】" (three bulleted
// lines for the next-sentence hint); a JSON object with a "candidates" array
// is taken too, and as a last resort the whole text is one candidate.
//
//     for (const AiGeneratedCandidate& each : parseWritingCandidates(action, wholeText)) {
//         list << each.label + u": " + each.text;   // "候选 1: ..."
//     }

#include "features/ai/domain/ai_function_type.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace quillory::ai {

struct AiGeneratedCandidate {
    // "候选 " and the 1-based position, or the label the AI gave in JSON.
    QString label;
    // Trimmed, never empty.
    QString text;

    friend bool operator==(const AiGeneratedCandidate&, const AiGeneratedCandidate&) = default;
};

// A whole trimmed line "【候选 N】" or "【Candidate N】", with optional white
// space inside.
const QRegularExpression& candidateMarkerPattern();

// A stream as the author reads it while it runs: each marker line becomes
// its candidate's label in the app's language.
QString withCandidateLabels(const QString& streamed);

// The candidates of one completed stream of the writing action.
std::vector<AiGeneratedCandidate> parseWritingCandidates(AiFunctionType action, const QString& wholeText);
// The bodies after marker lines; lines before the first marker are dropped.
std::vector<AiGeneratedCandidate> parseMarkedCandidates(const QString& text);
// Up to three distinct bulleted lines, else the first non-empty line.
std::vector<AiGeneratedCandidate> parseNextHintCandidates(const QString& text);

}  // namespace quillory::ai
