/*
 * Builds two rounded, shadowed button bars and turns a click into a call of the host's callbacks.
 * Each constructor works out its buttons, or which of them are enabled, from the node and the
 * callbacks that are set, and then moves those callbacks into a Binding that the click handlers
 * share. rebind overwrites that Binding in place when the buttons would stay the same, so the
 * connected handlers pick up the new node; otherwise it returns false and changes nothing. A click
 * copies the Binding first and takes node and callbacks from the copy.
 */
#include "features/story/presentation/rhythm_node_toolbar.h"

#include "features/story/presentation/rhythm_node_actions.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace quillory::story {
namespace {

constexpr int kToolbarHeight = 48;
constexpr int kToolbarIconSide = 22;
constexpr int kBadgeSide = 12;

// A layout glyph with a small plus badge at its lower right: the add buttons' icon.
QIcon addNodeToolbarIcon(appearance::AppIconRole glyph, const QColor& colour, qreal ratio) {
    // The canvas is sized in device pixels while the painter works in logical ones: at ratio 1.5
    // it holds 33 x 33 pixels, yet the drawing below still spans 0 to 22.
    QPixmap canvas(QSize(kToolbarIconSide, kToolbarIconSide) * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The glyph takes 18 of the 22 units and the badge starts at 22 - 12 = 10, so the badge
    // overlaps the glyph's lower right from 10 to 18 and must be drawn second to lie on top.
    painter.drawPixmap(0, 0, appearance::AppIcon::pixmap(glyph, kToolbarIconSide - 4, colour, ratio));
    painter.drawPixmap(
        kToolbarIconSide - kBadgeSide, kToolbarIconSide - kBadgeSide,
        appearance::AppIcon::pixmap(appearance::AppIconRole::addCircle, kBadgeSide, colour, ratio));
    // Painting has to end before the icon copies the pixmap, which the painter holds until then.
    painter.end();
    return QIcon(canvas);
}

// The button shows only an icon, so the tooltip doubles as its accessible name. The width is a
// minimum chosen by the bar; the minimum height of 36 exactly fills a 48 high bar with margins of
// 6 above and below.
QToolButton* toolbarButton(QWidget* bar, const QString& key, const QString& tooltip, const QIcon& icon, int width) {
    auto* button = new QToolButton(bar);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(kToolbarIconSide, kToolbarIconSide));
    button->setAutoRaise(true);
    button->setMinimumSize(width, 36);
    return button;
}

// Called from the paint events, so outline and fill are looked up in the scheme at each repaint.
void paintBar(QWidget& bar, double radius) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(&bar);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surface);
    // The half-unit inset keeps the one-wide outline inside the widget: on a 48 high bar the line
    // runs at 0.5 and 47.5 and covers 0 to 1 and 47 to 48. Without it the outer half of the stroke
    // would be clipped.
    painter.drawRoundedRect(QRectF(bar.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Reduces the callbacks to which of them are set. The values are matched by position and are all
// bool, so a swapped pair would still compile; keep them in the field order of
// RhythmToolbarCallbacks. hideToolbar is left out, so its presence never decides which buttons
// appear.
RhythmToolbarCallbacks offeredCallbacks(const RhythmNodeToolbarCallbacks& callbacks) {
    return {bool(callbacks.addChild),    bool(callbacks.addSibling),         bool(callbacks.analyzeBook),
            bool(callbacks.editNode),    bool(callbacks.openChapterPlanner), bool(callbacks.deleteNode)};
}

void addShadow(QWidget& bar, double blur, double offset) {
    auto* shadow = new QGraphicsDropShadowEffect(&bar);
    shadow->setBlurRadius(blur);
    shadow->setOffset(0, offset);
    shadow->setColor(appearance::withAlpha(cards::cardTheme().scheme().scrim, 0.18));
    // The bar takes ownership of the effect and would delete one set earlier.
    bar.setGraphicsEffect(shadow);
}

}  // namespace

RhythmNodeToolbar::RhythmNodeToolbar(const RhythmTreeOutlineNode& node, RhythmNodeToolbarCallbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rhythm-node-toolbar"));
    setFixedHeight(kToolbarHeight);
    addShadow(*this, 18, 4);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    // Must run before the next statement, which moves the callbacks away and would leave them
    // unusable for this test. The list is kept because rebind compares against it.
    buttons_ = rhythmNodeToolbarButtons(node, offeredCallbacks(callbacks));
    binding_ = std::make_shared<Binding>(Binding{std::move(callbacks), node.graphNode});
    // The handlers hold the same object as binding_, seen as const, so only rebind changes it.
    const std::shared_ptr<const Binding> shared = binding_;
    bool rightGroup = false;
    for (const RhythmToolbarButton& button : buttons_) {
        const bool right = button.action == RhythmToolbarAction::edit ||
                           button.action == RhythmToolbarAction::editChapters ||
                           button.action == RhythmToolbarAction::deleteNode;
        // The stretch goes in once, ahead of the first of the edit, chapters and delete buttons,
        // and pushes that one and whatever follows to the right edge. This relies on the list
        // placing those actions last.
        if (right && !rightGroup) {
            row->addStretch(1);
            rightGroup = true;
        }
        // The switch has no default and the pointer is used right after it, so a new action needs
        // its own case here.
        QAbstractButton* widget = nullptr;
        const qreal ratio = devicePixelRatioF();
        switch (button.action) {
            case RhythmToolbarAction::addAct:
                widget = toolbarButton(this, button.key, button.tooltip,
                                       addNodeToolbarIcon(appearance::AppIconRole::accountTree, scheme.onSurface, ratio), 36);
                break;
            case RhythmToolbarAction::addBeat:
                widget = toolbarButton(this, button.key, button.tooltip,
                                       addNodeToolbarIcon(appearance::AppIconRole::listAlt, scheme.onSurface, ratio), 36);
                break;
            case RhythmToolbarAction::analyzeBook: {
                // This button brings its own stretch. In a bar with no right-hand group the
                // closing stretch after the loop balances it, which centres a button that stands
                // alone.
                row->addStretch(1);
                auto* text = new QPushButton(button.tooltip, this);
                text->setObjectName(button.key);
                text->setFlat(true);
                widget = text;
                break;
            }
            case RhythmToolbarAction::edit:
                widget = toolbarButton(this, button.key, button.tooltip,
                                       appearance::AppIcon::icon(appearance::AppIconRole::pencil, scheme.onSurface,
                                                                 kToolbarIconSide), 36);
                break;
            case RhythmToolbarAction::editChapters:
                widget = toolbarButton(this, button.key, button.tooltip,
                                       appearance::AppIcon::icon(appearance::AppIconRole::articlePage, scheme.onSurface,
                                                                 kToolbarIconSide), 36);
                break;
            case RhythmToolbarAction::deleteNode:
                widget = toolbarButton(this, button.key, button.tooltip,
                                       appearance::AppIcon::icon(appearance::AppIconRole::trash, scheme.error,
                                                                 kToolbarIconSide), 36);
                break;
        }
        widget->setEnabled(button.enabled);
        row->addWidget(widget);
        // The handler keeps its own copy of the button's description. It stays valid after a
        // rebind, since rebind accepts only an equal list.
        const RhythmToolbarButton spec = button;
        connect(widget, &QAbstractButton::clicked, this, [shared, spec] {
            // A copy: a callback may rebind or delete the bar.
            const Binding bound = *shared;
            // Both references point into the local copy, so they survive whatever hideToolbar does
            // to the bar.
            const RhythmNodeToolbarCallbacks& run = bound.callbacks;
            const database::StoryGraphNode& graphNode = bound.node;
            if (spec.hidesToolbar && run.hideToolbar) run.hideToolbar();
            switch (spec.action) {
                case RhythmToolbarAction::addAct:
                // Either add action can mean a child or a sibling of the bound node; addsChild
                // picks the callback, and both receive the bound node itself. The calls in this
                // switch other than delete have no check, and an empty std::function throws when
                // called, so the button list must enable such an action only when its callback is
                // set.
                case RhythmToolbarAction::addBeat:
                    (spec.addsChild ? run.addChild : run.addSibling)(graphNode);
                    break;
                case RhythmToolbarAction::analyzeBook:
                    run.analyzeBook();
                    break;
                case RhythmToolbarAction::edit:
                    run.editNode(graphNode);
                    break;
                case RhythmToolbarAction::editChapters:
                    run.openChapterPlanner(graphNode);
                    break;
                case RhythmToolbarAction::deleteNode:
                    if (run.deleteNode) run.deleteNode(graphNode);
                    break;
            }
        });
    }
    // With no right-hand group, this keeps the buttons packed to the left instead of spread over
    // the bar.
    if (!rightGroup) row->addStretch(1);
}

// Defined here because the header only forward-declares RhythmToolbarButton, and destroying the
// vector of them needs the complete type.
RhythmNodeToolbar::~RhythmNodeToolbar() = default;

bool RhythmNodeToolbar::rebind(const RhythmTreeOutlineNode& node, const RhythmNodeToolbarCallbacks& callbacks) {
    // The new list is built exactly as in the constructor, so an equal result means the existing
    // widgets still fit. The Binding is then assigned through the pointer; pointing binding_ at a
    // new object would leave the handlers with the old one.
    if (rhythmNodeToolbarButtons(node, offeredCallbacks(callbacks)) != buttons_) return false;
    *binding_ = Binding{callbacks, node.graphNode};
    return true;
}

void RhythmNodeToolbar::paintEvent(QPaintEvent*) { paintBar(*this, 16); }

RhythmChapterToolbar::RhythmChapterToolbar(const RhythmTreeOutlineNode& chapter, const RhythmTreeOutlineNode* parentNode,
                                           RhythmChapterToolbarCallbacks callbacks, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rhythm-node-toolbar"));
    setFixedHeight(kToolbarHeight);
    addShadow(*this, 10, 2);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    // Taken before the callbacks are moved into the Binding. The order is add, edit, delete, and
    // the indexes below depend on it.
    enabled_ = enabledFor(chapter, parentNode, callbacks);
    binding_ = std::make_shared<Binding>(Binding::of(std::move(callbacks), chapter, parentNode));
    const std::shared_ptr<const Binding> shared = binding_;
    QToolButton* add = toolbarButton(this, QStringLiteral("rhythm-toolbar-add-chapter"),
                                     l10n::textOr(QStringLiteral("rhythmTree.toolbar.addChapter"),
                                                  {QStringLiteral("Add chapter"), QStringLiteral("新增章")}),
                                     appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.onSurface,
                                                               kToolbarIconSide),
                                     40);
    add->setEnabled(enabled_[0]);
    // Copies: a callback may rebind or delete the bar.
    connect(add, &QToolButton::clicked, this, [shared] {
        const Binding bound = *shared;
        // Adding works on the owner's graph node, whereas edit and delete below pass the chapter's
        // outline node. The owner is empty when there was no parent, the same condition that
        // disables this button.
        if (bound.owner && bound.callbacks.addChapter) bound.callbacks.addChapter(*bound.owner);
    });
    row->addWidget(add);
    row->addStretch(1);
    QToolButton* edit = toolbarButton(this, QStringLiteral("rhythm-toolbar-edit-chapter"),
                                      l10n::textOr(QStringLiteral("rhythmTree.toolbar.editChapter"),
                                                   {QStringLiteral("Edit"), QStringLiteral("编辑")}),
                                      appearance::AppIcon::icon(appearance::AppIconRole::pencil, scheme.onSurface,
                                                                kToolbarIconSide),
                                      40);
    edit->setEnabled(enabled_[1]);
    QToolButton* remove = toolbarButton(this, QStringLiteral("rhythm-toolbar-delete-chapter"),
                                        l10n::textOr(QStringLiteral("rhythmTree.toolbar.deleteChapter"),
                                                     {QStringLiteral("Delete chapter"), QStringLiteral("删除章")}),
                                        appearance::AppIcon::icon(appearance::AppIconRole::trash, scheme.error,
                                                                  kToolbarIconSide),
                                        40);
    remove->setEnabled(enabled_[2]);
    connect(edit, &QToolButton::clicked, this, [shared] {
        const Binding bound = *shared;
        if (bound.callbacks.editChapter) bound.callbacks.editChapter(bound.chapter);
    });
    connect(remove, &QToolButton::clicked, this, [shared] {
        const Binding bound = *shared;
        if (bound.callbacks.deleteChapter) bound.callbacks.deleteChapter(bound.chapter);
    });
    row->addWidget(edit);
    row->addWidget(remove);
}

