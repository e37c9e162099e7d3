#pragma once
// The session controller as the social client's session.
//
//     QuillorySocialClient client(config, socialSessionOf(controller), tokens);

#include "features/social_core/data/social_session.h"

#include <memory>

namespace quillory::user {
class UserSessionController;
}

namespace quillory::social {

std::shared_ptr<SocialSession> socialSessionOf(std::shared_ptr<user::UserSessionController> controller);

}  // namespace quillory::social
