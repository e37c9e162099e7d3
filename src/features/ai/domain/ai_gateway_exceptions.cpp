/*
 * Wraps a gateway code in an exception_ptr without throwing, giving insufficient credits a type of
 * its own.
 */
#include "features/ai/domain/ai_gateway_exceptions.h"

namespace quillory::ai {

std::exception_ptr aiExceptionForCode(const QString& code) {
    if (code == QLatin1String("insufficient_credits")) {
        return std::make_exception_ptr(AiInsufficientPointsException());
    }
    return std::make_exception_ptr(AiGatewayException(code));
}

}  // namespace quillory::ai
