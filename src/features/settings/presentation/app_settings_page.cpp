/*
 * Shows the settings groups either as a split of navigation and detail or as a single column, and
 * rebuilds the whole widget tree when the content or the form factor changes. Settings changes,
 * tile callbacks and taps go through scheduleRebuild(), which merges them into one queued
 * rebuildNow(); a resize across the form factor limit rebuilds at once. rebuildNow() resolves the
 * group to show, deletes the old bar and body, builds new ones and places them with relayout().
 * The shown... members record what the current tree was built for, so later events can tell
 * whether it still fits.
 */
#include "features/settings/presentation/app_settings_page.h"

#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/domain/settings_groups.h"
#include "features/settings/presentation/app_settings_tile.h"
#include "features/settings/presentation/app_settings_tiles.h"
#include "features/settings/presentation/settings_nav_tile.h"
#include "features/settings/presentation/settings_page_layout.h"
#include "features/settings/presentation/settings_section_card.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"
#include "shell/desktop_utility_dialog_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::settings {
namespace {

using namespace settings_group_ids;

// Rounds a fractional height to whole pixels, so 63.5 becomes 64. The bar's row and the body's top
// edge both use this value, which keeps them from overlapping or leaving a gap.
int settingsBarHeight() { return int(std::lround(controls::glassTopBarOffset({}))); }

}  // namespace

AppSettingsPage::AppSettingsPage(AppSettingsPageServices services, std::optional<QString> initialGroupId,
                                 QWidget* parent)
    : QWidget(parent), services_(std::move(services)), initialGroupId_(std::move(initialGroupId)) {
    setObjectName(QStringLiteral("app-settings-page"));
    // Must exist before rebuildNow() below, because the builders make their rows through it.
    tiles_ = std::make_unique<AppSettingsTiles>(this, services_, [this] { scheduleRebuild(); });
    if (services_.settings) {
        connect(services_.settings.get(), &AppSettingsNotifier::changed, this, &AppSettingsPage::scheduleRebuild);
    }
    rebuildNow();
}

AppSettingsPage::~AppSettingsPage() = default;

bool AppSettingsPage::isTwoPane() const {
    // Judged by the page's own width, not the screen's, so a narrow panel on a large display gets
    // the single column.
    return app::PlatformProfile::formFactorOf(width()) != app::PlatformFormFactor::Mobile;
}

// Returns the group on display after resolving, which can differ from selectedGroupId_, the last
// group chosen in the split view.
QString AppSettingsPage::selectedGroupId() const { return shownGroupId_; }

bool AppSettingsPage::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The route builder makes the page before its stack places it in a panel.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) &&
        app::DesktopUtilityDialogScope::isInside(this) != shownInsidePanel_) {
        scheduleRebuild();
    }
    return handled;
}

void AppSettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Within the same form factor only the geometry changes, so rows and scroll positions survive
    // ordinary resizing.
    if (isTwoPane() != shownTwoPane_) {
        rebuildNow();
    } else {
        relayout();
    }
}

void AppSettingsPage::scheduleRebuild() {
    // Later, never inside the handler of a row that the rebuild replaces.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A resize may have rebuilt the page between queueing and delivery and cleared the
            // flag; this call then has nothing left to do. Passing this as the context object also
            // drops the call if the page is destroyed first.
            if (rebuildPending_) rebuildNow();
        },
        Qt::QueuedConnection);
}

