#pragma once
// The author's saved defaults of the editor writing actions. Reading is
// lenient field by field: anything unusable takes its default.

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillory::ai {

// What copyWith replaces; an unset member keeps the current value.
struct AiWritingPreferenceChanges {
    std::optional<double> expandRatio;
    std::optional<double> condenseRatio;
    std::optional<QString> polishMode;
    std::optional<int> continueChars;
    std::optional<QString> continueFocus;
};

struct AiWritingPreferences {
    double expandRatio = 1.5;
    double condenseRatio = 0.6;
    QString polishMode = QStringLiteral("natural");
    int continueChars = 500;
    QString continueFocus = QStringLiteral("auto");
    // Always 3: there is no other choice.
    int nextHintCount = 3;

    static AiWritingPreferences fromJson(const nlohmann::ordered_json& object);
    nlohmann::ordered_json toJson() const;
    // No check of the accepted values here.
    AiWritingPreferences copyWith(const AiWritingPreferenceChanges& changes) const;

    friend bool operator==(const AiWritingPreferences&, const AiWritingPreferences&) = default;
};

}  // namespace quillory::ai
