/*
 * Lists the action groups of the settings page and builds the scrolling column for one action.
 * AiRecipeTab stacks the cards that suit its action id: some it creates itself, others are handed
 * in ready-made through Params. Changes made in the editor sources card leave through
 * onSourceChanged, and the resulting recipe returns through showRecipe, which passes it to the
 * editor sources and the budget. The overview and summary cards are filled once, at construction.
 */
#include "features/ai/presentation/ai_recipe_tab.h"

#include "core/text.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// Leaving out guidanceKey gives an empty key, which AiActionOverviewCard takes as no guidance.
AiActionTabSpec actionTab(const char* actionId, const char* labelKey, const char* descriptionKey,
                    const char* guidanceKey = "") {
    return {QString::fromLatin1(actionId), QString::fromLatin1(labelKey), QString::fromLatin1(descriptionKey),
            QString::fromLatin1(guidanceKey)};
}

}  // namespace

// Built on the first call and shared from then on, so the reference stays valid for the rest of
// the program. It stores keys and not texts, which keeps the table independent of the language in
// use. The action ids are more than names: AiRecipeTab compares them to choose its cards, so
// renaming one here means changing those checks too.
const std::vector<AiActionGroupSpec>& aiBuildSettingGroups() {
    // The service group is the only one with the service flag set and has no tabs, so code that
    // walks the groups must accept an empty tab list.
    static const std::vector<AiActionGroupSpec> groups = {
        {QStringLiteral("aiPromptGroupService"), QStringLiteral("aiPromptGroupServiceSummary"), {}, true},
        {QStringLiteral("aiPromptGroupAnalysis"),
         QStringLiteral("aiPromptGroupAnalysisSummary"),
         {actionTab("analyzeChapter", "aiPromptActionAnalyzeChapterLabel", "aiPromptActionAnalyzeChapterDescription",
              "aiPromptActionAnalyzeChapterHelper"),
          // A tab only: it names no recipe.
          actionTab("wholeBookOverview", "i18nWholeBookLabel", "i18nWholeBookDescription")},
         false},
        {QStringLiteral("aiPromptGroupEditor"),
         QStringLiteral("aiPromptGroupEditorSummary"),
         {actionTab("continueWriting", "aiPromptActionContinueWritingLabel", "aiPromptActionContinueWritingDescription",
              "aiPromptActionContinueWritingHelper"),
          actionTab("nextHint", "aiPromptActionNextHintLabel", "aiPromptActionNextHintDescription",
              "aiPromptActionNextHintHelper"),
          actionTab("expand", "aiPromptActionExpandSelectionLabel", "aiPromptActionExpandSelectionDescription"),
          actionTab("condense", "aiPromptActionCondenseSelectionLabel", "aiPromptActionCondenseSelectionDescription"),
          actionTab("polish", "aiPromptActionPolishSelectionLabel", "aiPromptActionPolishSelectionDescription",
              "aiPromptActionPolishSelectionHelper")},
         false},
        {QStringLiteral("aiPromptGroupChapterProse"),
         QStringLiteral("aiPromptGroupChapterProseSummary"),
         {actionTab("writeChapter", "aiPromptActionWriteChapterLabel", "aiPromptActionWriteChapterDescription",
              "aiPromptActionWriteChapterHelper")},
         false},
        {QStringLiteral("aiPromptGroupTitle"),
         QStringLiteral("aiPromptGroupTitleSummary"),
         {actionTab("generateChapterTitle", "aiPromptActionGenerateChapterTitleLabel",
              "aiPromptActionGenerateChapterTitleDescription", "aiPromptActionGenerateChapterTitleHelper")},
         false},
        {QStringLiteral("aiPromptGroupCover"),
         QStringLiteral("aiPromptGroupCoverSummary"),
         {actionTab("generateCover", "aiPromptActionGenerateCoverLabel", "aiPromptActionGenerateCoverDescription",
              "aiPromptActionGenerateCoverHelper")},
         false},
    };
    return groups;
}

// Looks up its texts once and has no way to refresh them, so a change of language needs a new
// card. The body starts without a parent and is handed to the settings card at the end.
AiActionOverviewCard::AiActionOverviewCard(const AiActionTabSpec& tab, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ai-action-overview-card"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(aiSettingsBodyText(l10n::textOf(tab.descriptionKey), body));
    if (!tab.guidanceKey.isEmpty()) {
        // Trimmed before the test, so a guidance text made up of blanks adds no label and no extra
        // spacing.
        const QString guidance = quillory::text::trimmed(l10n::textOf(tab.guidanceKey));
        if (!guidance.isEmpty()) {
            QLabel* label = aiSettingsHintText(guidance, body);
            label->setObjectName(QStringLiteral("ai-action-guidance"));
            column->addWidget(label);
        }
    }
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new AiSettingsCard(l10n::textOf(tab.labelKey), body, this));
}