// Adding needs a parent, while edit and delete need a chapter id. With all callbacks set, a
// chapter with an id but no parent gives {false, true, true}, and a leaf without an id under a
// beat gives {true, false, false}.
std::array<bool, 3> RhythmChapterToolbar::enabledFor(const RhythmTreeOutlineNode& chapter,
                                                     const RhythmTreeOutlineNode* parentNode,
                                                     const RhythmChapterToolbarCallbacks& callbacks) {
    const bool hasChapter = chapter.chapterId.has_value();
    return {parentNode != nullptr && bool(callbacks.addChapter), hasChapter && bool(callbacks.editChapter),
            hasChapter && bool(callbacks.deleteChapter)};
}

bool RhythmChapterToolbar::rebind(const RhythmTreeOutlineNode& chapter, const RhythmTreeOutlineNode* parentNode,
                                  const RhythmChapterToolbarCallbacks& callbacks) {
    // All three buttons are always present with fixed labels, so their enabled states are all that
    // can differ between two chapters.
    if (enabledFor(chapter, parentNode, callbacks) != enabled_) return false;
    *binding_ = Binding::of(callbacks, chapter, parentNode);
    return true;
}

RhythmChapterToolbar::Binding RhythmChapterToolbar::Binding::of(RhythmChapterToolbarCallbacks callbacks,
                                                                 const RhythmTreeOutlineNode& chapter,
                                                                 const RhythmTreeOutlineNode* parentNode) {
    // Copies the parent's graph node instead of keeping the pointer, so the caller's parent node
    // need not outlive the call.
    return {std::move(callbacks), chapter,
            parentNode != nullptr ? std::optional<database::StoryGraphNode>(parentNode->graphNode) : std::nullopt};
}

// The painted rectangle is 47 high, so a radius of 24 exceeds half of it, 23.5, and is cut to
// that, giving fully round ends. The node bar's 16 leaves a straight piece of 15 on each side.
void RhythmChapterToolbar::paintEvent(QPaintEvent*) { paintBar(*this, 24); }

}  // namespace quillory::story

#include "moc_rhythm_node_toolbar.cpp"
