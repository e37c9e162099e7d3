/*
 * Wraps the repository's pick in a time limit and turns exceptions into an empty result.
 */
#include "features/story_bible/presentation/character_random_avatar.h"

#include "core/single_shot_timer.h"
#include "core/time_limit.h"
#include "features/story_bible/data/character_avatar_repository.h"

#include <exception>

namespace quillory::story_bible {

// Both shared pointers are taken by value, so the coroutine itself keeps their objects alive while
// it is suspended.
QCoro::Task<std::optional<QString>> pickRandomAvatarUriSafely(std::shared_ptr<CharacterAvatarRepository> avatars,
                                                              std::shared_ptr<SingleShotTimer> timers,
                                                              std::optional<QString> gender) {
    if (!avatars || !timers) co_return std::nullopt;
    try {
        QCoro::Task<std::optional<QString>> picking = avatars->pickRandomOnlineAvatarUri(std::move(gender));
        QCoro::Task<std::optional<QString>> limited =
            withTimeLimit<std::optional<QString>>(std::move(picking), *timers, kRandomAvatarLimit);
        // Awaited inside the try: a task's exception is rethrown at co_await, so returning the
        // task unawaited would bypass the catch.
        const std::optional<QString> picked = co_await limited;
        co_return picked;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

}  // namespace quillory::story_bible
