#include "app/not_built.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace quillory::app {
namespace {

using enum NotBuiltKind;

constexpr std::array kNotBuilt = {
    NotBuiltEntry{Capability, "deep_links"},
    NotBuiltEntry{Capability, "audio_playback"},
    NotBuiltEntry{Capability, "battery"},
    NotBuiltEntry{Capability, "connectivity"},
    NotBuiltEntry{Capability, "secure_storage"},
    NotBuiltEntry{Capability, "text_to_speech"},
    NotBuiltEntry{Capability, "hot_keys"},
    NotBuiltEntry{Capability, "screen_brightness"},
    NotBuiltEntry{Capability, "screen_info"},
    NotBuiltEntry{Capability, "share"},
    NotBuiltEntry{Capability, "tray"},
    NotBuiltEntry{Capability, "url_launcher"},
    NotBuiltEntry{Capability, "window_control"},
    NotBuiltEntry{ModuleServices, "community",
                  "after the submission repository the moderation repository, over the registered social client"},
    NotBuiltEntry{ModuleServices, "call_for_works", "CallAdminRepository"},
    NotBuiltEntry{Implementation, "CommunityJoinRequestsPage",
                  "the academy console pushes it and is not built; an academy's join requests are decided from "
                  "their messages meanwhile"},
    NotBuiltEntry{Implementation, "CommunityPublicApplicationPage",
                  "the academy console pushes it and is not built; the repository's public application calls and "
                  "their development answers exist"},
    NotBuiltEntry{Implementation, "LegacyMigrationStartupRedirector",
                  "the direct upgrade's coordinator and page are built and routed on phones; left are the "
                  "redirector around the app shell (moving to \"legacy-direct-upgrade\" once, after the next "
                  "frame) and the launch controller handing the registered coordinator's shouldStart to "
                  "AppRouter::forShell, so \"/home\" is not redirected yet"},
    NotBuiltEntry{Implementation, "ReaderOnlineStoreActions",
                  "an online-store book's top bar links its author and academy but offers no favourite or follow: "
                  "the reader page is not yet handed the store repository"},
    NotBuiltEntry{Page, "mine-reading"},
    NotBuiltEntry{Page, "community-home"},
    NotBuiltEntry{Page, "community-mine"},
    NotBuiltEntry{Page, "community-people"},
    NotBuiltEntry{Page, "community-works"},
    NotBuiltEntry{Page, "community-follow"},
    NotBuiltEntry{Page, "community-search"},
    NotBuiltEntry{Page, "community-history"},
    NotBuiltEntry{Page, "community-author-follow"},
    NotBuiltEntry{Page, "community-author-profile",
                  "its header is to show the author's GrowthPublicBadge, keyed \"growth-public-\" and the author id"},
    NotBuiltEntry{Page, "online-work-detail"},
    NotBuiltEntry{Page, "community-public-cooperation"},
    NotBuiltEntry{Page, "community-detail"},
    NotBuiltEntry{
        Page, "academy-master",
        "reachable by link and not access control: the page handles the server's 401 and 403 answers"},
    NotBuiltEntry{
        Page, "community-console",
        "reachable by link and not access control: the page handles the server's 401 and 403 answers"},
    NotBuiltEntry{
        Page, "community-cooperation-console",
        "reachable by link and not access control: the page handles the server's 401 and 403 answers"},
    NotBuiltEntry{Page, "community-forum-article"},
    NotBuiltEntry{
        Page, "social-review-community",
        "reachable by link and not access control: the page handles the server's 401 and 403 answers; the "
        "submission's reading preview, opened from its cards, comes with it"},
    NotBuiltEntry{Page, "reading-home"},
    NotBuiltEntry{Page, "reading-search"},
    NotBuiltEntry{Page, "invite-share"},
    NotBuiltEntry{Page, "entity-share"},
    NotBuiltEntry{Page, "call-publish"},
    NotBuiltEntry{Page, "call-mine"},
    NotBuiltEntry{
        Page, "call-admin-console",
        "reachable by link and not access control: the page handles the server's 401 and 403 answers"},
    NotBuiltEntry{Page, "call-publisher-organization",
                  "declared only while a PublisherOrganizationRepository is registered"},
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

bool isNotBuilt(NotBuiltKind kind, std::string_view name) {
    return std::ranges::any_of(
        kNotBuilt, [&](const NotBuiltEntry& entry) { return entry.kind == kind && entry.name == name; });
}

void printNotBuilt() {
    qDebug().noquote() << "[not built]" << kNotBuilt.size() << "entries";
    for (const NotBuiltEntry& entry : kNotBuilt) {
        const QString name = QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        const QString note = QString::fromUtf8(entry.note.data(), static_cast<qsizetype>(entry.note.size()));
        qDebug().noquote() << "[not built]" << kindName(entry.kind) << name
                           << (note.isEmpty() ? QString() : QStringLiteral("- ") + note);
    }
}

}  // namespace quillory::app
