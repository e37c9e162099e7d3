/*
 * Supplies the publish form's deadline field, the calendar dialog that asks for a day, and the
 * organisation banner. The field holds a day but does not change it on its own: clicks and keys
 * become pickRequested or cleared, and its owner answers with setDeadline. The dialog stays inside
 * a CallDeadlineRange, whose startFor moves the opening day into bounds, and returns a day or
 * none. The banner reduces the status to one of three looks, which then steers its text, colours,
 * badge and button.
 */
#include "features/call_for_works/presentation/call_publish_parts.h"

#include "features/call_for_works/presentation/call_page_parts.h"
#include "features/call_for_works/presentation/call_publisher_badge.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_panel.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::calls {

// Month and day are padded to two digits, the year is not: 7 March 2025 gives "2025-03-07".
QString callPublishDateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

CallDeadlineField::CallDeadlineField(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("call-publish-deadline"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("call-publish-deadline-text"));
    // Read-only keeps out typed dates, while strong focus still lets Tab reach the field for the
    // keys handled in eventFilter.
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->setCursor(Qt::PointingHandCursor);
    text_->installEventFilter(this);
    row->addWidget(text_, 1);
    trailing_ = new QToolButton;
    trailing_->setObjectName(QStringLiteral("call-publish-deadline-trailing"));
    trailing_->setAutoRaise(true);
    trailing_->setIconSize(QSize(22, 22));
    // One button with two jobs: the handler looks at deadline_ at click time, so it matches the
    // icon setDeadline last chose.
    connect(trailing_, &QToolButton::clicked, this, [this] {
        if (deadline_) {
            Q_EMIT cleared();
        } else {
            Q_EMIT pickRequested();
        }
    });
    row->addWidget(trailing_);
    setFocusProxy(text_);
    setDeadline(std::nullopt);
}

// Changes the day, its text and the trailing button together, so they cannot disagree. It emits
// nothing; a caller that wants the day stored has to do that itself.
void CallDeadlineField::setDeadline(std::optional<QDate> deadline) {
    deadline_ = std::move(deadline);
    text_->setText(deadline_ ? callPublishDateText(*deadline_) : QString());
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    trailing_->setIcon(appearance::AppIcon::icon(deadline_ ? appearance::AppIconRole::close
                                                           : appearance::AppIconRole::calendarEvent));
    const QString tip = deadline_ ? texts.callPublishDeadlineClear() : texts.callPublishFieldDeadline();
    trailing_->setToolTip(tip);
    trailing_->setAccessibleName(tip);
}

// A click on the text asks for a day even when one is set; clearing is left to the trailing
// button. Handled events return true and do not reach the line edit, while other keys pass
// through.
bool CallDeadlineField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            Q_EMIT pickRequested();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Q_EMIT pickRequested();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// From the day 24 hours back to 3650 days ahead. At noon on 10 March 2025 that is 9 March 2025 to
// 8 March 2035, two days short of ten years because of the leap days in 2028 and 2032.
CallDeadlineRange CallDeadlineRange::around(const QDateTime& now) {
    return CallDeadlineRange{now.addSecs(-24 * 3600).date(), now.addDays(3650).date()};
}

// Without a deadline the calendar opens on today. If the first day is 9 March 2025, a deadline of
// 1 January 2025 opens it on 9 March.
QDate CallDeadlineRange::startFor(const std::optional<QDate>& deadline, const QDate& today) const {
    const QDate wanted = deadline.value_or(today);
    // A deadline before the first selectable day opens the calendar on that day.
    if (wanted < first) return first;
    if (wanted > last) return last;
    return wanted;
}

