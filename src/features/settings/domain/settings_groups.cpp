/*
 * Builds the settings page's groups in one pass and picks the one to show. The built-in groups are
 * filled first; contributions, sorted by their order value, then either append a section to one of
 * them or become a shortcut group with a route. Only after that are the groups moved into display
 * order and those without content removed. Texts are resolved while building, so a language change
 * shows only after a rebuild. Selection returns a pointer into the caller's vector, which must
 * therefore outlive its use.
 */
#include "features/settings/domain/settings_groups.h"

#include "core/text.h"
#include "l10n/app_localizations.h"

#include <QStringList>

#include <algorithm>

namespace quillory::settings {
namespace {

using namespace settings_group_ids;

// Matches the whole id exactly. A contribution listed here is dropped whichever group it names,
// shortcuts included.
bool isSkippedSettingsContribution(const QString& id) {
    return id == u"message" || id == u"invite.section" || id == u"wallet";
}

// An unset text gives an empty string instead of a call on an empty callable.
QString settingsText(const app::AppText& text) { return text ? text() : QString(); }

SettingsTileData settingsTile(SettingsTileKind kind, appearance::AppIconRole icon, QString title,
                              std::optional<QString> routeName = std::nullopt) {
    SettingsTileData tile;
    tile.kind = kind;
    tile.icon = icon;
    tile.title = std::move(title);
    tile.routeName = std::move(routeName);
    return tile;
}

SettingsTileData contributedSettingsTile(const app::AppSettingsContributionItem& item) {
    SettingsTileData tile = settingsTile(SettingsTileKind::Contributed, item.icon, settingsText(item.title),
                                         item.routeName);
    tile.id = item.id;
    tile.subtitle = settingsText(item.subtitle);
    return tile;
}

// The Windows build's own switch, with its built-in texts.
QString closeToTraySwitchTitle() {
    // Only the exact code "en" gets the English text; every other language gets the Chinese one.
    return l10n::AppLocalizations::of().languageCode() == u"en" ? QStringLiteral("Minimize to tray when closing")
                                                                 : QStringLiteral("关闭窗口时最小化到托盘");
}

// Sets no route, so a built-in group survives the final filter only if some section of it holds a
// tile.
SettingsGroupData builtInSettingsGroup(const char16_t* id, QString title, appearance::AppIconRole icon) {
    SettingsGroupData group;
    group.groupId = QString::fromUtf16(id);
    group.title = std::move(title);
    group.icon = icon;
    return group;
}

}  // namespace

// A blank override counts as none. Otherwise titles are gathered across section borders and the
// search stops at the second: tiles A, B and C give "A / B", a single tile gives "A", and no tile
// gives an empty text.
QString SettingsGroupData::summary() const {
    if (summaryOverride) {
        const QString override = text::trimmed(*summaryOverride);
        if (!override.isEmpty()) return override;
    }
    QStringList titles;
    for (const SettingsSectionData& section : sections) {
        for (const SettingsTileData& tile : section.tiles) {
            // A desktop group holding just the close-to-tray switch therefore has content but an
            // empty summary.
            if (!tile.isSettingsTile()) continue;
            titles.append(tile.title);
            if (titles.size() == 2) return titles.join(QStringLiteral(" / "));
        }
    }
    return titles.join(QStringLiteral(" / "));
}

// A route is enough by itself, which is what keeps shortcut groups, as they have no sections.
// Sections count only when they hold a tile, so a titled but empty section does not keep its
// group.
bool SettingsGroupData::hasContent() const {
    if (routeName && !routeName->isEmpty()) return true;
    return std::any_of(sections.begin(), sections.end(),
                       [](const SettingsSectionData& section) { return !section.tiles.empty(); });
}

std::vector<SettingsTileData> settingsAppearanceTiles() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return {settingsTile(SettingsTileKind::Appearance, appearance::AppIconRole::palette,
                         texts.settingsAppearanceSection()),
            settingsTile(SettingsTileKind::FontFamily, appearance::AppIconRole::fontDownload,
                         texts.settingsFontFamily()),
            settingsTile(SettingsTileKind::Language, appearance::AppIconRole::language,
                         texts.settingsLanguage())};
}

