/*
 * Converts actions to their names and back; the reverse lookup compares against aiFunctionName, so
 * both directions share one set of spellings.
 */
#include "features/ai/domain/ai_function_type.h"

namespace quillory::ai {

QString aiFunctionName(AiFunctionType type) {
    switch (type) {
        case AiFunctionType::continueWriting:
            return QStringLiteral("continueWriting");
        case AiFunctionType::expand:
            return QStringLiteral("expand");
        case AiFunctionType::condense:
            return QStringLiteral("condense");
        case AiFunctionType::polish:
            return QStringLiteral("polish");
        case AiFunctionType::nextHint:
            return QStringLiteral("nextHint");
        case AiFunctionType::analyzeChapter:
            return QStringLiteral("analyzeChapter");
        case AiFunctionType::summarize:
            return QStringLiteral("summarize");
    }
    Q_UNREACHABLE();
    return {};
}

QString aiFunctionActionId(AiFunctionType type) {
    return type == AiFunctionType::summarize ? QStringLiteral("summarizeChapter") : aiFunctionName(type);
}

// Written as an exclusion, so a newly added action counts as writing until it is named here.
bool isWritingAction(AiFunctionType type) {
    return type != AiFunctionType::analyzeChapter && type != AiFunctionType::summarize;
}

// Accepts member names, not action ids: "summarize" is found, "summarizeChapter" gives nothing. An
// action absent from kAiFunctionTypes is never found.
std::optional<AiFunctionType> aiFunctionTypeFromName(QStringView name) {
    for (const AiFunctionType type : kAiFunctionTypes) {
        if (aiFunctionName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace quillory::ai
