#pragma once
// The actions of an AI panel request, in the order several texts are chosen by.

#include <QString>

#include <array>
#include <optional>

namespace quillory::ai {

enum class AiFunctionType { continueWriting, expand, condense, polish, nextHint, analyzeChapter, summarize };

inline constexpr std::array<AiFunctionType, 7> kAiFunctionTypes = {
    AiFunctionType::continueWriting, AiFunctionType::expand,   AiFunctionType::condense,
    AiFunctionType::polish,          AiFunctionType::nextHint, AiFunctionType::analyzeChapter,
    AiFunctionType::summarize};

// The text recipes and gateway requests name the action by; only summarize
// differs from its member name ("summarizeChapter").
QString aiFunctionActionId(AiFunctionType type);
// The member name, the key of the temperature table.
QString aiFunctionName(AiFunctionType type);
// continueWriting up to and including nextHint; the other two analyse.
bool isWritingAction(AiFunctionType type);
// The member whose name equals `name` exactly.
std::optional<AiFunctionType> aiFunctionTypeFromName(QStringView name);

}  // namespace quillory::ai
