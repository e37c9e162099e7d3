#pragma once
// The one list of what the product does not do yet. Each entry goes when the
// thing it names is built; a test holds the list against the code.

#include <span>
#include <string_view>

namespace quillory::app {

enum class NotBuiltKind { Capability, Service, Page, StartUpStep };

struct NotBuiltEntry {
    NotBuiltKind kind;
    std::string_view name;
};

std::span<const NotBuiltEntry> notBuiltEntries();
bool isNotBuilt(NotBuiltKind kind, std::string_view name);

}  // namespace quillory::app
