#include "features/message/presentation/message_action_sheet.h"

#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/card_theme.h"
#include "shell/app_confirm_dialog.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::message {

QCoro::Task<void> showMessageActionSheet(QWidget* anchor, QList<MessageSheetAction> actions) {
    if (actions.isEmpty() || anchor == nullptr) co_return;
    app::AppSheetConfig config;
    config.showHeader = false;
    config.showDragHandle = true;
    config.maxWidth = 640;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("messageActionSheet");
    const QList<MessageSheetAction> shown = actions;
    app::AppPanelContent content = [shown](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("message-action-sheet"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(12, 4, 12, 16);
        column->setSpacing(2);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        for (int i = 0; i < shown.size(); ++i) {
            const MessageSheetAction& action = shown.at(i);
            const QColor ink = action.isDestructive ? scheme.error : action.isPrimary ? scheme.primary : scheme.onSurface;
            auto* entry = new QPushButton(
                QIcon(appearance::AppIcon::pixmap(action.icon, 24, action.isDestructive || action.isPrimary
                                                                       ? ink
                                                                       : scheme.onSurfaceVariant,
                                                  2.0)),
                action.label);
            entry->setObjectName(QStringLiteral("message-sheet-action-%1").arg(i));
            entry->setFlat(true);
            entry->setIconSize(QSize(24, 24));
            entry->setMinimumHeight(48);
            entry->setProperty("appRole", QStringLiteral("listEntry"));
            entry->setProperty("appTone", action.isDestructive ? QStringLiteral("danger")
                                          : action.isPrimary   ? QStringLiteral("primary")
                                                               : QString());
            if (action.isPrimary) {
                QFont font = entry->font();
                font.setWeight(QFont::DemiBold);
                entry->setFont(font);
            }
            QObject::connect(entry, &QPushButton::clicked, entry, [&panel, i] { panel.close(i); });
            column->addWidget(entry);
        }
        return body;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(anchor), std::move(config), std::move(content));
    const std::optional<QVariant> chosen = co_await showing;
    if (!chosen || !chosen->isValid()) co_return;
    const int index = chosen->toInt();
    if (index < 0 || index >= actions.size() || !actions.at(index).onSelected) co_return;
    spawnReported(actions.at(index).onSelected(), QStringLiteral("message-sheet-action"));
}

MessageSheetAction copyMessageAction(QString text, std::function<QCoro::Task<void>(QString)> copy,
                                     std::function<void(const QString&)> snack) {
    return MessageSheetAction{
        l10n::AppLocalizations::of().messageCopyContent(), appearance::AppIconRole::copy,
        [text = std::move(text), copy = std::move(copy), snack = std::move(snack)]() -> QCoro::Task<void> {
            if (copy) {
                QCoro::Task<void> copying = copy(text);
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
