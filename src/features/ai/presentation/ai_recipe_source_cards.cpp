/*
 * Turns a recipe into source cards and carries the user's edits back out. A layout function maps
 * the recipe to a list of items, and AiRecipeSourcesCard makes one widget per item, filling rows
 * with the config that aiSourceConfigFor reads from the recipe. A click or count change runs
 * through emitChange to the onChange callback and changes nothing in the recipe here. The new
 * recipe comes back through showRecipe, which runs the layout again and compares the lists to
 * choose between updating rows in place and rebuilding the body.
 */
#include "features/ai/presentation/ai_recipe_source_cards.h"

#include "l10n/localized_text.h"
#include "shared/controls/switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

using Item = AiSourceCardItem;
using Kind = AiSourceCardItem::Kind;

// Keys are plain Latin-1 literals. The looked-up text, not the key, ends up in the items, so two
// item lists also differ when only the wording has changed.
QString sourceText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

Item sourceSmallText(const char* key) { return {Kind::smallText, sourceText(key), {}, {}}; }
Item sourceHintText(const char* key) { return {Kind::hintText, sourceText(key), {}, {}}; }
Item sourceCaption(const char* key) { return {Kind::caption, sourceText(key), {}, {}}; }

// Chips are for reading only: the labels are kept and the keys dropped, so a chip cannot be found
// through row() or switched off.
Item sourceFixedChips(const QStringList& keys) {
    QStringList labels;
    for (const QString& key : keys) labels << aiSourceLabel(key);
    return {Kind::fixedChips, {}, labels, {}};
}

Item sourceRowItem(AiSourceRowPlan plan) { return {Kind::row, {}, {}, std::move(plan)}; }

// A counted sequence source of the content map.
Item sourceCountedRow(const QString& key, int maxCount, const char* hintKey) {
    // The empty last field is the label, which makes the row fall back to aiSourceLabel(key).
    return sourceRowItem({key, AiSourceGroup::content, true, false, maxCount, sourceText("aiPromptUnitChapters"), sourceText(hintKey), {}});
}

// A source without a count: one item, or as many as the assembler finds relevant.
Item sourcePlainRow(const QString& key, AiSourceGroup group, bool singleItem, const char* hintKey = nullptr) {
    // The maxCount of 1 has no effect here, because a stepper is only made when showCount is set.
    // Without a hintKey the hint stays empty, and AiSourceRow::hintText then words one from the
    // row's current config.
    return sourceRowItem({key, group, false, singleItem, 1, {}, hintKey != nullptr ? sourceText(hintKey) : QString(), {}});
}

// Adds the caption and hint even for an empty key list, so it suits layouts whose hits are fixed.
// The editor layout may end up with no hits and therefore builds this section itself.
void sourceGraphHitRows(std::vector<Item>& items, const QStringList& keys) {
    items.push_back(sourceCaption("aiPromptGraphSourcesTitle"));
    items.push_back(sourceHintText("aiPromptGraphHitHint"));
    for (const QString& key : keys) items.push_back(sourcePlainRow(key, AiSourceGroup::graph, false));
}

// The recipe is ignored: the list is the same whatever it holds, so showRecipe normally finds
// equal items and only refreshes the rows. A source the recipe lacks still gets its row, shown as
// switched off.
std::vector<Item> sourceChapterAnalysisItems(const AiAssistContextRecipe&) {
    std::vector<Item> items;
    items.push_back(sourceSmallText("aiPromptFixedLayerHint"));
    items.push_back(sourceFixedChips({QStringLiteral("workInfo"), QStringLiteral("currentChapter"),
                                QStringLiteral("currentChapterFulltext"), QStringLiteral("outlineTargets"),
                                QStringLiteral("unresolvedForeshadowing")}));
    items.push_back(sourceSmallText("aiPromptOptionalLayerHint"));
    items.push_back(sourceCaption("aiPromptSequenceSourcesTitle"));
    items.push_back(sourceCountedRow(QStringLiteral("chapterSummaries"), 10, "aiPromptChapterSummariesHint"));
    items.push_back(sourceCountedRow(QStringLiteral("chapterFulltext"), 3, "aiPromptChapterFulltextHint"));
    items.push_back(sourcePlainRow(QStringLiteral("rhythm"), AiSourceGroup::graph, false, "aiPromptRhythmChainHint"));
    items.push_back(
        sourcePlainRow(QStringLiteral("rhythmNeighbors"), AiSourceGroup::graph, true, "aiPromptRhythmNeighborsHint"));
    sourceGraphHitRows(items, {QStringLiteral("character"), QStringLiteral("worldRule"), QStringLiteral("bondEvent"),
                         QStringLiteral("faction"), QStringLiteral("powerStage")});
    return items;
}

