#pragma once
// A picture reference that a legacy record names: kept only when it is an
// address the app can load from the network, as no legacy file comes along.

#include <QString>

#include <optional>

namespace quillory::migration {

// The trimmed text when it is an http or https address with a host.
std::optional<QString> legacyRemoteImageReference(const QString& reference);

}  // namespace quillory::migration
