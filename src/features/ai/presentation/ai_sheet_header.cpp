/*
 * Builds the top row of an AI sheet: a tinted icon, the title, then a badge and a close button
 * where they are wanted. Everything is decided in the constructor from its arguments and the
 * current card theme. Afterwards the row's one reaction is to pass a click on the close button to
 * onClose.
 */
#include "features/ai/presentation/ai_sheet_header.h"

#include "core/text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/tinted_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quillory::ai {
namespace {

constexpr int kHeaderIconSide = 22;
constexpr int kHeaderCloseIconSide = 20;

}  // namespace

AiSheetHeader::AiSheetHeader(const QIcon& icon, const QString& title, const std::optional<QString>& badge,
                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)) {
    const appearance::AppTheme& theme = cards::cardTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("aiSheetHeaderIcon"));
    iconLabel->setPixmap(controls::tintedIcon(icon, theme.scheme().primary, kHeaderIconSide)
                             .pixmap(kHeaderIconSide, kHeaderIconSide));
    row->addWidget(iconLabel);

    title_->setObjectName(QStringLiteral("aiSheetHeaderTitle"));
    // A QLabel otherwise guesses the format; as plain text, a title containing markup appears
    // exactly as written.
    title_->setTextFormat(Qt::PlainText);
    title_->setProperty("appText", QStringLiteral("titleMedium"));
    // The title's own width is ignored, so a long one cannot widen the sheet or push out the badge
    // and close button. It gets the space left over through its stretch.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_, 1);

    // A missing or blank badge adds no pill. Surrounding blanks are removed from the others, so "
    // New " reads "New".
    if (badge && !text::isBlank(*badge)) {
        badge_ = new controls::AppPillLabel(text::trimmed(*badge), this);
        badge_->setObjectName(QStringLiteral("aiSheetHeaderBadge"));
        badge_->setColours(theme.scheme().tertiaryContainer, theme.scheme().onTertiaryContainer);
        row->addWidget(badge_);
    }
    if (onClose) {
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("aiSheetHeaderClose"));
        close_->setAutoRaise(true);
        close_->setCursor(Qt::PointingHandCursor);
        close_->setIcon(
            appearance::AppIcon::icon(appearance::AppIconRole::close, theme.scheme().onSurfaceVariant, kHeaderCloseIconSide));
        close_->setIconSize(QSize(kHeaderCloseIconSide, kHeaderCloseIconSide));
        // The callback is moved into the connection, so onClose must not be used after this line.
        // The click just calls it; hiding the sheet is up to the callback.
        connect(close_, &QToolButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
        row->addWidget(close_);
    }
}

}  // namespace quillory::ai

#include "moc_ai_sheet_header.cpp"
