/*
 * Decides from the completion flag and a location's path whether a navigation is redirected; the
 * path match is exact, so "/onboarding/" does not count as the introduction.
 */
#include "features/onboarding/domain/onboarding_redirect.h"

namespace quillory::onboarding {

namespace {

QStringView pathOf(const QString& location) {
    qsizetype end = location.size();
    // The earlier separator wins: "/a#b?c" gives "/a". The view returned points into location and
    // lives no longer than it.
    for (const QChar separator : {QChar(u'?'), QChar(u'#')}) {
        const qsizetype at = location.indexOf(separator);
        if (at >= 0 && at < end) end = at;
    }
    return QStringView(location).left(end);
}

}  // namespace

std::optional<QString> onboardingRedirect(bool completed, const QString& location) {
    const bool onOnboarding = pathOf(location) == QStringView(kOnboardingPath);
    if (completed) {
        if (onOnboarding) return QString::fromUtf16(kOnboardingDoneLocation);
        return std::nullopt;
    }
    if (onOnboarding) return std::nullopt;
    return QString::fromUtf16(kOnboardingPath);
}

}  // namespace quillory::onboarding
