#pragma once
// One AI request of the rhythm summaries and the rhythm generation flows:
// the system text and the user text, sent as two messages in that order.

#include <QString>

namespace quillory::story {

struct SummaryAiPrompt {
    QString system;
    QString user;

    friend bool operator==(const SummaryAiPrompt&, const SummaryAiPrompt&) = default;
};

}  // namespace quillory::story
