#pragma once
// The building blocks of the about pages: a titled card of stacked
// children, the action row, the panel colours they share, and the card that
// tells what belongs to the account and what stays on this computer.

#include "shared/appearance/app_icon_role.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QList>

#include <functional>
#include <memory>

namespace quillory::user {
class UserSessionController;
}

namespace quillory::settings {

// The about pages' panel colours from the current theme.
controls::SharedPanelColors buildPanelColors();

class InfoSectionCard final : public panels::SharedPanelSectionCard {
    Q_OBJECT

public:
    InfoSectionCard(const QString& title, const QList<QWidget*>& children, QWidget* parent = nullptr);
};

// A description paragraph of a card, wrapped; medium body text unless plain.
QWidget* aboutDescription(const QString& text, bool mediumBody = true);

// What trails an about row: a link opens a page outside, a chevron another about page.
enum class AboutTileTrailing { None, Link, Chevron };

struct AboutActionTileParams {
    appearance::AppIconRole icon;
    QString title;
    QString subtitle;  // shown only when not blank
    AboutTileTrailing trailing = AboutTileTrailing::None;
    // Replaces the trailing glyph when set (the version text, a spinner).
    QWidget* trailingWidget = nullptr;
    std::function<void()> onTap;
};

class AboutActionTile final : public panels::SharedFeatureActionTile {
    Q_OBJECT

public:
    explicit AboutActionTile(const AboutActionTileParams& params, QWidget* parent = nullptr);
};

struct AccountAndDataScopeParams {
    QString version;
    QString buildNumber;
    QString platformLabel;
    QString deviceLabel;
    std::shared_ptr<user::UserSessionController> session;  // may be null
};

// The feedback composer's card of what the account holds and what stays here.
InfoSectionCard* buildAccountAndDataScopeCard(const AccountAndDataScopeParams& params);

// "v<version> (<build>)".
QString aboutVersionWithBuild(const QString& version, const QString& buildNumber);

}  // namespace quillory::settings
