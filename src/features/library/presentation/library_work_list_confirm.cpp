/*
 * Asks a yes-or-no question in a dialog panel over an anchor widget and returns the answer as a
 * bool. confirmLibraryAction opens the panel, waits for it and counts nothing but an explicit true
 * as consent; confirmLibraryDeletion calls it with the fixed button texts and names for a
 * permanent deletion. The anchor has to outlive the question, or the answer is false.
 */
#include "features/library/presentation/library_work_list_confirm.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

QWidget* libraryConfirmContent(const LibraryConfirmation& confirmation, app::AppPanel& panel) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* text = new QLabel(confirmation.body, content);
    text->setObjectName(QStringLiteral("library-confirm-body"));
    text->setWordWrap(true);
    text->setProperty("appText", QStringLiteral("bodyMedium"));
    column->addWidget(text);

    // The row is given the panel because its buttons answer through it; the names let the two
    // buttons be found.
    app::addAppPanelAnswerRow(column, panel,
                              {.cancelText = confirmation.cancelText,
                               .cancelName = confirmation.cancelName,
                               .confirmText = confirmation.confirmText,
                               .confirmName = confirmation.confirmName});
    return content;
}

}  // namespace

QCoro::Task<bool> confirmLibraryAction(QWidget* anchor, LibraryConfirmation confirmation) {
    const QPointer<QWidget> owner(anchor);
    // Without an anchor there is nothing to open the panel over, nor an object whose end could
    // close it.
    if (owner.isNull()) co_return false;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = confirmation.contentKey;
    options.showAlertTitle = true;
    options.title = confirmation.title;
    options.maxWidth = 420;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [confirmation, owner](app::AppPanel& panel) -> QWidget* {
        QWidget* built = libraryConfirmContent(confirmation, panel);
        // The question belongs to the page that asked it and goes, unanswered, with it.
        app::AppPanel* handle = &panel;
        // The content is the connection's context, so the connection ends with it and the stored
        // panel pointer is not used after that.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // The answer is empty when the panel closed without one. The type is checked because toBool
    // alone would also accept a text such as "true". The anchor is checked last, as it may have
    // gone during the wait.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool() && !owner.isNull();
}

QCoro::Task<bool> confirmLibraryDeletion(QWidget* anchor, QString contentKey, QString title, QString body) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking = confirmLibraryAction(
        anchor, {.contentKey = std::move(contentKey),
                 .title = std::move(title),
                 .body = std::move(body),
                 .cancelText = texts.cancel(),
                 .confirmText = texts.actionDeletePermanently(),
                 .cancelName = QString(kLibraryConfirmCancelName),
                 .confirmName = QString(kLibraryConfirmDeleteName)});
    co_return co_await asking;
}

}  // namespace quillory::library
