#pragma once
// The fixed catalogue of prompt recipes: nine built-in actions, a generic
// recipe for any other action id, and the default temperatures.

#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/ai_ordered_map.h"

#include <QString>

#include <memory>

namespace quillory::ai {

struct AiPromptRecipe;

class AiPromptRecipeCatalog {
public:
    // The recipe of an action id, compared exactly: a built-in id gives its
    // one shared instance, anything else a new fallback "<id>.v1".
    static std::shared_ptr<const AiPromptRecipe> defaultsFor(const QString& actionId);
    static std::shared_ptr<const AiPromptRecipe> defaultsForFunction(AiFunctionType type);
    static double defaultTemperatureForFunction(AiFunctionType type);
    // By member name ("summarize", not "summarizeChapter"); 0.7 for any other name.
    static double defaultTemperatureForFunctionName(QStringView name);
    // A new map of the seven member names in declaration order.
    static AiOrderedMap<double> defaultTemperaturesByFunctionName();
};

}  // namespace quillory::ai