void AppSettingsPage::rebuildNow() {
    rebuildPending_ = false;
    const bool twoPane = isTwoPane();
    const std::vector<SettingsGroupData> groups = buildSettingsGroups(services_.platform, services_.contributions);
    // The result points into the local groups vector, so it is valid only during this function;
    // handlers made below copy their group. The initial group is offered until a tap in the split
    // view clears followsInitialGroup_.
    const SettingsGroupData* selected = resolveSelectedSettingsGroup(
        groups, followsInitialGroup_ ? initialGroupId_ : std::nullopt, selectedGroupId_, twoPane);

    // The same view keeps its scroll position across a rebuild.
    const QString groupId = selected != nullptr ? selected->groupId : QString();
    // Has to be computed before the shown... members are overwritten below, since it compares the
    // new view with the old one.
    const bool sameView = body_ != nullptr && twoPane == shownTwoPane_ && groupId == shownGroupId_;
    int scrolled = 0;
    if (sameView) {
        // In the split view this reads the content pane. The navigation pane's scroll area has
        // another name, so its position is not carried over.
        for (auto* scroll : body_->findChildren<QScrollArea*>(QStringLiteral("settings-content-scroll"))) {
            scrolled = scroll->verticalScrollBar()->value();
        }
    }
    // Deletion is immediate, so a tap handler must never call this function directly: it would
    // destroy the row it is running in. bar_ is cleared because it may not be built again, while
    // each branch below assigns body_.
    delete bar_;
    delete body_;
    bar_ = nullptr;
    shownTwoPane_ = twoPane;
    shownGroupId_ = groupId;
    // Set before the builders run, because buildPhoneList() reads it for its spacing.
    shownInsidePanel_ = app::DesktopUtilityDialogScope::isInside(this);

    const SettingsGroupData* shown = selected;
    if (twoPane) {
        body_ = buildSplit(groups, shown);
    } else if (shown != nullptr) {
        body_ = settingsScroll(QStringLiteral("settings-content-scroll"), buildGroupDetail(*shown));
    } else {
        body_ = settingsScroll(QStringLiteral("settings-content-scroll"), buildPhoneList(groups));
    }
    body_->setParent(this);
    // Qt hides a widget when its parent is changed, so the new body and bar have to be shown
    // explicitly.
    body_->show();
    // Inside a panel with no group to show there is no bar at all, and relayout() then starts the
    // body at the top edge.
    if (!(shownInsidePanel_ && shown == nullptr)) {
        bar_ = buildBar(shown, twoPane);
        bar_->setParent(this);
        bar_->show();
    }
    if (sameView) {
        for (auto* scroll : body_->findChildren<QScrollArea*>(QStringLiteral("settings-content-scroll"))) {
            // A scroll bar clamps values to its range, so the content is sized first. With a range
            // still at 0, a saved position of 340 would be cut to 0.
            scroll->widget()->adjustSize();
            scroll->verticalScrollBar()->setValue(scrolled);
        }
    }
    relayout();
}

QWidget* AppSettingsPage::buildBar(const SettingsGroupData* selected, bool twoPane) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("settings-app-bar-row"));
    row->setFixedHeight(settingsBarHeight());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 16, 0);
    layout->setSpacing(8);
    const bool openedAsGroupPage = !twoPane && initialGroupId_.has_value();
    std::function<void()> back;
    // Going back has two meanings. A group shown in one pane without an initial group returns to
    // the list by clearing the selection. A page opened for a particular group has no list of its
    // own beneath it, so it falls to the next branch and pops the route.
    if (!twoPane && selected != nullptr && !openedAsGroupPage) {
        back = [this] {
            selectedGroupId_.reset();
            scheduleRebuild();
        };
    } else if (services_.navigator) {
        app::AppNavigator* navigator = services_.navigator();
        if (navigator != nullptr && navigator->canPop()) {
            const std::function<app::AppNavigator*()> find = services_.navigator;
            back = [find] {
                // The navigator is looked up again on the click, because the stack may have
                // changed or gone since the bar was built.
                if (app::AppNavigator* above = find()) above->maybePop();
            };
        }
    }
    if (back) {
        auto* button = new controls::SharedAppBarBackButton(std::move(back));
        button->setObjectName(QStringLiteral("settings-back-button"));
        layout->addWidget(button, 0, Qt::AlignVCenter);
    } else {
        // Without a button the left margin of 4 and this 12 make 16, the same as the right margin.
        layout->addSpacing(12);
    }
    auto* title = new QLabel(twoPane || selected == nullptr ? texts.settingsTitle() : selected->title);
    title->setObjectName(QStringLiteral("settings-app-bar-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    // Keeps QLabel from treating a title that looks like markup as rich text.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title, 1, Qt::AlignVCenter);
    auto* bar = new controls::AppGlassAppBar(row);
    bar->setObjectName(QStringLiteral("settings-app-bar"));
    return bar;
}

QWidget* AppSettingsPage::buildPhoneList(const std::vector<SettingsGroupData>& groups) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const AppSettingsState& state = services_.settings->value();
    QList<QWidget*> cards;

    QList<QWidget*> appearanceRows;
    for (const SettingsTileData& tile : settingsAppearanceTiles()) appearanceRows.append(tiles_->build(tile, state));
    auto* appearanceCard = new SettingsSectionCard(texts.settingsAppearanceSection(), appearanceRows, true);
    appearanceCard->setObjectName(QStringLiteral("settings-appearance-card"));
    cards.append(appearanceCard);

    QList<QWidget*> groupRows;
    for (const SettingsGroupData& group : groups) {
        // These two groups have cards of their own above and below, so listing them here would
        // show them twice.
        if (group.groupId == kAppearance || group.groupId == kAbout) continue;
        // The handler keeps its own copy, since the vector belongs to rebuildNow() and is gone by
        // the time of a tap.
        const SettingsGroupData tapped = group;
        auto* row = new AppSettingsTile({.icon = group.icon,
                                         .title = group.title,
                                         .subtitle = group.summary(),
                                         .trailing = settingsChevron(),
                                         .titleOnly = true,
                                         .onTap = [this, tapped] { handleGroupTap(tapped); }});
        row->setObjectName(QStringLiteral("settings-group-tile-") + group.groupId);
        groupRows.append(row);
    }
    if (!groupRows.isEmpty()) {
        auto* groupsCard = new SettingsSectionCard(texts.settingsTitle(), groupRows, !shownInsidePanel_);
        groupsCard->setObjectName(QStringLiteral("settings-groups-card"));
        cards.append(groupsCard);
    }

    QList<QWidget*> aboutRows;
    for (const SettingsTileData& tile : settingsAboutTiles()) aboutRows.append(tiles_->build(tile, state));
    auto* aboutCard = new SettingsSectionCard(texts.settingsAboutSection(), aboutRows, true);
    aboutCard->setObjectName(QStringLiteral("settings-about-card"));
    cards.append(aboutCard);

    if (tiles_->canManageAuthenticatedAccount()) cards.append(tiles_->signOutSection());
    return settingsCardColumn(cards, shownInsidePanel_ ? 12 : 16);
}

