/*
 * Keeps a fixed table of unbuilt things, which the query searches by kind and name and the printer
 * writes out line by line. The table is constant and lives as long as the program, so the span and
 * the text views handed out stay valid.
 */
#include "app/not_built.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace quillory::app {
namespace {

using enum NotBuiltKind;

// The array's length is deduced from its entries, so the list needs at least one entry to compile
// in this form.
constexpr std::array kNotBuilt = {
    NotBuiltEntry{Capability, "battery", "the reader's header shows no battery reading"},
    NotBuiltEntry{Capability, "text_to_speech", "the reader offers no read-aloud; its service reports itself unsupported"},
    NotBuiltEntry{Capability, "screen_brightness", "the reader dims its page with a veil instead"},
};

const char* kindName(NotBuiltKind kind) {
    switch (kind) {
        case Capability:
            return "capability";
        case ShellService:
            return "shell service";
        case ModuleServices:
            return "module services";
        case Page:
            return "page";
        case StartUpStep:
            return "start-up step";
        case Implementation:
            return "implementation";
    }
    return "";
}

}  // namespace

std::span<const NotBuiltEntry> notBuiltEntries() { return kNotBuilt; }

// Both parts must match exactly: Capability with "battery" is found, Page with "battery" is not.
bool isNotBuilt(NotBuiltKind kind, std::string_view name) {
    return std::ranges::any_of(
        kNotBuilt, [&](const NotBuiltEntry& entry) { return entry.kind == kind && entry.name == name; });
}

void printNotBuilt() {
    qDebug().noquote() << "[not built]" << kNotBuilt.size() << "entries";
    for (const NotBuiltEntry& entry : kNotBuilt) {
        // A string view need not end in a null character, so its length is passed along with its
        // data.
        const QString name = QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        const QString note = QString::fromUtf8(entry.note.data(), static_cast<qsizetype>(entry.note.size()));
        qDebug().noquote() << "[not built]" << kindName(entry.kind) << name
                           << (note.isEmpty() ? QString() : QStringLiteral("- ") + note);
    }
}

}  // namespace quillory::app
