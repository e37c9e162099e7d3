/*
 * Shows a one-field title form inside an AppPanel and hands the result back to a waiting
 * coroutine. ask() opens the panel and suspends; the buttons and the Enter key lead to onClose_,
 * which closes the panel with a QVariant that ask() turns back into an optional string. A string
 * in the variant means confirmed and an invalid variant means cancelled, so both ends have to keep
 * to that convention.
 */
#include "features/desktop/presentation/desktop_chapter_title_dialog.h"

#include "core/text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::desktop {

DesktopChapterTitleDialog::DesktopChapterTitleDialog(const Config& config,
                                                     std::function<void(std::optional<QString>)> onClose,
                                                     QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("desktop-chapter-title-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* label = new QLabel(config.label, this);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(label);
    field_->setObjectName(QStringLiteral("desktop-chapter-title-field"));
    field_->setText(config.initialText);
    field_->setPlaceholderText(config.hint);
    // Set after the text, so an initial title over the limit is cut to fit: with 80, a title of
    // 100 characters shows its first 80.
    if (config.maxLength) field_->setMaxLength(*config.maxLength);
    field_->setMinimumHeight(36);
    label->setBuddy(field_);
    column->addWidget(field_);
    column->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(config.cancelText, this);
    cancel->setObjectName(QStringLiteral("desktop-chapter-title-cancel"));
    cancel->setFlat(true);  // the theme's text button
    auto* confirm = new QPushButton(config.confirmText, this);
    confirm->setObjectName(QStringLiteral("desktop-chapter-title-confirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { onClose_(std::nullopt); });
    connect(confirm, &QPushButton::clicked, this, &DesktopChapterTitleDialog::submit);
    connect(field_, &QLineEdit::returnPressed, this, &DesktopChapterTitleDialog::submit);
    // Focus once the panel has placed the card.
    const QPointer<QLineEdit> focused(field_);
    // A zero timer fires on a later pass of the event loop, and with field_ as its context it is
    // dropped if the field goes first.
    QTimer::singleShot(0, field_, [focused] {
        if (focused) focused->setFocus(Qt::OtherFocusReason);
    });
}

void DesktopChapterTitleDialog::submit() {
    const QString title = text::trimmed(field_->text());
    if (title.isEmpty()) return;
    onClose_(title);
}

QCoro::Task<std::optional<QString>> DesktopChapterTitleDialog::ask(QWidget* anchor, Config config) {
    // The anchor can be destroyed while the coroutine is suspended, so it is held weakly and
    // checked again after the wait.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("desktopChapterTitle");
    options.showAlertTitle = true;
    options.title = config.title;
    options.maxWidth = 420;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [config, owner](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* dialog = new DesktopChapterTitleDialog(config, [handle](std::optional<QString> title) {
            handle->close(title ? QVariant(*title) : QVariant());
        });
        // The question goes, unanswered, with the widget that asked it.
        QObject::connect(owner.data(), &QObject::destroyed, dialog, [handle] { handle->close(); });
        return dialog;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Cancel arrives as an invalid QVariant, whose type is not QString, so it ends in the same
    // empty result as a missing answer.
    if (owner.isNull() || !answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    const QString title = answer->toString();
    co_return title;
}

}  // namespace quillory::desktop

#include "moc_desktop_chapter_title_dialog.cpp"
