#include "shell/storage_quota_exceeded_dialog.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace quillory::app {
namespace {

QWidget* storageQuotaDialogContent(AppPanel& panel) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("storage-quota-dialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* text = new QLabel(l10n::textOf(QStringLiteral("storageQuotaExceededMessage")), content);
    text->setObjectName(QStringLiteral("storage-quota-message"));
    text->setWordWrap(true);
    text->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(l10n::textOf(QStringLiteral("cancel")), content);
    cancel->setObjectName(QStringLiteral("storage-quota-cancel"));
    cancel->setFlat(true);
    auto* cleanUp = new QPushButton(l10n::textOf(QStringLiteral("cloudSpaceCleanUp")), content);
    cleanUp->setObjectName(QStringLiteral("storage-quota-clean-up"));
    buttons->addWidget(cancel);
    buttons->addWidget(cleanUp);
    column->addLayout(buttons);
    AppPanel* handle = &panel;
    QObject::connect(cancel, &QPushButton::clicked, content, [handle] { handle->close(false); });
    QObject::connect(cleanUp, &QPushButton::clicked, content, [handle] { handle->close(true); });
    return content;
}

}  // namespace

QCoro::Task<void> showStorageQuotaExceededDialog(QWidget* anchor, std::function<void()> openCloudSpace) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    AppPanelOptions options;
    options.form = AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("storage-quota-exceeded");
    options.showAlertTitle = true;
    options.title = l10n::textOf(QStringLiteral("storageQuotaExceededTitle"));
    options.maxWidth = 420;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    const AppPanelContent content = [](AppPanel& panel) -> QWidget* {
        return storageQuotaDialogContent(panel);
    };
    QCoro::Task<std::optional<QVariant>> opening = AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    if (answer && answer->typeId() == QMetaType::Bool && answer->toBool() && openCloudSpace) openCloudSpace();
}

}  // namespace quillory::app