QCoro::Task<std::optional<QDate>> askCallDeadline(QWidget* anchor, QDate start, CallDeadlineRange range) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppPanelOptions options =
        callDialogOptions(QStringLiteral("call-deadline-dialog"), texts.callPublishFieldDeadline(), 420);
    // Shared by the calendar's handler and this coroutine, which reads it once the panel is
    // answered. It begins as the opening day, so confirming without a selection returns that day,
    // even where startFor had moved it.
    auto chosen = std::make_shared<QDate>(start);
    const std::function<QWidget*(app::AppPanel&)> content = [chosen, range](app::AppPanel& panel) -> QWidget* {
        const l10n::AppLocalizations strings = l10n::AppLocalizations::of();
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("call-deadline-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* calendar = new QCalendarWidget;
        calendar->setObjectName(QStringLiteral("call-deadline-calendar"));
        // The range is set before the selection, so the opening day is held against the right
        // bounds. The handler is connected after both and records only later selections.
        calendar->setDateRange(range.first, range.last);
        calendar->setSelectedDate(*chosen);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, body,
                         [calendar, chosen] { *chosen = calendar->selectedDate(); });
        column->addWidget(calendar);
        app::addAppPanelAnswerRow(column, panel,
                                  {.cancelText = strings.cancel(), .cancelName = QStringLiteral("call-deadline-cancel"),
                                   .confirmText = strings.confirm(), .confirmName = QStringLiteral("call-deadline-ok")});
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Closing without an answer, an answer that is not a bool, and false all give none; the caller
    // cannot tell them apart.
    if (!answer || answer->typeId() != QMetaType::Bool || !answer->toBool()) co_return std::nullopt;
    co_return QDate(*chosen);
}

// needsMoreInfo shares the pending look. A status not named here, including one added later, falls
// to unverified.
CallOrganizationBanner::Look CallOrganizationBanner::lookOf(PublisherOrganizationStatus status) {
    switch (status) {
        case PublisherOrganizationStatus::verified: return Look::verified;
        case PublisherOrganizationStatus::pending:
        case PublisherOrganizationStatus::needsMoreInfo: return Look::pending;
        default: return Look::unverified;
    }
}

CallOrganizationBanner::CallOrganizationBanner(PublisherOrganizationStatus status,
                                               std::optional<CallPublisherOrganization> snapshot,
                                               std::shared_ptr<images::ImageLoader> images,
                                               std::function<void()> openOrganization, QWidget* parent)
    : QWidget(parent), look_(lookOf(status)) {
    setObjectName(QStringLiteral("call-publish-org-banner"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, look_ == Look::verified ? 14 : 6);
    column->setSpacing(8);
    // The badge needs both the verified look and a snapshot; in the other looks the snapshot is
    // ignored.
    if (look_ == Look::verified && snapshot) {
        column->addWidget(new CallPublisherBadge(snapshot, false, std::move(images)), 0, Qt::AlignLeft);
    }
    const QString key = look_ == Look::verified  ? QStringLiteral("callPublishOrgVerifiedBanner")
                        : look_ == Look::pending ? QStringLiteral("callPublishOrgPendingBanner")
                                                 : QStringLiteral("callPublishOrgUnverifiedBanner");
    auto* text = new QLabel(l10n::textOf(key));
    text->setObjectName(QStringLiteral("call-publish-org-text"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    QPalette ink = text->palette();
    // Each ink pairs with the fill paintEvent picks for the same look; change them together to
    // keep the text readable.
    ink.setColor(QPalette::WindowText, look_ == Look::verified  ? scheme.onPrimaryContainer
                                       : look_ == Look::pending ? scheme.onSecondaryContainer
                                                                : scheme.onSurface);
    text->setPalette(ink);
    column->addWidget(text);
    if (look_ != Look::verified) {
        auto* action = new QPushButton(l10n::textOf(QStringLiteral("callPublishOrgAction")));
        action->setObjectName(QStringLiteral("call-publish-org-action"));
        action->setFlat(true);
        connect(action, &QPushButton::clicked, this, [open = std::move(openOrganization)] {
            if (open) open();
        });
        column->addWidget(action, 0, Qt::AlignRight);
    }
}

// Draws only the rounded background; label, badge and button are child widgets that paint
// themselves on top.
void CallOrganizationBanner::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_ == Look::verified  ? scheme.primaryContainer
                     : look_ == Look::pending ? scheme.secondaryContainer
                                              : scheme.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

}  // namespace quillory::calls

#include "moc_call_publish_parts.cpp"
