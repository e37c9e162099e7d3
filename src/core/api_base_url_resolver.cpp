/*
 * Keeps one process-wide resolver and calls it anew for each query, caching no answer.
 */
#include "core/api_base_url_resolver.h"

namespace quillory {
namespace {

// Built on first use, so static initialisers elsewhere can already install into it.
ApiBaseUrlResolver& installedApiBaseUrlResolver() {
    static ApiBaseUrlResolver resolver;
    return resolver;
}

}  // namespace

void installApiBaseUrlResolver(ApiBaseUrlResolver resolver) { installedApiBaseUrlResolver() = std::move(resolver); }

std::optional<QString> resolveApiBaseUrl() {
    const ApiBaseUrlResolver& resolver = installedApiBaseUrlResolver();
    if (!resolver) {
        return std::nullopt;
    }
    return resolver();
}

}  // namespace quillory
