/*
 * Builds one row of icon, texts and a trailing spot that holds either a spinner or a chevron, and
 * runs an update check from it. What the row shows comes from two inputs, the notifier's state and
 * busy_, and refresh() is the one place that turns them into text and visibility. A click or key
 * press starts checkNow(), a coroutine that sets busy_, awaits the service, hands the result to
 * the notifier and ends in a toast or the update dialog. The tile may be destroyed while that wait
 * lasts, so the coroutine works on local copies and looks at the tile again before using it.
 */
#include "features/settings/presentation/about_update_tile.h"

#include "features/settings/application/app_update_notifier.h"
#include "features/settings/data/settings_update_service.h"
#include "features/settings/domain/app_update_installer.h"
#include "features/settings/presentation/app_update_dialog.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace quillory::settings {

namespace {

constexpr int kSpinnerSize = 18;
constexpr int kIconSize = 22;

}  // namespace

AboutUpdateTile::AboutUpdateTile(QString installedVersion, Services services, AppUpdateNotifier& notifier,
                                 QWidget* parent)
    : PanelBox(panels::SharedFeatureActionTile::kRadius, panels::featureTileFill(cards::cardTheme()),
               panels::panelOutlineVariant(cards::cardTheme()), parent),
      installedVersion_(std::move(installedVersion)), services_(std::move(services)), notifier_(notifier) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppTheme& theme = cards::cardTheme();
    const auto& styles = theme.textStyles();
    setObjectName(QStringLiteral("about-update-tile"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::systemUpdate, theme.scheme().primary, kIconSize)
            .pixmap(kIconSize, kIconSize));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    auto* title = panels::panelLabel(texts.settingsCheckUpdate(), panels::kSmallTitlePixelSize, 500,
                                     theme.scheme().onSurface, this);
    title->setObjectName(QStringLiteral("about-update-title"));
    textColumn->addWidget(title);
    subtitle_ = panels::panelLabel({}, styles.bodySmall.pixelSize, styles.bodySmall.weight, styles.bodySmall.color,
                                   this);
    subtitle_->setObjectName(QStringLiteral("about-update-subtitle"));
    textColumn->addWidget(subtitle_);
    row->addLayout(textColumn, 1);

    spinner_ = new QProgressBar(this);
    spinner_->setObjectName(QStringLiteral("about-update-spinner"));
    // An equal minimum and maximum of 0 puts a QProgressBar into its busy state, which moves
    // without a known percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(kSpinnerSize, kSpinnerSize);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    chevron_ = new QLabel(this);
    chevron_->setObjectName(QStringLiteral("about-update-chevron"));
    chevron_->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, styles.bodySmall.color, kSpinnerSize)
            .pixmap(kSpinnerSize, kSpinnerSize));
    row->addWidget(chevron_, 0, Qt::AlignVCenter);

    connect(&notifier_, &AppUpdateNotifier::changed, this, &AboutUpdateTile::refresh);
    // The first refresh has to come after the subtitle, spinner and chevron exist, because it uses
    // all three pointers unchecked.
    refresh();
}

AboutUpdateTile::~AboutUpdateTile() = default;

QString AboutUpdateTile::subtitle() const { return subtitle_->text(); }

void AboutUpdateTile::refresh() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const AppUpdateState& state = notifier_.value();
    // A running check hides an already known release until it ends. Otherwise a release counts
    // only with a version: Available with "2.1.0" ends the subtitle in " · v2.1.0", while
    // Available with an empty version falls through to the plain description.
    if (busy_) {
        subtitle_->setText(texts.settingsCheckingUpdate());
    } else if (state.phase == AppUpdatePhase::Available && !state.version.isEmpty()) {
        subtitle_->setText(texts.settingsUpdateAvailableTitle() + QStringLiteral(" · v") + state.version);
    } else {
        subtitle_->setText(texts.settingsCheckUpdateDescription());
    }
    spinner_->setVisible(busy_);
    chevron_->setVisible(!busy_);
}

void AboutUpdateTile::setBusy(bool busy) {
    busy_ = busy;
    refresh();
}

void AboutUpdateTile::showEvent(QShowEvent* event) {
    PanelBox::showEvent(event);
    if (!seenMarked_) {
        // Opening the about page is seeing the release.
        seenMarked_ = true;
        notifier_.markSeen();
    }
}

void AboutUpdateTile::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the tile, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        checkNow();
        return;
    }
    PanelBox::mouseReleaseEvent(event);
}

void AboutUpdateTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        checkNow();
        return;
    }
    PanelBox::keyPressEvent(event);
}

QCoro::Task<void> AboutUpdateTile::checkNow() {
    // This local share keeps the service alive across the await, even if the tile and its
    // services_ go away meanwhile.
    std::shared_ptr<SettingsUpdateService> service = services_.updateService;
    if (busy_ || !service) {
        co_return;
    }
    setBusy(true);
    // QPointer turns null when the tile is destroyed, which makes it the test for whether members
    // may be touched after the await.
    QPointer<AboutUpdateTile> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
    std::optional<SettingsUpdateInfo> release;
    bool failed = false;
    try {
        QCoro::Task<std::optional<SettingsUpdateInfo>> checking =
            service->checkForUpdate(installedVersion_, texts.languageCode());
        release = co_await checking;
    } catch (const std::exception&) {
        // Only a flag is set here, because the check that the tile still exists must come before
        // any toast or state change, for failure and success alike.
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        // The state keeps what the last successful check found.
        if (toasts && isVisible()) {
            toasts->showError(texts.settingsUpdateFailedTitle(), texts.settingsUpdateFailedDescription());
        }
        setBusy(false);
        co_return;
    }
    // busy_ is still true here, so a refresh triggered by this call keeps the checking text;
    // setBusy(false) then shows the new state in one step.
    notifier_.applyManualResult(release);
    setBusy(false);
    if (!release) {
        if (toasts) {
            toasts->showSuccess(texts.settingsUpToDateTitle(), texts.settingsUpToDateDescription());
        }
        co_return;
    }
    // An empty release has returned above, so the dereference holds. No member is used after this
    // await, so the tile need not outlive the dialog.
    QCoro::Task<void> dialog = showAppUpdateDialog(window(), *release, services_.urlLauncher, services_.installer);
    co_await dialog;
}

}  // namespace quillory::settings

#include "moc_about_update_tile.cpp"
