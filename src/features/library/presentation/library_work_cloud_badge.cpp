/*
 * Shows one work's backup state for one account as an icon, a word and a tooltip. The builder
 * creates a badge only for a signed-in account; the constructor lays out empty labels, hides the
 * widget and starts a single read. When the read ends, its result is turned into a form, the
 * labels are filled if there is something to show, and the settled signal goes out. Nothing here
 * reads again, so a later change of state or account needs a new badge.
 */
#include "features/library/presentation/library_work_cloud_badge.h"

#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace quillory::library {
namespace {

// There is no default case, so a compiler that checks enum switches can point out a form added
// later.
appearance::AppIconRole cloudBadgeIcon(LibraryWorkCloudBadge::Form form) {
    switch (form) {
        case LibraryWorkCloudBadge::Form::paused:
            return appearance::AppIconRole::cloudOff;
        case LibraryWorkCloudBadge::Form::backedUp:
            return appearance::AppIconRole::cloudDone;
        case LibraryWorkCloudBadge::Form::pending:
            return appearance::AppIconRole::cloudUpload;
        case LibraryWorkCloudBadge::Form::none:
            break;
    }
    return appearance::AppIconRole::cloud;
}

// The locale's year-month-day date and the 24-hour time.
QString cloudBadgeSuccessTime(const QDateTime& time, const QString& languageCode) {
    // Date and time both come from the converted value, so they agree: 23:30 UTC on the 4th reads
    // 07:30 on the 5th at UTC+8.
    const QDateTime local = time.toLocalTime();
    return QLocale(languageCode).toString(local.date(), QLocale::ShortFormat) + u' ' +
           local.time().toString(QStringLiteral("HH:mm"));
}

}  // namespace

// A QCoro task starts at once, so if the read finishes without suspending, settled is emitted
// before a caller can connect; check isSettled() as well.
LibraryWorkCloudBadge::LibraryWorkCloudBadge(std::shared_ptr<cloud_backup::CloudBackupStateStore> store,
                                             QString accountId, QString workId, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("work-cloud-status-") + workId + u'-' + accountId);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("work-cloud-status-icon"));
    icon_->setFixedSize(kIconSide, kIconSide);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("work-cloud-status-label"));
    QFont font = label_->font();
    font.setPixelSize(cards::cardTheme().textStyles().bodySmall.pixelSize);
    label_->setFont(font);
    row->addWidget(icon_);
    row->addWidget(label_);
    // An explicit hide keeps the empty badge from appearing when its parent is shown.
    hide();
    // Runs on by itself; the badge may go before the read ends.
    [[maybe_unused]] QCoro::Task<void> reading =
        load(QPointer<LibraryWorkCloudBadge>(this), std::move(store), std::move(accountId), std::move(workId));
}

// Static, with its arguments by value, so the coroutine frame owns all it needs after the widget
// is gone.
QCoro::Task<void> LibraryWorkCloudBadge::load(QPointer<LibraryWorkCloudBadge> self,
                                              std::shared_ptr<cloud_backup::CloudBackupStateStore> store,
                                              QString accountId, QString workId) {
    std::optional<cloud_backup::CloudBackupWorkState> state;
    // The try spans both the call and the await, as a read may throw at either point.
    try {
        QCoro::Task<std::optional<cloud_backup::CloudBackupWorkState>> reading =
            store->read(std::move(accountId), std::move(workId));
        state = co_await reading;
    } catch (const std::exception&) {
        // A state that cannot be read shows no badge.
        state.reset();
    }
    // The badge can be destroyed while the read is suspended, so this test has to come after the
    // await; in that case settled is never emitted.
    if (!self) co_return;
    self->present(state ? &*state : nullptr);
}

void LibraryWorkCloudBadge::present(const cloud_backup::CloudBackupWorkState* state) {
    settled_ = true;
    // The order sets the precedence: an enabled work with both a pause reason and an earlier
    // success shows as paused, and one with neither as pending.
    if (state == nullptr || !state->enabled) {
        form_ = Form::none;
    } else if (state->pausedReason) {
        form_ = Form::paused;
    } else if (state->lastSuccessfulAt) {
        form_ = Form::backedUp;
    } else {
        form_ = Form::pending;
    }
    // Past this test state is not null, and backedUp implies that lastSuccessfulAt is set, which
    // the dereference below relies on.
    if (form_ != Form::none) {
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const bool chinese = texts.languageCode() == u"zh";
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const QColor colour = form_ == Form::paused ? scheme.error : scheme.onSurfaceVariant;
        QString label;
        QString tooltip;
        switch (form_) {
        case Form::paused:
            label = chinese ? QStringLiteral("已暂停") : QStringLiteral("Paused");
            tooltip = l10n::textOf(QStringLiteral("cloudSpacePaused"));
            break;
        case Form::backedUp:
            label = chinese ? QStringLiteral("已备份") : QStringLiteral("Backed up");
            tooltip = l10n::textOf(
                QStringLiteral("cloudSpaceLastSuccess"),
                {{QStringLiteral("time"), cloudBadgeSuccessTime(*state->lastSuccessfulAt, texts.languageCode())}});
            break;
        case Form::pending:
            label = chinese ? QStringLiteral("待备份") : QStringLiteral("Pending");
            tooltip = l10n::textOf(QStringLiteral("cloudSpacePending"));
            break;
        case Form::none:
            break;
        }
        icon_->setPixmap(
            appearance::AppIcon::pixmap(cloudBadgeIcon(form_), kIconSide, colour, devicePixelRatioF()));
        label_->setText(label);
        // A palette colour would lose to the application's label rules.
        label_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
        setToolTip(tooltip);
    }
    // Visibility is final before the signal, so a slot sees the finished badge.
    setVisible(form_ != Form::none);
    Q_EMIT settled();
}

QWidget* buildLibraryWorkCloudBadge(const std::shared_ptr<user::UserSessionController>& session,
                                    const std::shared_ptr<cloud_backup::CloudBackupStateStore>& store,
                                    const QString& workId, QWidget* parent) {
    // Null means that no widget was made, so the caller must test the result before adding it to a
    // layout.
    if (!session || !store || !session->isAuthenticated()) return nullptr;
    const std::optional<user::UserIdentity>& identity = session->state().identity;
    if (!identity || identity->id.isEmpty()) return nullptr;
    return new LibraryWorkCloudBadge(store, identity->id, workId, parent);
}

}  // namespace quillory::library

#include "moc_library_work_cloud_badge.cpp"