// Also independent of the recipe. Chapter summaries go up to 5 here, against 10 for chapter
// analysis, so the two limits have to be changed separately.
std::vector<Item> sourceChapterProseItems(const AiAssistContextRecipe&) {
    std::vector<Item> items;
    items.push_back(sourceSmallText("aiPromptFixedLayerHint"));
    items.push_back(sourceFixedChips({QStringLiteral("workInfo"), QStringLiteral("currentChapter")}));
    items.push_back(sourceCaption("aiPromptSequenceSourcesTitle"));
    items.push_back(sourceCountedRow(QStringLiteral("chapterSummaries"), 5, "aiPromptChapterSummariesHint"));
    items.push_back(sourcePlainRow(QStringLiteral("rhythm"), AiSourceGroup::graph, false, "aiPromptRhythmChainHint"));
    items.push_back(
        sourcePlainRow(QStringLiteral("rhythmNeighbors"), AiSourceGroup::graph, true, "aiPromptRhythmNeighborsHint"));
    items.push_back(sourceCaption("aiPromptLinkSourcesTitle"));
    items.push_back(
        sourcePlainRow(QStringLiteral("prevChapterTail"), AiSourceGroup::content, true, "aiPromptPrevChapterTailHint"));
    items.push_back(sourcePlainRow(QStringLiteral("nextChapterSummary"), AiSourceGroup::content, true,
                             "aiPromptNextChapterSummaryHint"));
    items.push_back(sourcePlainRow(QStringLiteral("chapterPrompt"), AiSourceGroup::graph, true, "aiPromptChapterPromptHint"));
    sourceGraphHitRows(items, {QStringLiteral("character"), QStringLiteral("bondEvent"), QStringLiteral("faction"),
                         QStringLiteral("powerStage"), QStringLiteral("worldRule")});
    items.push_back(sourceCaption("aiPromptWritingNormsTitle"));
    items.push_back(sourcePlainRow(QStringLiteral("writingNorms"), AiSourceGroup::graph, true, "aiPromptWritingNormsHint"));
    items.push_back(sourceHintText("aiPromptChapterProseProfileNote"));
    return items;
}

