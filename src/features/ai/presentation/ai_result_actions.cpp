/*
 * Builds the row of reject, retry and accept buttons shown with an AI result. The callbacks are
 * copied into the signal connections, so the params need not outlive the constructor. Reject and
 * retry stay clickable without a callback and then do nothing, whereas accept is disabled.
 */
#include "features/ai/presentation/ai_result_actions.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quillory::ai {
namespace {

constexpr int kResultIconSide = 18;

// The button has no text, so the tooltip doubles as its accessible name for screen readers.
QPushButton* resultIconButton(appearance::AppIconRole glyph, const QString& tooltip, const std::function<void()>& run,
                              QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setProperty("appButton", QStringLiteral("outlined"));
    button->setIcon(appearance::AppIcon::icon(glyph, cards::cardTheme().scheme().onSurfaceVariant, kResultIconSide));
    button->setIconSize(QSize(kResultIconSide, kResultIconSide));
    button->setMinimumSize(AiResultActions::kMinimumIconButtonWidth, AiResultActions::kMinimumIconButtonHeight);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // run is captured by value because the parameter is only a reference. The test matters, as
    // calling an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, button, [run] {
        if (run) run();
    });
    return button;
}

}  // namespace

AiResultActions::AiResultActions(const AiResultActionsParams& params, QWidget* parent)
    : QWidget(parent),
      reject_(resultIconButton(appearance::AppIconRole::close, l10n::textOf(params.rejectLabelKey), params.onReject,
                               this)),
      retry_(resultIconButton(appearance::AppIconRole::refresh, l10n::textOf(params.retryLabelKey), params.onRetry,
                              this)),
      accept_(new QPushButton(l10n::textOf(params.acceptLabelKey), this)) {
    reject_->setObjectName(QStringLiteral("aiResultReject"));
    retry_->setObjectName(QStringLiteral("aiResultRetry"));
    accept_->setObjectName(QStringLiteral("aiResultAccept"));
    accept_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::check, cards::cardTheme().scheme().onPrimary,
                                                kResultIconSide));
    accept_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    accept_->setMinimumHeight(kMinimumIconButtonHeight);
    // Accept is enabled only when there is something to call. The connection below is made under
    // the same condition, so its lambda can call run without a test.
    accept_->setEnabled(static_cast<bool>(params.onAccept));
    if (params.onAccept) {
        accept_->setCursor(Qt::PointingHandCursor);
        connect(accept_, &QPushButton::clicked, this, [run = params.onAccept] { run(); });
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(reject_);
    row->addWidget(retry_);
    // The stretch of 1 gives accept all the width left over by the two icon buttons.
    row->addWidget(accept_, 1);
}

}  // namespace quillory::ai

#include "moc_ai_result_actions.cpp"
