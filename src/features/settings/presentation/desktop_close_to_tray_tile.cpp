/*
 * Builds the close-to-tray row and ties its switch to a stored preference and to whether a tray is
 * available. The stored value is loaded once, before the switch is connected, and later toggles
 * are written straight back. Tray changes rewrite the subtitle and enable or disable the switch,
 * but leave its checked state alone.
 */
#include "features/settings/presentation/desktop_close_to_tray_tile.h"

#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "platform/tray/tray_host_watcher.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::settings {
namespace {

// Only the language code "en" gives English texts; every other language gets the Chinese ones.
bool closeToTrayInEnglish() { return l10n::AppLocalizations::of().languageCode().toLower() == u"en"; }

}  // namespace

DesktopCloseToTraySettingTile::DesktopCloseToTraySettingTile(std::shared_ptr<platform::PreferenceStore> preferences,
                                                             std::shared_ptr<platform::TrayAvailability> trays,
                                                             QWidget* parent)
    : QWidget(parent), preferences_(std::move(preferences)), trays_(std::move(trays)) {
    // The aliasing constructor with an empty owner gives a pointer that is not null yet deletes
    // nothing. From here on trays_ is set, unless the caller's own pointer was, so the connection
    // and the first query below need no check.
    if (!trays_) {
        // Not owned: the session's watcher lives as long as the application.
        trays_ = std::shared_ptr<platform::TrayAvailability>(std::shared_ptr<platform::TrayAvailability>(),
                                                             &platform::TrayHostWatcher::session());
    }
    setObjectName(QStringLiteral("settings-close-to-tray-tile"));
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& small = theme.textStyles().bodySmall;
    const bool english = closeToTrayInEnglish();
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* box = new panels::PanelBox(16, panels::featureTileFill(theme), panels::panelOutlineVariant(theme), this);
    frame->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(box);
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::desktopWindows,
                                              theme.scheme().onSurfaceVariant, 22)
                        .pixmap(22, 22));
    icon->setFixedSize(22, 22);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = panels::panelLabel(english ? QStringLiteral("Minimize to tray when closing")
                                             : QStringLiteral("关闭窗口时最小化到托盘"),
                                     panels::kSmallTitlePixelSize, 500, theme.scheme().onSurface, box);
    title->setObjectName(QStringLiteral("settings-close-to-tray-title"));
    // Lets the title shrink below its text width, so a narrow page does not have to widen for it.
    title->setMinimumWidth(1);
    texts->addWidget(title);
    // Starts empty; followTray writes the text at the end of the constructor.
    subtitle_ = new cards::ElidedLabel(QString(), 2, box);
    subtitle_->setObjectName(QStringLiteral("settings-close-to-tray-subtitle"));
    subtitle_->setFont(panels::panelFont(font(), small.pixelSize, small.weight));
    subtitle_->setColour(small.color);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    switch_ = new controls::Switch(box);
    switch_->setObjectName(QStringLiteral("settings-close-to-tray-switch"));
    // The switch itself is not given a text, so screen readers get the title as its name.
    switch_->setAccessibleName(title->text());
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    // The store reads from memory; without one the switch stays loading.
    if (preferences_) switch_->setChecked(preferences_->readBool(kPreferenceKey).value_or(false));
    // Connected after the stored value is set, because setChecked emits toggled on a change and
    // would write the value just read back to the store.
    connect(switch_, &QAbstractButton::toggled, this, &DesktopCloseToTraySettingTile::store);
    connect(trays_.get(), &platform::TrayAvailability::availabilityChanged, this,
            &DesktopCloseToTraySettingTile::followTray);
    // The signal only tells of later changes, so the present state is applied by hand. This has to
    // come last, as followTray uses both the subtitle and the switch.
    followTray(trays_->available());
}

// Looks up the language again on each call, while the title keeps the language it was built with.
void DesktopCloseToTraySettingTile::followTray(bool available) {
    const bool english = closeToTrayInEnglish();
    const QString place = platform::systemTrayPlaceName(english);
    if (available) {
        subtitle_->setText(english ? QStringLiteral("Keep Quillory running in the %1.").arg(place)
                                   : QStringLiteral("关闭主窗口后继续在%1运行。").arg(place));
    } else {
        subtitle_->setText(english ? QStringLiteral("This desktop shows no %1, so closing the window quits Quillory.").arg(place)
                                   : QStringLiteral("当前桌面没有%1，关闭窗口即退出 Quillory。").arg(place));
    }
    // Needs both a store and a tray. Losing the tray disables a switch that is on without turning
    // it off, so the stored choice is there again when a tray returns.
    switch_->setEnabled(preferences_ != nullptr && available);
}

// Expects a store; without one the switch stays disabled, so a click does not lead here.
void DesktopCloseToTraySettingTile::store(bool on) {
    // A failed write is caught here because Qt does not support exceptions leaving a slot through
    // the signal that called it.
    try {
        preferences_->writeBool(kPreferenceKey, on);
    } catch (const platform::PreferenceWriteError& error) {
        // The new value stays shown although it was not kept.
        qWarning().noquote() << "close-to-tray preference not stored:" << error.message();
    }
}

}  // namespace quillory::settings

#include "moc_desktop_close_to_tray_tile.cpp"
