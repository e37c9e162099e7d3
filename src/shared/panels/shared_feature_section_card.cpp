/*
 * Stacks the given widgets in one column and passes it to SharedPanelSectionCard as the body, so
 * the header, padding and box come from the base class.
 */
#include "shared/panels/shared_feature_section_card.h"

#include "shared/cards/card_theme.h"

#include <QVBoxLayout>

namespace quillory::panels {

namespace {

// The stack starts without a parent and the base constructor adopts it. Adding a child to the
// column makes the stack its parent. Three children get two gaps, 24 pixels in all.
QWidget* stackOf(const QList<QWidget*>& children) {
    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("featureSectionChildren"));
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SharedFeatureSectionCard::kChildGap);
    for (QWidget* child : children) {
        column->addWidget(child);
    }
    return stack;
}

}  // namespace

SharedFeatureSectionCard::SharedFeatureSectionCard(const QString& title, QWidget* trailing, QList<QWidget*> children,
                                                   QWidget* parent)
    : SharedPanelSectionCard({controls::SharedPanelColors::fromTheme(cards::cardTheme()), title, trailing, true,
                              stackOf(children)},
                             parent) {
    setObjectName(QStringLiteral("sharedFeatureSectionCard"));
}

}  // namespace quillory::panels

#include "moc_shared_feature_section_card.cpp"
