#pragma once
// Whether the user asked the system for fewer animations.

namespace quillory::platform {

bool platformReducesMotion();

}  // namespace quillory::platform
