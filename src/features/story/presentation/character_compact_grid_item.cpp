/*
 * Shows one character as a chip that takes keyboard focus and runs a callback when tapped. The
 * constructor places the avatar and name label, paintEvent draws the box behind them from the
 * profile's tier, and resizeEvent cuts the name to the width it is given. Mouse and keyboard both
 * end in onTap_, which may be empty.
 */
#include "features/story/presentation/character_compact_grid_item.h"

#include "features/story/presentation/story_character_avatar.h"
#include "features/story/presentation/story_character_visuals.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quillory::story {

CharacterCompactGridItem::CharacterCompactGridItem(StoryCharacterProfile profile, std::function<void()> onTap,
                                                   QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-compact-item-") + profile_.characterBlockId);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(new story_bible::StoryCharacterAvatar(profile_, 32, std::nullopt, 12.0, this));
    name_ = panels::panelLabel(profile_.name, 14, 700, story_bible::currentCharacterScheme().onSurface, this);
    name_->setObjectName(QStringLiteral("character-compact-name"));
    // Ignored keeps a long name from widening the chip; the label takes what the row leaves over.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name_, 1);
    setToolTip(profile_.name);
}

QSize CharacterCompactGridItem::sizeHint() const { return {144, 44}; }

void CharacterCompactGridItem::paintEvent(QPaintEvent*) {
    const story_bible::StoryCharacterCardDecoration box = story_bible::StoryCharacterGraphTokens::compactDecoration(
        story_bible::currentCharacterScheme(), profile_.roleTier);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(box.border, box.borderWidth));
    painter.setBrush(box.fill);
    // The stroke is centred on its path, so half of it is pulled inside: a border of 2 moves each
    // edge in by 1.
    const double inset = box.borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), box.radius, box.radius);
}

void CharacterCompactGridItem::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label needs its new geometry before its width is read below.
    layout()->activate();
    // Cuts the full profile name, not the label's text, so a chip that grows gets its letters
    // back.
    name_->setText(name_->fontMetrics().elidedText(profile_.name, Qt::ElideRight, name_->width()));
}

// Accepting the press makes the matching release come to this widget.
void CharacterCompactGridItem::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CharacterCompactGridItem::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the chip does nothing, so dragging off cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    event->accept();
}

void CharacterCompactGridItem::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onTap_) {
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillory::story

#include "moc_character_compact_grid_item.cpp"