std::vector<SettingsTileData> settingsAboutTiles() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const auto about = [](appearance::AppIconRole icon, QString title, const char* route) {
        SettingsTileData tile =
            settingsTile(SettingsTileKind::About, icon, std::move(title), QString::fromLatin1(route));
        // The route name doubles as the tile's id, so renaming a route renames the id as well. The
        // value is present because the line above passes a route for each tile.
        tile.id = tile.routeName.value();
        return tile;
    };
    return {about(appearance::AppIconRole::help, texts.settingsHelpCenter(), "settings-about-help"),
            about(appearance::AppIconRole::share, texts.settingsShareWithFriends(), "invite-share"),
            about(appearance::AppIconRole::gift, texts.settingsFeedbackReward(),
                  "settings-about-feedback-reward"),
            about(appearance::AppIconRole::bugReport, texts.settingsReportIssue(), "settings-about-feedback"),
            about(appearance::AppIconRole::document, texts.settingsTerms(), "settings-about-terms"),
            about(appearance::AppIconRole::info, texts.settingsAboutUs(), "settings-about-us")};
}

std::vector<SettingsGroupData> buildSettingsGroups(const app::PlatformProfile& platform,
                                                   const std::vector<app::AppSettingsContribution>& contributions) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

    // From here on the local variable shares its name with the appearance namespace. Names before
    // :: are looked up among namespaces and types only, so appearance::AppIconRole still resolves.
    SettingsGroupData appearance = builtInSettingsGroup(kAppearance, texts.settingsAppearanceSection(),
                                                        appearance::AppIconRole::palette);
    appearance.sections.push_back({texts.settingsAppearanceSection(), settingsAppearanceTiles()});

    SettingsGroupData workspace = builtInSettingsGroup(kWorkspace, texts.settingsWorkspaceSection(),
                                                       appearance::AppIconRole::openFolder);
    SettingsSectionData workspaceSection{texts.settingsWorkspaceSection(), {}};
    // Where the platform has no workspace directory, snapshot retention becomes the first tile and
    // so leads the group's summary.
    if (platform.supportsWorkspaceDirectory()) {
        workspaceSection.tiles.push_back(settingsTile(SettingsTileKind::WorkspaceFolder,
                                                      appearance::AppIconRole::openFolder,
                                                      texts.settingsWorkspacePath()));
    }
    workspaceSection.tiles.push_back(settingsTile(SettingsTileKind::SnapshotRetention,
                                                  appearance::AppIconRole::history,
                                                  texts.settingsSnapshotRetention()));
    for (SettingsTileData& tile : settingsDataManagementTiles()) workspaceSection.tiles.push_back(std::move(tile));
    workspace.sections.push_back(std::move(workspaceSection));

    SettingsGroupData account =
        builtInSettingsGroup(kAccount, texts.userSettingsSection(), appearance::AppIconRole::person);

    // Stays empty off desktop builds, which later makes contributions aimed at the desktop group
    // fall away. On a desktop build other than Windows it starts without sections and is shown
    // only if a contribution adds a tile.
    std::optional<SettingsGroupData> desktop;
    if (platform.isDesktopBuild()) {
        desktop = builtInSettingsGroup(kDesktop, texts.desktopSettingsSection(),
                                       appearance::AppIconRole::desktopWindows);
        if (platform.isWindows) {
            desktop->sections.push_back(
                {texts.desktopSettingsSection(),
                 {settingsTile(SettingsTileKind::CloseToTray, appearance::AppIconRole::desktopWindows,
                               closeToTraySwitchTitle())}});
        }
    }

    SettingsGroupData about =
        builtInSettingsGroup(kAbout, texts.settingsAboutSection(), appearance::AppIconRole::info);
    about.sections.push_back({texts.settingsAboutSection(), settingsAboutTiles()});

    std::vector<const app::AppSettingsContribution*> sorted;
    sorted.reserve(contributions.size());
    for (const app::AppSettingsContribution& contribution : contributions) sorted.push_back(&contribution);
    // Sorts pointers, leaving the caller's vector untouched. Stability keeps ties in their
    // incoming order: a(20), b(10), c(10) becomes b, c, a.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->order < b->order; });

    std::vector<SettingsGroupData> shortcuts;
    for (const app::AppSettingsContribution* contribution : sorted) {
        if (isSkippedSettingsContribution(contribution->id)) continue;
        if (contribution->group == app::AppSettingsGroup::Modules) {
            for (const app::AppSettingsContributionItem& item : contribution->items) {
                SettingsGroupData shortcut;
                // The contribution id keeps equal item ids of two modules apart: item "list" of
                // "notes" becomes "shortcut.notes.list". Both arguments go into one arg call, so a
                // "%2" inside the first id is not replaced.
                shortcut.groupId = QStringLiteral("shortcut.%1.%2").arg(contribution->id, item.id);
                shortcut.title = settingsText(item.title);
                shortcut.icon = item.icon;
                // An item without a route, or with an empty one, yields a group with no content,
                // which the filter at the end removes.
                shortcut.routeName = item.routeName;
                shortcut.summaryOverride = QString();
                shortcuts.push_back(std::move(shortcut));
            }
            continue;
        }
        // Points at one of the local groups above, so sections must be added before those groups
        // are moved into the result.
        SettingsGroupData* target = nullptr;
        switch (contribution->group) {
        case app::AppSettingsGroup::Account:
            target = &account;
            break;
        case app::AppSettingsGroup::Workspace:
            target = &workspace;
            break;
        case app::AppSettingsGroup::Desktop:
            target = desktop ? &*desktop : nullptr;
            break;
        case app::AppSettingsGroup::Modules:
            break;
        }
        if (target == nullptr) continue;
        // Each contribution gets its own section after the built-in ones, even when titles are
        // equal.
        SettingsSectionData section{settingsText(contribution->title), {}};
        for (const app::AppSettingsContributionItem& item : contribution->items) {
            section.tiles.push_back(contributedSettingsTile(item));
        }
        target->sections.push_back(std::move(section));
    }

    std::vector<SettingsGroupData> ordered;
    ordered.push_back(std::move(appearance));
    ordered.push_back(std::move(account));
    ordered.push_back(std::move(workspace));
    ordered.push_back(std::move(about));
    if (desktop) ordered.push_back(std::move(*desktop));
    for (SettingsGroupData& shortcut : shortcuts) ordered.push_back(std::move(shortcut));
    // Runs last because contributions may have filled a group that began empty, such as account.
    std::erase_if(ordered, [](const SettingsGroupData& group) { return !group.hasContent(); });
    return ordered;
}

