#pragma once
// The four pictures of the introduction slides, in slide order.

#include <QString>

namespace quillory::onboarding {

enum class OnboardingIllustrationKind { WritingStudio, GraphCompanion, AiCompanion, AllianceCircle };

// "writingStudio", ...: names the picture's identity key "onboarding-art-<name>".
QString illustrationName(OnboardingIllustrationKind kind);
// The picture inside the assets folder: "onboarding/<asset name>.svg".
QString illustrationPictureFile(OnboardingIllustrationKind kind);
// The localisation key of the picture's accessible label.
QString illustrationLabelKey(OnboardingIllustrationKind kind);

}  // namespace quillory::onboarding
