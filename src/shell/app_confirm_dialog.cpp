/*
 * Asks a yes-or-no question in a dialog panel and waits for the answer. confirmAppAction fills the
 * panel options and opens an AppPanel over the anchor's window; appConfirmContent builds the text
 * and the two buttons, which close the panel with false or true. The anchor is held in a QPointer
 * throughout: it is checked before opening, its destruction closes the panel, and it is checked
 * again when the answer is in.
 */
#include "shell/app_confirm_dialog.h"

#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::app {
namespace {

QWidget* appConfirmContent(const AppConfirmation& confirmation, AppPanel& panel) {
    auto* content = new QWidget;
    content->setObjectName(confirmation.contentKey);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* text = new QLabel(confirmation.body, content);
    text->setObjectName(confirmation.bodyName);
    text->setWordWrap(true);
    text->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(text);
    QPushButton* confirm = addAppPanelAnswerRow(column, panel,
                                                {.cancelText = confirmation.cancelText,
                                                 .cancelName = confirmation.cancelName,
                                                 .confirmText = confirmation.confirmText,
                                                 .confirmName = confirmation.confirmName});
    if (confirmation.destructive) confirm->setProperty("appButton", QStringLiteral("danger"));
    return content;
}

}  // namespace

QCoro::Task<bool> confirmAppAction(QWidget* anchor, AppConfirmation confirmation) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return false;
    AppPanelOptions options;
    options.form = AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = confirmation.contentKey;
    options.showAlertTitle = true;
    options.title = confirmation.title;
    options.maxWidth = 420;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(AppPanel&)> content = [confirmation, owner](AppPanel& panel) -> QWidget* {
        QWidget* built = appConfirmContent(confirmation, panel);
        AppPanel* handle = &panel;
        // The panel belongs to the anchor's window, so it would stay open when the anchor alone is
        // deleted. With built as the context, the connection ends together with the content.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // A dismissal arrives as nullopt, and only a QVariant holding the bool true passes. The anchor
    // may have gone by the time the coroutine resumes, and then even a true becomes false.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool() && !owner.isNull();
}

}  // namespace quillory::app
