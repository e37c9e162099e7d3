/*
 * Hands out a plain function pointer to a coroutine that copies the session's jwt and finishes
 * without suspending, nullopt when there is none.
 */
#include "features/ai/application/ai_access_token_reader_provider.h"

#include "features/user/application/user_session_notifier.h"

namespace quillory::ai {
namespace {

QCoro::Task<std::optional<QString>> aiReadSessionAccessToken() {
    std::optional<QString> token = user::userSessionProvider().state().jwt;
    co_return token;
}

}  // namespace

AiAccessTokenReader aiAccessTokenReaderProvider() { return &aiReadSessionAccessToken; }

}  // namespace quillory::ai
