/*
 * Builds a small form with one text field and two buttons, and runs it in an app panel as a
 * question that can be awaited. askCommunityWorkReason opens the panel and gives the form a close
 * callback, so the form itself knows nothing of the panel. That callback wraps a reason in a
 * QVariant, and the function unpacks the panel's answer into an optional once the awaited task
 * finishes.
 */
#include "features/community/presentation/community_work_reason_dialog.h"

#include "core/text.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::community {

CommunityWorkReasonDialog::CommunityWorkReasonDialog(const CommunityWorkReasonTexts& texts,
                                                     std::function<void(std::optional<QString>)> close,
                                                     QWidget* parent)
    : QWidget(parent), close_(std::move(close)) {
    setObjectName(QStringLiteral("community-work-reason-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* label = new QLabel(texts.label);
    // Markup characters in the label are shown as typed, not rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(label);
    field_ = new QPlainTextEdit;
    field_->setObjectName(QStringLiteral("community-work-reason-field"));
    field_->setPlaceholderText(texts.hint);
    // Tab moves on to the buttons instead of typing a tab character into the reason.
    field_->setTabChangesFocus(true);
    const int line = field_->fontMetrics().lineSpacing();
    // Four text lines plus 16 pixels: a line spacing of 17 gives a height of 84.
    field_->setFixedHeight(line * 4 + 16);
    column->addWidget(field_);
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(texts.cancel);
    cancel->setObjectName(QStringLiteral("community-work-reason-cancel"));
    cancel->setProperty("appButton", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [this] { close_(std::nullopt); });
    row->addWidget(cancel);
    auto* confirmButton = new QPushButton(texts.confirm);
    confirmButton->setObjectName(QStringLiteral("community-work-reason-confirm"));
    confirmButton->setDefault(true);
    connect(confirmButton, &QPushButton::clicked, this, &CommunityWorkReasonDialog::confirm);
    row->addWidget(confirmButton);
    column->addLayout(row);
    // The focus waits for the event loop, when this constructor has returned and the form can be
    // placed in its panel. The field is the timer's context and is also held weakly, so a form
    // destroyed first is not touched.
    QTimer::singleShot(0, field_, [field = QPointer<QPlainTextEdit>(field_)] {
        if (field) field->setFocus();
    });
}

void CommunityWorkReasonDialog::confirm() {
    const QString reason = text::trimmed(field_->toPlainText());
    if (reason.isEmpty()) return;
    close_(reason);
}

QCoro::Task<std::optional<QString>> askCommunityWorkReason(QWidget* anchor, CommunityWorkReasonTexts texts) {
    const QPointer<QWidget> owner(anchor);
    // Without an anchor there is nothing to open over, so the answer is none and no panel is set
    // up.
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("community-work-reason");
    options.showAlertTitle = true;
    options.title = texts.title;
    options.maxWidth = 440;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [texts](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new CommunityWorkReasonDialog(texts, [handle](std::optional<QString> reason) {
            if (reason) {
                handle->close(QVariant(*reason));
            } else {
                handle->close();
            }
        });
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Closing without a value, or with anything but a string, becomes none, so callers handle
    // cancel and dismissal as one case.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::community

#include "moc_community_work_reason_dialog.cpp"