// Unlike the other two layouts this one depends on the recipe, so a gained or lost source changes
// the list and makes showRecipe rebuild the card. A recipe holding just chapterSummaries gives
// five items: the auto caption, the currentChapter chip, the auto hint, the sequence caption and
// one counted row.
std::vector<Item> sourceEditorItems(const AiAssistContextRecipe& recipe) {
    const AiOrderedMap<ContextBlockConfig>& content = recipe.contentSources;
    const AiOrderedMap<ContextBlockConfig>& graph = recipe.graphSources;
    std::vector<Item> items;
    items.push_back(sourceCaption("aiPromptEditorAutoSourcesTitle"));
    // currentChapter is shown without asking the recipe; the chips after it appear only when the
    // content map has their key. Their order is that of the array below, not of the map.
    QStringList chips = {QStringLiteral("currentChapter")};
    for (const char* key : {"nearbyText", "selectedText", "styleSample", "userInput"}) {
        if (content.contains(QString::fromLatin1(key))) chips << QString::fromLatin1(key);
    }
    items.push_back(sourceFixedChips(chips));
    items.push_back(sourceHintText("aiPromptAutoSourcesHint"));
    if (content.contains(u"workInfo")) {
        items.push_back(sourceCaption("aiPromptEditorBaseSourcesTitle"));
        items.push_back(sourcePlainRow(QStringLiteral("workInfo"), AiSourceGroup::content, true));
    }
    // chapterSummaries wins when the recipe has both keys, and chapterSummary then gets no row. An
    // empty summaryKey means neither is there.
    QString summaryKey;
    if (content.contains(u"chapterSummaries")) {
        summaryKey = QStringLiteral("chapterSummaries");
    } else if (content.contains(u"chapterSummary")) {
        summaryKey = QStringLiteral("chapterSummary");
    }
    const bool fulltext = content.contains(u"chapterFulltext");
    // The caption needs at least one row beneath it, so both sources are checked before it is
    // added.
    if (!summaryKey.isEmpty() || fulltext) {
        items.push_back(sourceCaption("aiPromptSequenceSourcesTitle"));
        if (!summaryKey.isEmpty()) {
            // Either key is edited under the one label of chapter summaries.
            Item summary = sourceCountedRow(summaryKey, 5, "aiPromptChapterSummariesHint");
            // Only the label is replaced. row.key keeps summaryKey, so the config lookup and the
            // reported change still hit the entry that the recipe really holds.
            summary.row.label = aiSourceLabel(QStringLiteral("chapterSummaries"));
            items.push_back(std::move(summary));
        }
        if (fulltext) items.push_back(sourceCountedRow(QStringLiteral("chapterFulltext"), 3, "aiPromptChapterFulltextHint"));
    }
    // Collected apart from items because the caption must come first, yet may only appear once it
    // is known that a row follows. The graph hits below work the same way.
    std::vector<Item> constraints;
    if (graph.contains(u"chapterPrompt")) {
        constraints.push_back(
            sourcePlainRow(QStringLiteral("chapterPrompt"), AiSourceGroup::graph, true, "aiPromptChapterPromptHint"));
    }
    if (graph.contains(u"writingNorms")) {
        constraints.push_back(
            sourcePlainRow(QStringLiteral("writingNorms"), AiSourceGroup::graph, true, "aiPromptWritingNormsHint"));
    }
    if (!constraints.empty()) {
        items.push_back(sourceCaption("aiPromptEditorConstraintSourcesTitle"));
        items.insert(items.end(), constraints.begin(), constraints.end());
    }
    std::vector<Item> hits;
    for (const char* key : {"character", "rhythm", "worldRule", "bondEvent"}) {
        const QString source = QString::fromLatin1(key);
        if (!graph.contains(source)) continue;
        // Rhythm has a fixed hint; the other keys get null and so show the row's own count hint
        // while they are on.
        hits.push_back(sourcePlainRow(source, AiSourceGroup::graph, false,
                                source == u"rhythm" ? "aiPromptRhythmChainHint" : nullptr));
    }
    if (!hits.empty()) {
        items.push_back(sourceCaption("aiPromptGraphSourcesTitle"));
        items.push_back(sourceHintText("aiPromptGraphHitHint"));
        items.insert(items.end(), hits.begin(), hits.end());
    }
    return items;
}

}  // namespace

// For example "workInfo" becomes the lookup key "aiPromptSourceWorkInfo". A new source has to be
// added to this list as well as to the texts, or its raw key is shown as the label.
QString aiSourceLabel(const QString& key) {
    static const QStringList known = {
        "workInfo",          "workSummary",         "tags",           "currentChapter",
        "nearbyText",        "chapterSummaries",    "chapterSummary", "chapterFulltext",
        "prevChapterTail",   "nextChapterSummary",  "chapterPrompt",  "currentChapterFulltext",
        "outlineTargets",    "unresolvedForeshadowing", "userInput", "originalTitle",
        "previousChapterTitles", "existingChapterTitles", "neighborChapterTitles", "character",
        "faction",           "rhythm",              "rhythmNeighbors", "bondEvent",
        "powerStage",        "worldRule",           "writingNorms",   "selectedText",
        "styleSample"};
    // An unknown key is returned before any lookup, so the user sees the key itself.
    if (!known.contains(key)) return key;
    const QString labelKey = QStringLiteral("aiPromptSource") + key.left(1).toUpper() + key.mid(1);
    return l10n::textOf(labelKey);
}

// Returns a copy, so rows hold no pointer into the recipe. The fallback also sets what a first
// switch-on reports: a source missing from the recipe is sent as enabled with count 5 and no smart
// filter.
ContextBlockConfig aiSourceConfigFor(const AiAssistContextRecipe& recipe, AiSourceGroup group, const QString& key) {
    const AiOrderedMap<ContextBlockConfig>& sources =
        group == AiSourceGroup::content ? recipe.contentSources : recipe.graphSources;
    if (const ContextBlockConfig* config = sources.find(key)) return *config;
    return ContextBlockConfig{.enabled = false, .count = 5, .smartFilter = false};
}

// AiRecipeTab asks this to decide whether it builds the editor sources card. The match is exact,
// and the ids are those of the editor group in aiBuildSettingGroups, so a new editor action
// belongs in both places.
bool aiIsEditorAction(const QString& actionId) {
    static const QStringList editor = {"continueWriting", "nextHint", "expand", "condense", "polish"};
    return editor.contains(actionId);
}

