/*
 * Maps each illustration kind to its name, asset file and label key through one switch, from which
 * the three public functions each pick a field.
 */
#include "features/onboarding/presentation/onboarding_illustration_kind.h"

namespace quillory::onboarding {

namespace {

struct KindTexts {
    const char* name;
    const char* asset;
    const char* labelKey;
};

// There is no default case, so a compiler can warn about a new enumerator without texts; a value
// outside the enum is undefined behaviour. The returned pointers refer to string literals and stay
// valid.
KindTexts textsOf(OnboardingIllustrationKind kind) {
    switch (kind) {
    case OnboardingIllustrationKind::WritingStudio:
        return {"writingStudio", "writing_studio", "onboardingArtWriting"};
    case OnboardingIllustrationKind::GraphCompanion:
        return {"graphCompanion", "graph_companion", "onboardingArtStory"};
    case OnboardingIllustrationKind::AiCompanion:
        return {"aiCompanion", "ai_companion", "onboardingArtAi"};
    case OnboardingIllustrationKind::AllianceCircle:
        return {"allianceCircle", "alliance_circle", "onboardingArtAcademy"};
    }
    Q_UNREACHABLE();
}

}  // namespace

QString illustrationName(OnboardingIllustrationKind kind) {
    return QString::fromLatin1(textsOf(kind).name);
}

QString illustrationPictureFile(OnboardingIllustrationKind kind) {
    // GraphCompanion gives "onboarding/graph_companion.svg", relative to the assets folder.
    return QStringLiteral("onboarding/%1.svg").arg(QLatin1String(textsOf(kind).asset));
}

QString illustrationLabelKey(OnboardingIllustrationKind kind) {
    return QString::fromLatin1(textsOf(kind).labelKey);
}

}  // namespace quillory::onboarding
