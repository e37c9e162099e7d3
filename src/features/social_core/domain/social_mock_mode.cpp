/*
 * Turns one environment variable into the flag; unset, empty or "true" leaves it off.
 */
#include "features/social_core/domain/social_mock_mode.h"

#include <QByteArray>
#include <QtGlobal>

namespace quillory::social {

SocialMockMode SocialMockMode::fromEnvironment() {
    return SocialMockMode{qgetenv("QUILLORY_COMMUNITY_MOCK") == QByteArrayLiteral("1")};
}

}  // namespace quillory::social
