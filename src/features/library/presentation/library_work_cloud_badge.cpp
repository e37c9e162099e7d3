#include "features/library/presentation/library_work_cloud_badge.h"

#include "features/cloud_backup/data/cloud_backup_state_store.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/control_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace quillory::library {
namespace {

QPainterPath cloudBadgeOutline() {
    QPainterPath left;
    left.addEllipse(QPointF(7.5, 14.5), 4, 4);
    QPainterPath top;
    top.addEllipse(QPointF(12.5, 11), 5.5, 5.5);
    QPainterPath right;
    right.addEllipse(QPointF(17, 14.5), 4, 4);
    QPainterPath base;
    base.addRect(QRectF(7.5, 14.5, 9.5, 4));
    return left.united(top).united(right).united(base).simplified();
}

void paintCloudBadgeGlyph(QPainter& painter, LibraryWorkCloudBadge::Form form) {
    painter.drawPath(cloudBadgeOutline());
    switch (form) {
    case LibraryWorkCloudBadge::Form::paused: {
        // The strike keeps a gap on either side so it reads over the outline.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        QPen gap = painter.pen();
        gap.setWidthF(4.5);
        painter.setPen(gap);
        painter.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        painter.restore();
        painter.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        break;
    }
    case LibraryWorkCloudBadge::Form::backedUp:
        painter.drawPolyline(QPolygonF({QPointF(9.5, 13.5), QPointF(11.5, 15.5), QPointF(15.5, 11.5)}));
        break;
    case LibraryWorkCloudBadge::Form::pending:
        painter.drawLine(QPointF(12.5, 16.5), QPointF(12.5, 10.5));
        painter.drawPolyline(QPolygonF({QPointF(10, 13), QPointF(12.5, 10.5), QPointF(15, 13)}));
        break;
    case LibraryWorkCloudBadge::Form::none:
        break;
    }
}

// The locale's year-month-day date and the 24-hour time.
QString cloudBadgeSuccessTime(const QDateTime& time, const QString& languageCode) {
    const QDateTime local = time.toLocalTime();
    return QLocale(languageCode).toString(local.date(), QLocale::ShortFormat) + u' ' +
           local.time().toString(QStringLiteral("HH:mm"));
}

}  // namespace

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
    hide();
    // Runs on by itself; the badge may go before the read ends.
    [[maybe_unused]] QCoro::Task<void> reading =
        load(QPointer<LibraryWorkCloudBadge>(this), std::move(store), std::move(accountId), std::move(workId));
}

QCoro::Task<void> LibraryWorkCloudBadge::load(QPointer<LibraryWorkCloudBadge> self,
                                              std::shared_ptr<cloud_backup::CloudBackupStateStore> store,
                                              QString accountId, QString workId) {
    std::optional<cloud_backup::CloudBackupWorkState> state;
    try {
        QCoro::Task<std::optional<cloud_backup::CloudBackupWorkState>> reading =
            store->read(std::move(accountId), std::move(workId));
        state = co_await reading;
    } catch (const std::exception&) {
        // A state that cannot be read shows no badge.
        state.reset();
    }
    if (!self) co_return;
    self->present(state ? &*state : nullptr);
}

void LibraryWorkCloudBadge::present(const cloud_backup::CloudBackupWorkState* state) {
    settled_ = true;
    if (state == nullptr || !state->enabled) {
        form_ = Form::none;
    } else if (state->pausedReason) {
        form_ = Form::paused;
    } else if (state->lastSuccessfulAt) {
        form_ = Form::backedUp;
    } else {
        form_ = Form::pending;
    }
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
        const Form shown = form_;
        icon_->setPixmap(controls::strokedGlyphIcon(colour, kIconSide,
                                                    [shown](QPainter& painter) { paintCloudBadgeGlyph(painter, shown); })
                             .pixmap(QSize(kIconSide, kIconSide)));
        label_->setText(label);
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, colour);
        label_->setPalette(palette);
        setToolTip(tooltip);
    }
    setVisible(form_ != Form::none);
    Q_EMIT settled();
}

QWidget* buildLibraryWorkCloudBadge(const std::shared_ptr<user::UserSessionController>& session,
                                    const std::shared_ptr<cloud_backup::CloudBackupStateStore>& store,
                                    const QString& workId, QWidget* parent) {
    if (!session || !store || !session->isAuthenticated()) return nullptr;
    const std::optional<user::UserIdentity>& identity = session->state().identity;
    if (!identity || identity->id.isEmpty()) return nullptr;
    return new LibraryWorkCloudBadge(store, identity->id, workId, parent);
}

}  // namespace quillory::library

#include "moc_library_work_cloud_badge.cpp"
