#include "features/online_store/presentation/online_store_state_panel.h"

#include "shared/controls/app_primary_action_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::online_store {

OnlineStoreStatePanel::OnlineStoreStatePanel(const QString& title, const QString& message,
                                             std::optional<QString> actionLabel, std::function<void()> onAction,
                                             QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("stateTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* body = new QLabel(message, this);
    body->setObjectName(QStringLiteral("stateMessage"));
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    layout->addWidget(body);
    if (actionLabel && onAction) {
        auto* action = new controls::AppPrimaryActionButton(*actionLabel, std::move(onAction), 44, this);
        action->setObjectName(QStringLiteral("stateAction"));
        action->setMaximumWidth(240);
        layout->addSpacing(8);
        layout->addWidget(action, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

}  // namespace quillory::online_store

#include "moc_online_store_state_panel.cpp"