// Passes no content to the base card and fills the base's own layout instead.
AiRecipeBudgetCard::AiRecipeBudgetCard(const AiAssistContextRecipe& recipe, QWidget* parent)
    : AiSettingsInsetCard(nullptr, parent) {
    setObjectName(QStringLiteral("ai-recipe-budget-card"));
    // Relies on the base class having installed a QHBoxLayout. A change of layout type there has
    // to be matched here, because row is used straight away.
    auto* row = qobject_cast<QHBoxLayout*>(layout());
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    // Drawn at the widget's pixel ratio so that the icon is sharp on dense screens. The ratio and
    // the theme colour are read once, at this point.
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::tune, 18,
                                                cards::cardTheme().scheme().onSurfaceVariant, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    text_ = aiSettingsSmallText(QString(), this);
    text_->setObjectName(QStringLiteral("ai-recipe-budget-text"));
    row->addWidget(text_, 1);
    // Has to follow the creation of text_, which it writes to.
    showRecipe(recipe);
}

// The trim wording is looked up first and then inserted into the summary as an argument. With a
// budget of 8000 and smartTrim on, the summary receives tokens "8000" and the text of
// aiPromptTrimEnabled as trim.
void AiRecipeBudgetCard::showRecipe(const AiAssistContextRecipe& recipe) {
    const QString trim = l10n::textOf(recipe.smartTrim ? QStringLiteral("aiPromptTrimEnabled")
                                                       : QStringLiteral("aiPromptTrimDisabled"));
    text_->setText(l10n::textOf(QStringLiteral("aiPromptBudgetSummary"),
                                {{QStringLiteral("tokens"), QString::number(recipe.tokenBudget)},
                                 {QStringLiteral("trim"), trim}}));
}

// The order of the addWidget calls is the reading order, which cards() reports too. Widgets passed
// in through Params become children of column_ when they are added, so the tab owns them from then
// on and the caller must not delete or reuse them.
AiRecipeTab::AiRecipeTab(Params params, QWidget* parent) : QScrollArea(parent), actionId_(params.tab.actionId) {
    setObjectName(QStringLiteral("ai-recipe-tab-") + actionId_);
    setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the viewport. With the horizontal bar switched off,
    // anything wider than that could not be scrolled into view.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("ai-recipe-tab-column"));
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    if (!params.groupSummary.isEmpty()) layout->addWidget(new AiGroupSummaryCard(params.groupSummary, column_));
    layout->addWidget(new AiActionOverviewCard(params.tab, column_));
    if (params.selectionWindowCard != nullptr) layout->addWidget(params.selectionWindowCard);
    // For other actions editorSources_ stays null, and a sources section can only come in as
    // ownSection.
    if (aiIsEditorAction(actionId_)) {
        editorSources_ = aiEditorSourcesCard(actionId_, params.recipe, params.onSourceChanged);
        layout->addWidget(editorSources_);
    }
    if (params.ownSection != nullptr) layout->addWidget(params.ownSection);
    // Title and cover generation show no budget, so budget_ stays null for them.
    if (actionId_ != u"generateChapterTitle" && actionId_ != u"generateCover") {
        budget_ = new AiRecipeBudgetCard(params.recipe, column_);
        layout->addWidget(budget_);
    }
    // Takes up the spare height so that the cards stay at the top when the column is shorter than
    // the view.
    layout->addStretch(1);
    // Called once the column has its layout, which QScrollArea needs to size and show it properly.
    // The scroll area owns the column afterwards.
    setWidget(column_);
}

// Either card may be missing: "polish" refreshes both, "analyzeChapter" only the budget, and
// "generateCover" nothing. ownSection is not updated here, so whoever supplied it has to refresh
// it.
void AiRecipeTab::showRecipe(const AiAssistContextRecipe& recipe) {
    if (editorSources_ != nullptr) editorSources_->showRecipe(recipe);
    if (budget_ != nullptr) budget_->showRecipe(recipe);
}

// Reads the layout each time instead of keeping a list. The closing stretch is a layout item
// without a widget, which is why the null test is needed.
QList<QWidget*> AiRecipeTab::cards() const {
    QList<QWidget*> shown;
    QLayout* layout = column_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) shown << widget;
    }
    return shown;
}

}  // namespace quillory::ai

#include "moc_ai_recipe_tab.cpp"
