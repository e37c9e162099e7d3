/*
 * Draws a focusable bordered box that holds either a prompt or a flow of chips, rebuilt from
 * scratch on each setCharacters call. It keeps no list of characters: the chips carry the ids, and
 * removals and pick requests leave through two callbacks, so whoever owns the list changes it and
 * calls setCharacters again. A left click, Space and Return lead to the same pick callback.
 * Painting adds the border and the background behind the overflow label, which itself supplies
 * only the text.
 */
#include "features/story/presentation/linked_characters_field.h"

#include "features/story/presentation/character_compact_grid_item.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory::story {

LinkedCharactersField::LinkedCharactersField(std::function<void(const QString&)> onRemove,
                                             std::function<void()> onPick, QWidget* parent)
    : QWidget(parent), onRemove_(std::move(onRemove)), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("linked-characters-field"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const story_bible::StoryCharacterStrings strings = story_bible::StoryCharacterStrings::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 10);
    row->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(panels::panelLabel(strings.linkedCharacters(), 12, 400, scheme.onSurfaceVariant, this));
    prompt_ = panels::panelLabel(strings.tapToPickCharacters(), 15, 400, scheme.onSurfaceVariant, this);
    prompt_->setObjectName(QStringLiteral("linked-characters-prompt"));
    column->addWidget(prompt_);
    chips_ = new QWidget(this);
    chips_->setObjectName(QStringLiteral("linked-characters-chips"));
    flow_ = new controls::FlowLayout(8, chips_);
    flow_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chips_);
    row->addLayout(column, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, scheme.onSurfaceVariant, 20)
                           .pixmap(20, 20));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Puts the field into its empty state, with the prompt shown and the chip container hidden;
    // prompt_, chips_ and flow_ have to exist by now.
    setCharacters({});
}

void LinkedCharactersField::setCharacters(const std::vector<StoryCharacterProfile>& profiles) {
    // takeAt hands back only the layout item, so the widget it holds is deleted separately, before
    // the item.
    while (QLayoutItem* item = flow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop has just deleted this label, so the pointer is cleared before moreText or
    // paintEvent can read it.
    more_ = nullptr;
    const int shown = std::min<int>(kShownCount, int(profiles.size()));
    for (int i = 0; i < shown; ++i) {
        // The id is copied because the chip's callback runs long after the loop and the caller's
        // vector may be gone.
        const QString id = profiles[std::size_t(i)].characterBlockId;
        auto* item = new CharacterCompactGridItem(profiles[std::size_t(i)], [this, id] {
            if (onRemove_) onRemove_(id);
        }, chips_);
        item->setFixedWidth(144);
        flow_->addWidget(item);
    }
    // Six profiles give four chips and a "+2" label; exactly four give no label.
    if (int(profiles.size()) > kShownCount) {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        more_ = panels::panelLabel(QStringLiteral("+") + QString::number(int(profiles.size()) - kShownCount), 11, 600,
                                   scheme.onSurfaceVariant, chips_);
        more_->setObjectName(QStringLiteral("linked-characters-more"));
        more_->setContentsMargins(10, 6, 10, 6);
        flow_->addWidget(more_);
    }
    prompt_->setVisible(profiles.empty());
    chips_->setVisible(!profiles.empty());
    updateGeometry();
}

QString LinkedCharactersField::moreText() const { return more_ ? more_->text() : QString(); }

// Counts the chip widgets that exist now; the "+N" label is of another type and stays out of the
// count.
int LinkedCharactersField::shownCount() const { return int(chips_->findChildren<CharacterCompactGridItem*>().size()); }

void LinkedCharactersField::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(hasFocus() ? scheme.primary : scheme.outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving each edge in by half a pixel keeps the 1-pixel pen within the widget, where it would
    // otherwise be half cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (more_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.surfaceContainerHigh);
        // The label lives inside the chip container, so its corner is mapped into this widget's
        // coordinates, where the background is painted beneath it.
        const QRect chip(more_->mapTo(this, QPoint(0, 0)), more_->size());
        painter.drawRoundedRect(QRectF(chip), 8, 8);
    }
}

void LinkedCharactersField::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged out and released outside the field asks for nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPick_) onPick_();
    event->accept();
}

void LinkedCharactersField::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onPick_) {
        onPick_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillory::story

#include "moc_linked_characters_field.cpp"