// A non-blank initial id decides alone: if it matches no group, the result is the fallback and the
// held selection is not consulted. With initial "missing" and selected "about", two panes show the
// first group and one pane shows none. The held id matters only when the initial one is unset or
// blank.
const SettingsGroupData* resolveSelectedSettingsGroup(const std::vector<SettingsGroupData>& groups,
                                                      const std::optional<QString>& initialGroupId,
                                                      const std::optional<QString>& selectedGroupId, bool twoPane) {
    if (groups.empty()) return nullptr;
    const auto find = [&groups](const QString& id) -> const SettingsGroupData* {
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&id](const SettingsGroupData& group) { return group.groupId == id; });
        return found != groups.end() ? &*found : nullptr;
    };
    // Taking the front is valid only because an empty list has already returned.
    const SettingsGroupData* fallback = twoPane ? &groups.front() : nullptr;
    const QString initial = initialGroupId ? text::trimmed(*initialGroupId) : QString();
    if (!initial.isEmpty()) {
        const SettingsGroupData* found = find(initial);
        return found != nullptr ? found : fallback;
    }
    // Compared as it stands, whereas the initial id is trimmed first.
    if (selectedGroupId) {
        if (const SettingsGroupData* found = find(*selectedGroupId)) return found;
    }
    return fallback;
}

}  // namespace quillory::settings