// Creates the widgets first and lets setConfig fill in their state at the end. The arguments are
// moved into the members, so the body must read plan_ and config_ and not the parameters.
AiSourceRow::AiSourceRow(QString actionId, AiSourceRowPlan plan, ContextBlockConfig config, AiSourceChange onChange,
                         QWidget* parent)
    : QWidget(parent),
      actionId_(std::move(actionId)),
      plan_(std::move(plan)),
      config_(config),
      onChange_(std::move(onChange)) {
    setObjectName(QStringLiteral("ai-source-row-") + plan_.key);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(12);
    toggle_ = new controls::Switch(this);
    toggle_->setObjectName(QStringLiteral("ai-source-switch-") + plan_.key);
    line->addWidget(toggle_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* label = aiSettingsTitleText(plan_.label.isEmpty() ? aiSourceLabel(plan_.key) : plan_.label, this);
    label->setObjectName(QStringLiteral("ai-source-label"));
    texts->addWidget(label);
    hint_ = aiSettingsHintText(QString(), this);
    hint_->setObjectName(QStringLiteral("ai-source-hint"));
    texts->addWidget(hint_);
    line->addLayout(texts, 1);
    // Without a count stepper_ stays null, which setConfig tests for. The callback pairs the new
    // count with the switch state held in config_ at that moment, not with the one from
    // construction.
    if (plan_.showCount) {
        stepper_ = new AiCountStepper({config_.count, 1, plan_.maxCount, 1, plan_.unit,
                                       [this](int count) { emitChange(config_.enabled, count); }},
                                      this);
        line->addWidget(stepper_, 0, Qt::AlignVCenter);
    }
    // clicked comes from the user's action and not from setChecked, so applying a recipe does not
    // report a change back to the page.
    connect(toggle_, &QAbstractButton::clicked, this, [this](bool on) { emitChange(on, config_.count); });
    // Needs toggle_, hint_ and stepper_ to be set up already. It brings the hint text, its
    // visibility and the stepper in line with the first config.
    setConfig(config_);
}

// The only place where the row takes on new values. config_ is assigned before anything else
// because hintText reads it.
void AiSourceRow::setConfig(const ContextBlockConfig& config) {
    config_ = config;
    {
        // Keeps toggled quiet while the recipe's value is written. The inner braces end the
        // blocking before the remaining widgets are updated.
        const QSignalBlocker quiet(toggle_);
        toggle_->setChecked(config_.enabled);
    }
    const QString hint = hintText();
    hint_->setText(hint);
    // A hidden label takes no room in the layout, so a row without a hint leaves no blank line
    // under its title.
    hint_->setVisible(!hint.isEmpty());
    if (stepper_ != nullptr) {
        stepper_->setValue(config_.count);
        stepper_->setVisible(config_.enabled);
    }
}

// The first match wins: a fixed hint shows even while the source is off, and a counted or
// switched-off row without one shows nothing. A plain row that is on with count 5 passes "5" to
// the auto-select text, whereas a single-item row ignores the count.
QString AiSourceRow::hintText() const {
    if (!plan_.hint.isEmpty()) return plan_.hint;
    if (plan_.showCount || !config_.enabled) return {};
    if (plan_.singleItem) return sourceText("aiPromptSingleItemHint");
    return sourceText("aiPromptAutoSelectHint", {{QStringLiteral("count"), QString::number(config_.count)}});
}

// Reports the wanted values without storing them in config_. Each caller supplies one new value
// and takes the other from config_, so setConfig has to bring the accepted values back before the
// next edit for two edits to add up.
void AiSourceRow::emitChange(bool enabled, int count) const {
    // The smart filter is the recipe's own; this page never changes it.
    if (onChange_) {
        onChange_(actionId_, plan_.group, plan_.key,
                  ContextBlockConfig{.enabled = enabled, .count = count, .smartFilter = config_.smartFilter});
    }
}

// The layout must be callable, since build runs it without a test. The callback may be empty, as
// rows check it before calling.
AiRecipeSourcesCard::AiRecipeSourcesCard(const QString& title, QString actionId, Layout layout,
                                         const AiAssistContextRecipe& recipe, AiSourceChange onChange, QWidget* parent)
    : QWidget(parent), actionId_(std::move(actionId)), layout_(std::move(layout)), onChange_(std::move(onChange)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(8);
    frame->addWidget(new AiSettingsCard(title, body_, this));
    // Comes last because it adds the pieces to bodyLayout_ and makes them children of body_.
    build(recipe);
}

void AiRecipeSourcesCard::showRecipe(const AiAssistContextRecipe& recipe) {
    // The items hold texts, chips and row plans but no switch state or count. Turning a source on
    // or changing its count therefore leaves the lists equal and keeps the widget the user is
    // working with.
    if (layout_(recipe) != items_) {
        build(recipe);
        return;
    }
    // Rows find their values by group and key, so a source dropped from the recipe under a fixed
    // layout falls back to off.
    for (AiSourceRow* row : rows_) row->setConfig(aiSourceConfigFor(recipe, row->plan().group, row->plan().key));
}

// Compares the key alone and not the group, so a layout must not use one key in both groups. The
// pointer is good only until the next rebuild, which discards the rows.
AiSourceRow* AiRecipeSourcesCard::row(const QString& key) const {
    for (AiSourceRow* row : rows_) {
        if (row->plan().key == key) return row;
    }
    return nullptr;
}

// Empties the body and fills it again from a fresh run of the layout. items_ and rows_ are
// replaced together, so that the next showRecipe compares against what is really on screen.
void AiRecipeSourcesCard::build(const AiAssistContextRecipe& recipe) {
    // Later, not now: a rebuild may run inside a signal of one of the old pieces.
    while (QLayoutItem* old = bodyLayout_->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            // The old widget remains a child of body_ until the event loop deletes it, so it is
            // hidden to keep it from showing among the new pieces.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller. Deleting it does not delete the widget,
        // which goes through deleteLater.
        delete old;
    }
    // The old rows are about to be deleted, so neither row() nor showRecipe may reach them any
    // more.
    rows_.clear();
    items_ = layout_(recipe);
    for (const Item& item : items_) {
        QWidget* piece = nullptr;
        // There is no default case: a new Kind needs its own case here, otherwise piece stays null
        // when it is added to the layout.
        switch (item.kind) {
        case Kind::smallText: piece = aiSettingsSmallText(item.text, body_); break;
        case Kind::hintText: piece = aiSettingsHintText(item.text, body_); break;
        case Kind::caption: piece = aiSourceGroupLabel(item.text, body_); break;
        case Kind::fixedChips: piece = new AiFixedSourceChips(item.chips, body_); break;
        case Kind::row: {
            // Each row receives copies of actionId_ and onChange_, which leaves the card's own
            // ones intact for later rebuilds.
            auto* row = new AiSourceRow(actionId_, item.row, aiSourceConfigFor(recipe, item.row.group, item.row.key),
                                        onChange_, body_);
            rows_.push_back(row);
            piece = row;
            break;
        }
        }
        bodyLayout_->addWidget(piece);
    }
}

// The card is returned without a parent, so the caller has to place it in a layout or otherwise
// own it. Its title is looked up once here and is not touched by showRecipe.
AiRecipeSourcesCard* aiChapterAnalysisSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                                  AiSourceChange onChange) {
    auto* card = new AiRecipeSourcesCard(sourceText("aiPromptChapterAnalysisSourcesTitle"), actionId, sourceChapterAnalysisItems,
                                         recipe, std::move(onChange));
    card->setObjectName(QStringLiteral("ai-chapter-analysis-context-card"));
    return card;
}

AiRecipeSourcesCard* aiChapterProseSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                               AiSourceChange onChange) {
    auto* card = new AiRecipeSourcesCard(sourceText("aiPromptChapterProseSourcesTitle"), actionId, sourceChapterProseItems, recipe,
                                         std::move(onChange));
    card->setObjectName(QStringLiteral("ai-chapter-prose-context-card"));
    return card;
}

// All editor actions share this layout; their cards differ through the sources in the recipe and
// the actionId passed along with each change.
AiRecipeSourcesCard* aiEditorSourcesCard(const QString& actionId, const AiAssistContextRecipe& recipe,
                                         AiSourceChange onChange) {
    auto* card = new AiRecipeSourcesCard(sourceText("aiPromptEditorSourcesTitle"), actionId, sourceEditorItems, recipe,
                                         std::move(onChange));
    card->setObjectName(QStringLiteral("ai-prompt-editor-sources-card"));
    return card;
}

}  // namespace quillory::ai

#include "moc_ai_recipe_source_cards.cpp"
