/*
 * Shows a list of actions as a sheet of painted buttons and starts the one chosen. Each button
 * closes the panel with its own position in the list, and that number is the only thing that
 * travels back to the waiting coroutine, which looks the action up again. The copy action and the
 * delete question are built here too, so that callers supply only the text, the callbacks and an
 * anchor widget.
 */
#include "features/message/presentation/message_action_sheet.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quillory::message {
namespace {

// One line of the sheet: the icon, then the label, left-aligned; destructive
// entries in the error colour, primary ones with the primary colour and a
// heavier label.
class MessageSheetEntry final : public QAbstractButton {
public:
    explicit MessageSheetEntry(const MessageSheetAction& action)
        : destructive_(action.isDestructive), primary_(action.isPrimary), icon_(action.icon) {
        setText(action.label);
        setAccessibleName(action.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Hover tracking makes Qt repaint the entry when the pointer enters or leaves, which the
        // highlight in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(52);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {320, 52}; }

protected:
    // QAbstractButton draws nothing itself, so the highlight, icon and label are all painted here.
    // The highlight comes first because the other two lie on top of it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        if (underMouse() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(appearance::withAlpha(scheme.onSurface, 0.06));
            painter.drawRoundedRect(rect(), 12, 12);
        }
        // Destructive wins over primary in both colours. The weight below looks at primary alone,
        // so an entry with both flags would be heavy and in the error colour.
        const QColor iconInk = destructive_ ? scheme.error : primary_ ? scheme.primary : scheme.onSurfaceVariant;
        const QColor labelInk = destructive_ ? scheme.error : primary_ ? scheme.primary : scheme.onSurface;
        // At the fixed height of 52 the icon starts at y = (52 - 24) / 2 = 14 and spans x from 16
        // to 40. The label starts at 56, which leaves a gap of 16.
        const QRect icon(16, (height() - 24) / 2, 24, 24);
        painter.drawPixmap(icon, appearance::AppIcon::pixmap(icon_, 24, iconInk, devicePixelRatioF()));
        QFont font = this->font();
        font.setPixelSize(15);
        font.setWeight(primary_ ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(labelInk);
        painter.drawText(rect().adjusted(56, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool destructive_;
    bool primary_;
    appearance::AppIconRole icon_;
};

}  // namespace

QCoro::Task<void> showMessageActionSheet(QWidget* anchor, QList<MessageSheetAction> actions) {
    // An empty list ends the task before a sheet is made. The anchor is used only up to the point
    // where the sheet is shown, not after the wait.
    if (actions.isEmpty() || anchor == nullptr) co_return;
    app::AppSheetConfig config;
    config.showHeader = false;
    config.showDragHandle = true;
    config.maxWidth = 640;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("messageActionSheet");
    // The content callback owns this copy, so it doesn't refer to the coroutine's parameter. Both
    // lists keep the same order, which is what makes a position in one valid in the other.
    const QList<MessageSheetAction> shown = actions;
    app::AppPanelContent content = [shown](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("message-action-sheet"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(12, 4, 12, 16);
        column->setSpacing(2);
        for (int i = 0; i < shown.size(); ++i) {
            const MessageSheetAction& action = shown.at(i);
            auto* entry = new MessageSheetEntry(action);
            entry->setObjectName(QStringLiteral("message-sheet-action-%1").arg(i));
            // The entry is the connection's context, so the handler, which holds the panel by
            // reference, goes away together with the entry.
            QObject::connect(entry, &QAbstractButton::clicked, entry, [&panel, i] { panel.close(i); });
            column->addWidget(entry);
        }
        return body;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor), std::move(config), std::move(content));
    const std::optional<QVariant> chosen = co_await showing;
    // No value, or an invalid one, means that no entry was chosen.
    if (!chosen || !chosen->isValid()) co_return;
    const int index = chosen->toInt();
    // With three actions only 0, 1 and 2 pass. An entry without a callback closes the sheet and
    // does nothing more.
    if (index < 0 || index >= actions.size() || !actions.at(index).onSelected) co_return;
    spawnReported(actions.at(index).onSelected(), QStringLiteral("message-sheet-action"));
}

MessageSheetAction copyMessageAction(QString text, std::function<QCoro::Task<void>(QString)> copy,
                                     std::function<void(const QString&)> snack) {
    // Both flags keep their defaults, so the entry is drawn in the ordinary colours and doesn't
    // count as a pending decision.
    return MessageSheetAction{
        l10n::AppLocalizations::of().messageCopyContent(), appearance::AppIconRole::copy,
        [text = std::move(text), copy = std::move(copy), snack = std::move(snack)]() -> QCoro::Task<void> {
            if (copy) {
                QCoro::Task<void> copying = copy(text);
                // An exception from the copy leaves the coroutine here, so the confirmation below
                // isn't shown for it.
                co_await copying;
            }
            if (snack) snack(l10n::AppLocalizations::of().messageCopied());
        }};
}

QCoro::Task<bool> confirmMessageDelete(QWidget* anchor) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppConfirmation question;
    question.contentKey = QStringLiteral("messageDeleteConfirm");
    question.body = texts.messageDeleteConfirm();
    question.cancelText = texts.messageCancel();
    question.confirmText = texts.messageDelete();
    question.bodyName = QStringLiteral("message-delete-confirm-text");
    question.cancelName = QStringLiteral("message-delete-cancel");
    question.confirmName = QStringLiteral("message-delete-confirm");
    QCoro::Task<bool> asking = app::confirmAppAction(anchor, std::move(question));
    const bool confirmed = co_await asking;
    co_return confirmed;
}

}  // namespace quillory::message