QWidget* AppSettingsPage::buildSplit(const std::vector<SettingsGroupData>& groups, const SettingsGroupData* selected) {
    auto* split = new QWidget;
    split->setObjectName(QStringLiteral("settings-split"));
    // With nothing to select the split stays an empty widget; the code below reads selected
    // without another check.
    if (selected == nullptr) return split;
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("settings-navigation"));
    auto* column = new QVBoxLayout(navigation);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(6);
    for (const SettingsGroupData& group : groups) {
        const SettingsGroupData tapped = group;
        auto* tile = new SettingsNavTile({.icon = group.icon,
                                          .title = group.title,
                                          .summary = group.summary(),
                                          .selected = group.groupId == selected->groupId,
                                          .onTap = [this, tapped] { handleGroupTap(tapped); }});
        tile->setObjectName(QStringLiteral("settings-nav-") + group.groupId);
        column->addWidget(tile);
    }
    column->addStretch(1);
    QScrollArea* navigationScroll = settingsScroll(QStringLiteral("settings-navigation-scroll"), navigation);
    navigationScroll->setFixedWidth(kNavigationWidth);
    row->addWidget(navigationScroll);

    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("settings-navigation-divider"));
    divider->setFixedWidth(1);
    // A plain QWidget paints no background by itself, so without this the palette colour set below
    // would not appear.
    divider->setAutoFillBackground(true);
    QPalette colours = divider->palette();
    colours.setColor(QPalette::Window, cards::cardTheme().tokens().divider);
    divider->setPalette(colours);
    row->addWidget(divider);

    // The stretch gives the detail all the width left over by the fixed navigation column and the
    // divider.
    row->addWidget(settingsScroll(QStringLiteral("settings-content-scroll"), buildGroupDetail(*selected)), 1);
    return split;
}

QWidget* AppSettingsPage::buildGroupDetail(const SettingsGroupData& group) const {
    const AppSettingsState& state = services_.settings->value();
    QList<QWidget*> cards;
    for (const SettingsSectionData& section : group.sections) {
        QList<QWidget*> rows;
        for (const SettingsTileData& tile : section.tiles) rows.append(tiles_->build(tile, state));
        // The last argument is false for a section that bears the same title as its group.
        auto* card = new SettingsSectionCard(section.title, rows, section.title != group.title);
        cards.append(card);
    }
    if (group.groupId == kAccount && tiles_->canManageAuthenticatedAccount()) cards.append(tiles_->signOutSection());
    QWidget* detail = settingsCardColumn(cards, 20);
    detail->setObjectName(QStringLiteral("settings-group-detail-") + group.groupId);
    return detail;
}

void AppSettingsPage::handleGroupTap(const SettingsGroupData& group) {
    // A group with its own route goes there in both layouts. For the others the width at the time
    // of the tap decides: one pane pushes a page carrying the group's id, two panes switch the
    // detail in place.
    if (group.routeName && !group.routeName->isEmpty()) {
        if (services_.push) services_.push(*group.routeName, {});
        return;
    }
    if (!isTwoPane()) {
        if (services_.push) services_.push(QStringLiteral("settings-group"), {{QStringLiteral("groupId"), group.groupId}});
        return;
    }
    selectedGroupId_ = group.groupId;
    // Without this the initial group would still be passed to the resolver beside the new choice
    // at the next rebuild.
    followsInitialGroup_ = false;
    scheduleRebuild();
}

void AppSettingsPage::relayout() {
    int top = 0;
    if (bar_ != nullptr) {
        top = settingsBarHeight();
        bar_->setGeometry(0, 0, width(), top);
        bar_->raise();
    }
    // A page 900 by 700 with a bar of 64 gives a body of 900 by 636 at y = 64. The clamp keeps the
    // height from going negative when the page is shorter than the bar.
    if (body_ != nullptr) body_->setGeometry(0, top, width(), std::max(0, height() - top));
}

}  // namespace quillory::settings

#include "moc_app_settings_page.cpp"
