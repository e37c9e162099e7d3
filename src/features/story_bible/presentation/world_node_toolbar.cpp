#include "features/story_bible/presentation/world_node_toolbar.h"

#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include <memory>

namespace quillory::story_bible {
namespace {

constexpr int kIconSide = 22;
constexpr int kButtonSide = 36;
constexpr double kRadius = 16;

QToolButton* toolbarButton(QWidget* bar, const QString& key, const QString& tooltip, appearance::AppIconRole icon,
                           const QColor& colour) {
    auto* button = new QToolButton(bar);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(appearance::AppIcon::icon(icon, colour, kIconSide));
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setAutoRaise(true);
    button->setMinimumSize(kButtonSide, kButtonSide);
    return button;
}

}  // namespace

WorldNodeToolbar::WorldNodeToolbar(const QString& nodeId, const WorldNodeToolbarPlan& plan,
                                   WorldNodeToolbarCallbacks callbacks, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("world-node-toolbar"));
    setFixedHeight(kHeight);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(appearance::withAlpha(scheme.scrim, 0.18));
    setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    const auto run = std::make_shared<WorldNodeToolbarCallbacks>(std::move(callbacks));
    if (plan.add) {
        const WorldToolbarAdd add = *plan.add;
        const bool entry = add.kind == WorldToolbarAddKind::categoryEntry;
        QToolButton* button = toolbarButton(
            this, entry ? QStringLiteral("world-toolbar-add-entry") : QStringLiteral("world-toolbar-add-faction"),
            worldToolbarAddTooltip(add), appearance::AppIconRole::addCircleOutline, scheme.onSurface);
        connect(button, &QToolButton::clicked, this, [run, nodeId, add] {
            if (run->hide) run->hide();
            if (run->add) run->add(nodeId, add);
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    if (plan.editsEntry) {
        QToolButton* edit = toolbarButton(this, QStringLiteral("world-toolbar-edit"), worldToolbarEditText(),
                                          appearance::AppIconRole::pencil, scheme.onSurface);
        connect(edit, &QToolButton::clicked, this, [run, nodeId] {
            if (run->edit) run->edit(nodeId);
        });
        row->addWidget(edit);
        QToolButton* remove = toolbarButton(this, QStringLiteral("world-toolbar-delete"), worldToolbarDeleteText(),
                                            appearance::AppIconRole::trash, scheme.error);
        connect(remove, &QToolButton::clicked, this, [run, nodeId] {
            if (run->hide) run->hide();
            if (run->remove) run->remove(nodeId);
        });
        row->addWidget(remove);
    }
}

void WorldNodeToolbar::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace quillory::story_bible

#include "moc_world_node_toolbar.cpp"
