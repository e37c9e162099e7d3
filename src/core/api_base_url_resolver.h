#pragma once
// Where the product's own server lives, for code that runs before or outside
// the account module: the user module installs a resolver that reads its
// configuration at each call. Before that, nothing is known.

#include <QString>

#include <functional>
#include <optional>

namespace quillory {

using ApiBaseUrlResolver = std::function<QString()>;

// An empty function removes the resolver.
void installApiBaseUrlResolver(ApiBaseUrlResolver resolver);
// The installed resolver's answer, or nothing without one.
std::optional<QString> resolveApiBaseUrl();

}  // namespace quillory
