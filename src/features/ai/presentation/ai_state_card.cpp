/*
 * Builds the whole card once, in the constructor: a spinner or an icon on top, then the title, the
 * message and, where one applies, a button, all in a single column. The parts follow
 * AiStateCardParams, and nothing here changes them afterwards, so a different state takes a new
 * card. Members for parts that were not built stay null, which is what isLoading() and the
 * accessors rely on. loading() only fills in the parameters and goes through the same constructor.
 */
#include "features/ai/presentation/ai_state_card.h"

#include "core/text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/tinted_icon.h"
#include "shared/panels/panel_text.h"
#include "shared/panels/panel_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

constexpr int kStateIconSide = 22;
constexpr int kStateSpinnerSide = 28;
constexpr double kStateRadius = 14;

// Plain text shows markup in a title or message literally, where QLabel's default would detect it
// and render it as rich text. Wrapping lets long texts grow downwards instead of widening the
// card.
QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

AiStateCard::AiStateCard(const AiStateCardParams& params, QWidget* parent)
    : panels::PanelBox(kStateRadius, panels::panelCardFill(cards::cardTheme()),
                       panels::panelOutlineVariant(cards::cardTheme()), parent),
      title_(centredLabel(params.title, this)),
      message_(centredLabel(params.message, this)) {
    const appearance::AppTheme& theme = cards::cardTheme();
    setObjectName(QStringLiteral("aiStateCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 22);
    column->setSpacing(8);

    // Loading wins over the icon: params.icon is not read in this branch and icon_ stays null, so
    // exactly one of spinner_ and icon_ is set.
    if (params.loading) {
        spinner_ = new controls::AppBusyIndicator(kStateSpinnerSide, this);
        spinner_->setObjectName(QStringLiteral("aiStateCardSpinner"));
        column->addWidget(spinner_, 0, Qt::AlignHCenter);
    } else {
        icon_ = new QLabel(this);
        icon_->setObjectName(QStringLiteral("aiStateCardIcon"));
        icon_->setPixmap(
            controls::tintedIcon(params.icon, theme.scheme().primary, kStateIconSide).pixmap(kStateIconSide, kStateIconSide));
        column->addWidget(icon_, 0, Qt::AlignHCenter);
    }

    title_->setObjectName(QStringLiteral("aiStateCardTitle"));
    title_->setFont(panels::panelFont(title_->font(), panels::kSmallTitlePixelSize, 700));
    column->addWidget(title_);

    message_->setObjectName(QStringLiteral("aiStateCardMessage"));
    message_->setFont(panels::panelFont(message_->font(), theme.textStyles().bodySmall.pixelSize, 400));
    QPalette muted = message_->palette();
    muted.setColor(QPalette::WindowText, theme.scheme().onSurfaceVariant);
    message_->setPalette(muted);
    column->addWidget(message_);

    // The label is checked for presence before it is dereferenced, and the action for emptiness
    // because calling an empty std::function throws.
    if (params.action && params.actionLabel && !text::isBlank(*params.actionLabel)) {
        button_ = new QPushButton(text::trimmed(*params.actionLabel), this);
        button_->setObjectName(QStringLiteral("aiStateCardAction"));
        button_->setProperty("appButton", QStringLiteral("outlined"));
        button_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::refresh, theme.scheme().primary, 18));
        button_->setCursor(Qt::PointingHandCursor);
        // The handler keeps its own copy of the action, since params is only a reference and may
        // be gone by the time of a click.
        connect(button_, &QPushButton::clicked, this, [action = params.action] { action(); });
        column->addSpacing(4);
        column->addWidget(button_, 0, Qt::AlignHCenter);
    }
}

AiStateCard* AiStateCard::loading(const QString& title, const QString& message, QWidget* parent) {
    return new AiStateCard(
        {.icon = appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, Qt::black, kStateIconSide),
         .title = title,
         .message = message,
         .loading = true},
        parent);
}

}  // namespace quillory::ai

#include "moc_ai_state_card.cpp"
