/*
 * Ties the shared tree display form to the relationship map's preferences through two callbacks.
 * The form reads its choices through current and sends changed ones through apply, so the values
 * stay with the workspace. The sheet function wraps the form in a scroll area and waits until the
 * sheet has closed.
 */
#include "features/story/presentation/bond_display_settings_sheet.h"

#include "features/story/application/bond_workspace_text.h"
#include "shell/app_sheet.h"

#include <QPointer>
#include <QScrollArea>

namespace quillory::story {

BondDisplaySettingsForm::BondDisplaySettingsForm(std::function<BondRelationshipViewPreferences()> current,
                                                 std::function<void(const BondRelationshipViewPreferences&)> apply,
                                                 QWidget* parent)
    : TreeDisplaySettingsForm(
          {.keyPrefix = QStringLiteral("bond"),
           .summaryLabel = bondWorkspaceText(QStringLiteral("rhythmTree.view.summaryToggle"),
                                             QStringLiteral("Show node summaries"), QStringLiteral("节点显示摘要")),
           .singleExpandLabel = bondWorkspaceText(QStringLiteral("bondWorkspace.singleExpandCharacterEvents"),
                                                  QStringLiteral("Expand one character's events at a time"),
                                                  QStringLiteral("一次只展开一个人物的事件")),
           .singleExpandHint = bondWorkspaceText(
               QStringLiteral("bondWorkspace.singleExpandCharacterEventsHint"),
               QStringLiteral("Opening another character's events collapses the previous one"),
               QStringLiteral("展开新的人物事件时，自动收起其它人物的事件"))},
          [current] {
              // The values are given by position, so their order must match the fields of
              // TreeDisplayChoices.
              const BondRelationshipViewPreferences shown = current();
              return tree_canvas::TreeDisplayChoices{shown.orientation, shown.edgeStyle, shown.showSummary,
                                                     shown.singleExpandRelationship};
          },
          [current, apply](const tree_canvas::TreeDisplayChoices& next) {
              // One value changed on a copy of the workspace's preferences.
              BondRelationshipViewPreferences chosen = current();
              // Starting from current() keeps the value of any preference that this form does not
              // offer.
              chosen.orientation = next.orientation;
              chosen.edgeStyle = next.edgeStyle;
              chosen.showSummary = next.showSummary;
              chosen.singleExpandRelationship = next.singleExpand;
              // An empty apply is skipped, since calling an empty std::function throws; current
              // has no such check and must be callable.
              if (apply) apply(chosen);
          },
          parent) {
    setObjectName(QStringLiteral("bond-display-settings"));
}

QCoro::Task<void> showBondDisplaySettingsSheet(QWidget* context,
                                               std::function<BondRelationshipViewPreferences()> current,
                                               std::function<void(const BondRelationshipViewPreferences&)> apply) {
    const QPointer<QWidget> owner(context);
    // A null context ends the call here, with no sheet opened.
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title =
        bondWorkspaceText(QStringLiteral("bondWorkspace.display"), QStringLiteral("Map display"), QStringLiteral("导图显示"));
    // Equal lower and upper limits pin the sheet to one height.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("bond-display-settings-sheet");
    // Both callbacks are captured by copy, so the builder does not depend on this function's
    // parameters.
    const app::AppPanelContent content = [current, apply](app::AppPanel&) -> QWidget* {
        auto* scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area takes ownership of the form and deletes it along with itself.
        scroll->setWidget(new BondDisplaySettingsForm(current, apply));
        return scroll;
    };
    // config is moved from here and must not be read afterwards. The sheet's result is not used,
    // because each choice has already gone through apply.
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    co_await shown;
}

}  // namespace quillory::story

#include "moc_bond_display_settings_sheet.cpp"
