/*
 * Opens a dialog panel with one text field and two answers, and gives its result through a
 * coroutine. The options and the content builder are set up first, then the panel is opened and
 * awaited. While it is open, each edit is copied into a string that the builder and the coroutine
 * share, and that string is read once the answer has come.
 */
#include "features/community/presentation/community_note_dialog.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace quillory::community {

QCoro::Task<std::optional<QString>> askCommunityNote(QWidget* anchor, CommunityNoteDialogSpec spec) {
    // A null anchor ends the call here with no note, before a panel is opened.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = spec.key + QStringLiteral("-dialog");
    options.showAlertTitle = true;
    options.title = spec.title;
    options.maxWidth = 440;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    // Shared, because the field belongs to the panel's content and may be gone by the time the
    // text is read after the await.
    auto note = std::make_shared<QString>();
    const std::function<QWidget*(app::AppPanel&)> content = [note, spec](app::AppPanel& panel) -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(spec.key + QStringLiteral("-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* field = new QPlainTextEdit;
        if (!spec.label.isEmpty()) {
            auto* label = new QLabel(spec.label);
            label->setProperty("appText", QStringLiteral("bodySmall"));
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            column->addWidget(label);
            field->setPlaceholderText(spec.label);
        }
        field->setObjectName(spec.key + QStringLiteral("-field"));
        // The height follows the font: at a line spacing of 17, the default 3 lines give 17 * 3 +
        // 28 = 79 pixels.
        field->setFixedHeight(field->fontMetrics().lineSpacing() * spec.lines + 28);
        QObject::connect(field, &QPlainTextEdit::textChanged, body,
                         [field, note] { *note = field->toPlainText(); });
        column->addWidget(field);
        field->setFocus();
        app::addAppPanelAnswerRow(column, panel,
                                  {.cancelText = l10n::AppLocalizations::of().cancel(),
                                   .cancelName = spec.key + QStringLiteral("-cancel"),
                                   .confirmText = spec.confirmText,
                                   .confirmName = spec.key + QStringLiteral("-confirm")});
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Only a boolean true confirms. A confirmed empty field still returns a value, the empty
    // string, so a caller must test the optional and not the text.
    if (!answer || answer->typeId() != QMetaType::Bool || !answer->toBool()) co_return std::nullopt;
    co_return QString(*note);
}

}  // namespace quillory::community
