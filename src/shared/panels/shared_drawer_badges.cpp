/*
 * Builds fixed-size badges on PanelBox. Each constructor gives the base a translucent fill and a
 * transparent border, then has centredIn add the label that it fills with an icon or a text.
 */
#include "shared/panels/shared_drawer_badges.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/panels/panel_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::panels {

namespace {

// Expects a badge without a layout, as it installs one. The label belongs to the badge, and with
// zero margins it spans the whole square, so its centre alignment centres within the badge itself.
QLabel* centredIn(QWidget* badge) {
    auto* label = new QLabel(badge);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(badge);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    badge->setFixedSize(kDrawerBadgeSize, kDrawerBadgeSize);
    return label;
}

}  // namespace

// Emphasis picks the accent at 0.14 for the ground, otherwise the muted colour at 0.10; the icon
// uses the same colour without that opacity. The base is built before iconColor_, so its arguments
// choose from colors directly.
SharedDrawerIconBadge::SharedDrawerIconBadge(const SharedDrawerColors& colors, const QIcon& icon, bool emphasised,
                                             QWidget* parent)
    : PanelBox(kDrawerBadgeRadius,
               emphasised ? appearance::withAlpha(colors.accent, kEmphasisedOpacity)
                          : appearance::withAlpha(colors.mutedText, kPlainOpacity),
               Qt::transparent, parent),
      iconColor_(emphasised ? colors.accent : colors.mutedText) {
    setObjectName(QStringLiteral("sharedDrawerIconBadge"));
    QLabel* label = centredIn(this);
    label->setObjectName(QStringLiteral("badgeIcon"));
    label->setPixmap(tintedIcon(icon, iconColor_, kIconSize).pixmap(kIconSize));
}

SharedDrawerTextBadge::SharedDrawerTextBadge(const QString& text, const QColor& color, double fillOpacity,
                                             QWidget* parent)
    : PanelBox(kDrawerBadgeRadius, appearance::withAlpha(color, fillOpacity), Qt::transparent, parent) {
    setObjectName(QStringLiteral("sharedDrawerTextBadge"));
    text_ = centredIn(this);
    text_->setObjectName(QStringLiteral("badgeText"));
    // Set so that a text containing tags is shown literally.
    text_->setTextFormat(Qt::PlainText);
    text_->setText(text);
    text_->setFont(panelFont(text_->font(), 15, 800));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, color);
    text_->setPalette(palette);
}

}  // namespace quillory::panels

#include "moc_shared_drawer_badges.cpp"
