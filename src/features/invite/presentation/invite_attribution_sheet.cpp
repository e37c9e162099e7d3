/*
 * Asks whether to bind a found invite code and turns the outcome of the sheet into a yes, a no or
 * no answer. showInviteAttributionSheet sets up the sheet and waits; the builder it passes creates
 * the content widget, whose two buttons close the panel with a bool in a QVariant. That value
 * comes back through the wait and is unpacked into the optional result. Nothing is bound or stored
 * here: acting on the answer is up to the caller.
 */
#include "features/invite/presentation/invite_attribution_sheet.h"

#include "shell/app_sheet.h"
#include "l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::invite {

namespace {

// Plain text matters because the body holds the candidate's code: markup in it shows as ordinary
// characters. The label has no parent until a layout takes it.
QLabel* textLabel(const QString& text, const char* style, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setProperty("appText", QLatin1String(style));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

InviteAttributionSheetContent::InviteAttributionSheetContent(const InviteAttributionCandidate& candidate,
                                                             app::AppPanel& panel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inviteAttributionSheet"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(textLabel(texts.inviteAttributionBody(candidate.code), "bodyMedium", "inviteAttributionBody"));
    // Every source other than the clipboard gets the fingerprint hint, so a new enum value would
    // need its own case here.
    const QString hint = candidate.source == InviteAttributionSource::clipboard
                             ? texts.inviteAttributionClipboardHint()
                             : texts.inviteAttributionFingerprintHint();
    layout->addWidget(textLabel(hint, "bodySmall", "inviteAttributionHint"));
    layout->addWidget(textLabel(texts.inviteAttributionPrivacyNote(), "bodySmall", "inviteAttributionPrivacyNote"));
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* skip = new QPushButton(texts.inviteAttributionSkip());
    skip->setObjectName(QStringLiteral("inviteAttributionSkip"));
    skip->setProperty("appButton", QStringLiteral("outlined"));
    auto* confirm = new QPushButton(texts.inviteAttributionConfirm());
    confirm->setObjectName(QStringLiteral("inviteAttributionConfirm"));
    // Equal widths whatever the texts: the stretch alone would favour the longer one.
    const int minimum = std::max(skip->sizeHint().width(), confirm->sizeHint().width());
    for (QPushButton* button : {skip, confirm}) {
        // With size hints of 80 and 120, minimum is 120 for both; Ignored drops each button's own
        // hint and the equal stretch shares out the rest.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(minimum);
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);

    // The handlers keep a bare pointer, so the panel must live as long as the buttons can be
    // clicked.
    app::AppPanel* handle = &panel;
    connect(skip, &QPushButton::clicked, this, [handle] { handle->close(QVariant(false)); });
    connect(confirm, &QPushButton::clicked, this, [handle] { handle->close(QVariant(true)); });
}

// The candidate is taken by value since the coroutine can outlast the call that started it; the
// builder below keeps a copy as well.
QCoro::Task<std::optional<bool>> showInviteAttributionSheet(InviteAttributionCandidate candidate, QWidget* parent) {
    if (parent == nullptr) {
        co_return std::nullopt;
    }
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().inviteAttributionTitle();
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.showHeader = true;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentKey = QStringLiteral("inviteAttributionSheet");
    const app::AppPanelContent content = [candidate](app::AppPanel& panel) -> QWidget* {
        return new InviteAttributionSheetContent(candidate, panel);
    };
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(parent);
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(context, config, content);
    const std::optional<QVariant> answer = co_await shown;
    std::optional<bool> decision;
    // A dismissed sheet gives no bool. The type is checked because toBool() would also turn other
    // values, such as the number 1, into an answer.
    if (answer && answer->typeId() == QMetaType::Bool) {
        decision = answer->toBool();
    }
    co_return decision;
}

}  // namespace quillory::invite

#include "moc_invite_attribution_sheet.cpp"
