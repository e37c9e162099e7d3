#pragma once
// The one list of what the product does not do yet. Each entry goes when the
// thing it names is built; tests hold the list against the code.

#include <span>
#include <string_view>

namespace quillory::app {

enum class NotBuiltKind {
    Capability,      // a native capability neither the host nor the application serves
    ShellService,    // a shell service type the bootstrap does not register yet
    ModuleServices,  // a module (by id) that does not register its services yet
    Page,            // a route (by name) that shows the not-available page
    StartUpStep,     // a step of the application's start-up sequence
    Implementation,  // an interface that code already takes, with no implementation yet
};

struct NotBuiltEntry {
    NotBuiltKind kind;
    std::string_view name;
    std::string_view note = {};  // what the issue that builds it must keep
};

std::span<const NotBuiltEntry> notBuiltEntries();
bool isNotBuilt(NotBuiltKind kind, std::string_view name);
// Prints the list to the debug console (debug builds call it at start).
void printNotBuilt();

}  // namespace quillory::app
