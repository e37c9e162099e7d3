#pragma once
// A random online avatar for a character, or none: without a repository,
// after 15 seconds without an answer and on any failure. Callers treat
// none as "no avatar" and say nothing.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::story_bible {

class CharacterAvatarRepository;

inline constexpr std::chrono::milliseconds kRandomAvatarLimit{15000};

QCoro::Task<std::optional<QString>> pickRandomAvatarUriSafely(std::shared_ptr<CharacterAvatarRepository> avatars,
                                                              std::shared_ptr<SingleShotTimer> timers,
                                                              std::optional<QString> gender);

}  // namespace quillory::story_bible
