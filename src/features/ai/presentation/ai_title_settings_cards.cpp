/*
 * Builds the settings cards for generated chapter titles, one for the context and one for the
 * output preferences, along with the small rows they use. Both cards create their controls in the
 * constructor and then call showPreferences, which is also the way later values come in. A user's
 * change goes out through a callback; the cards do not store it themselves but expect the owner to
 * hand the new preferences back through showPreferences. The context card reports a complete,
 * changed copy of the preferences, while the preferences card reports single values. Segment
 * positions are translated through fixed lists, whose order must match the labels.
 */
#include "features/ai/presentation/ai_title_settings_cards.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_range_slider.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillory::ai {
namespace {

QString titleText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// The order is that of the segments in AiTitleContextCard: a chosen index is looked up here, so
// index 2 means fulltext. Reordering this list without the labels would report the wrong strategy.
constexpr std::array<ChapterTitleBodyStrategy, 3> kTitleStrategies = {
    ChapterTitleBodyStrategy::summaryFirst, ChapterTitleBodyStrategy::summaryWithExcerpt,
    ChapterTitleBodyStrategy::fulltext};

// Stored values in the order of the low, medium and high segments; the index of the control is
// used directly on this list.
const QStringList& titleSpoilerLevels() {
    static const QStringList levels = {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")};
    return levels;
}

// summaryFirst leaves the switch to share the final return, which also serves a value outside the
// enumerators.
QString titleStrategyHint(ChapterTitleBodyStrategy strategy) {
    switch (strategy) {
        case ChapterTitleBodyStrategy::summaryWithExcerpt: return titleText("aiTitleBodySummaryExcerptHint");
        case ChapterTitleBodyStrategy::fulltext: return titleText("aiTitleBodyFulltextHint");
        case ChapterTitleBodyStrategy::summaryFirst: break;
    }
    return titleText("aiTitleBodySummaryFirstHint");
}

// An unknown level gets the medium hint, although the segmented control then has nothing selected.
QString titleSpoilerHint(const QString& level) {
    if (level == u"low") return titleText("aiPromptSpoilerHintLow");
    if (level == u"high") return titleText("aiPromptSpoilerHintHigh");
    return titleText("aiPromptSpoilerHintMedium");
}

QString titleLengthHint(const ChapterTitleLengthBand& band) {
    return titleText(band.countsWords ? "aiPromptTitleLengthHintWords" : "aiPromptTitleLengthHint",
                     {{QStringLiteral("min"), QString::number(band.min)}, {QStringLiteral("max"), QString::number(band.max)}});
}

// The position in the list doubles as the segment index, so summaryWithExcerpt gives 1. A strategy
// missing from the list would give 3, one past the last segment, so a new one needs an entry and a
// label.
int titleStrategyIndex(ChapterTitleBodyStrategy strategy) {
    return int(std::find(kTitleStrategies.begin(), kTitleStrategies.end(), strategy) - kTitleStrategies.begin());
}

controls::SharedPanelColors titleSegmentColors() { return controls::SharedPanelColors::fromTheme(cards::cardTheme()); }

QVBoxLayout* titleCardColumn(QWidget* body) {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}

// The card's titled shell filling the wrapper.
void titleFrame(QWidget* wrapper, const char* titleKey, QWidget* body) {
    auto* frame = new QVBoxLayout(wrapper);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new AiSettingsCard(titleText(titleKey), body, wrapper));
}

// Made without a parent; the callers pass it to aiSettingsSwitchRow, whose row goes into the
// card's column.
controls::Switch* titleSwitch(const char* name) {
    auto* toggle = new controls::Switch;
    toggle->setObjectName(QString::fromLatin1(name));
    return toggle;
}

// The cards listen to clicked, which setChecked does not emit; the blocker keeps toggled quiet as
// well, so showing stored values is not taken for a user's change.
void titleShowSwitch(controls::Switch* toggle, bool on) {
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(on);
}

}  // namespace

// The upper end is clamped from minLength, so the result is always ordered. Within 4 to 20, a
// start of 7.5 becomes 8 and an end of 6 is raised to 8 too. Needs lowest to be no greater than
// highest, as std::clamp requires.
std::pair<int, int> aiTitleLengthBand(double start, double end, int lowest, int highest) {
    // std::round takes halves away from zero, as every rounding of this page.
    const int minLength = std::clamp(int(std::round(start)), lowest, highest);
    const int maxLength = std::clamp(int(std::round(end)), minLength, highest);
    return {minLength, maxLength};
}

AiFixedSourceRow::AiFixedSourceRow(const QString& label, const QString& hint, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ai-fixed-source-row"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel* title = aiSettingsTitleText(label, this);
    title->setObjectName(QStringLiteral("ai-fixed-source-label"));
    // Without wrapping the label keeps to its text's width on one line, so the badge follows it
    // directly and the stretch after them takes the spare room.
    title->setWordWrap(false);
    line->addWidget(title);
    QLabel* badge = panels::panelLabel(titleText("aiTitleFixedBadge"), cards::cardTheme().textStyles().bodySmall.pixelSize,
                                       500, cards::cardTheme().scheme().primary, this);
    badge->setObjectName(QStringLiteral("ai-fixed-source-badge"));
    line->addWidget(badge);
    line->addStretch(1);
    column->addLayout(line);
    if (!hint.isEmpty()) {
        hint_ = aiSettingsHintText(hint, this);
        hint_->setObjectName(QStringLiteral("ai-fixed-source-hint"));
        column->addWidget(hint_);
    }
}

AiPreferenceStepperRow::AiPreferenceStepperRow(const QString& label, AiCountStepper::Params stepper, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ai-preference-stepper-row"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The stretch factor gives the label all spare width, which pushes the stepper to the right
    // edge.
    line->addWidget(aiSettingsTitleText(label, this), 1);
    stepper_ = new AiCountStepper(std::move(stepper), this);
    line->addWidget(stepper_, 0, Qt::AlignVCenter);
}

AiTitleContextCard::AiTitleContextCard(const ChapterTitleGenerationPreferences& preferences,
                                       std::function<void(const ChapterTitleGenerationPreferences&)> onChanged,
                                       QWidget* parent)
    : QWidget(parent), preferences_(preferences), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("ai-title-context-card"));
    auto* body = new QWidget;
    QVBoxLayout* column = titleCardColumn(body);
    column->addWidget(new AiFixedSourceRow(titleText("aiPromptSourceOriginalTitle"), {}, body));
    column->addWidget(new AiFixedSourceRow(titleText("aiPromptSourceChapterSummary"), {}, body));
    column->addWidget(aiSettingsTitleText(titleText("aiTitleBodyStrategyLabel"), body));
    // The labels must stay in the order of kTitleStrategies, as the handler turns the index back
    // into a strategy through that list.
    strategy_ = new panels::PanelSegmentedControl(
        titleSegmentColors(),
        {titleText("aiTitleBodySummaryFirst"), titleText("aiTitleBodySummaryExcerpt"), titleText("aiTitleBodyFulltext")},
        titleStrategyIndex(preferences_.bodyStrategy),
        [this](int index) { change({.bodyStrategy = kTitleStrategies.at(std::size_t(index))}); }, body);
    strategy_->setObjectName(QStringLiteral("ai-title-body-strategy"));
    column->addWidget(strategy_);
    strategyHint_ = aiSettingsHintText(QString(), body);
    strategyHint_->setObjectName(QStringLiteral("ai-title-body-strategy-hint"));
    column->addWidget(strategyHint_);
    column->addWidget(aiSettingsDivider(body));

    previousTitles_ = titleSwitch("ai-title-include-previous-titles");
    // clicked fires for the user's own action and not for setChecked, so showPreferences cannot
    // set off a callback through this switch.
    connect(previousTitles_, &QAbstractButton::clicked, this, [this](bool on) { change({.includePreviousTitles = on}); });
    column->addWidget(aiSettingsSwitchRow(titleText("aiTitleIncludePreviousTitles"), {}, previousTitles_));
    // The indent is a widget of its own, so hiding it removes the stepper together with its left
    // inset.
    previousIndent_ = new QWidget(body);
    auto* indent = new QHBoxLayout(previousIndent_);
    indent->setContentsMargins(16, 0, 0, 0);
    previousCount_ = new AiPreferenceStepperRow(
        titleText("aiTitlePreviousTitleCount"),
        {preferences_.previousTitleCount, 1, 5, 1, titleText("aiPromptUnitChapters"),
         [this](int count) { change({.previousTitleCount = count}); }},
        previousIndent_);
    previousCount_->setObjectName(QStringLiteral("ai-title-previous-count"));
    indent->addWidget(previousCount_);
    column->addWidget(previousIndent_);

    theme_ = titleSwitch("ai-title-include-theme-summary");
    connect(theme_, &QAbstractButton::clicked, this, [this](bool on) { change({.includeThemeSummary = on}); });
    column->addWidget(aiSettingsSwitchRow(titleText("aiTitleIncludeThemeSummary"),
                                          titleText("aiTitleIncludeThemeSummaryHint"), theme_));
    titleFrame(this, "aiTitleContextTitle", body);
    // Comes last because it writes to every control created above.
    showPreferences(preferences_);
}

void AiTitleContextCard::showPreferences(const ChapterTitleGenerationPreferences& preferences) {
    // Stored first, since change() builds its copies from preferences_: each report starts from
    // the values shown last.
    preferences_ = preferences;
    strategy_->setSelectedIndex(titleStrategyIndex(preferences_.bodyStrategy));
    strategyHint_->setText(titleStrategyHint(preferences_.bodyStrategy));
    titleShowSwitch(previousTitles_, preferences_.includePreviousTitles);
    // Hidden, the count stays as it was and comes back with the switch.
    previousIndent_->setVisible(preferences_.includePreviousTitles);
    // Set even while the row is hidden, so that the right count is there when the switch brings it
    // back.
    previousCount_->stepper()->setValue(preferences_.previousTitleCount);
    titleShowSwitch(theme_, preferences_.includeThemeSummary);
}

void AiTitleContextCard::change(const ChapterTitleGenerationPreferenceChanges& changes) const {
    // Only the fields named in changes differ from preferences_. If the owner did not return the
    // result through showPreferences, a second change would start from the old values and drop the
    // first.
    if (onChanged_) onChanged_(preferences_.copyWith(changes));
}

AiTitlePreferencesCard::AiTitlePreferencesCard(const ChapterTitleGenerationPreferences& preferences, Callbacks callbacks,
                                               QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("ai-title-prefs-card"));
    auto* body = new QWidget;
    QVBoxLayout* column = titleCardColumn(body);
    column->addWidget(aiSettingsTitleText(titleText("aiPromptSpoilerLevelLabel"), body));
    // The labels follow the order of titleSpoilerLevels(). indexOf gives -1 for a level that is
    // not listed.
    spoiler_ = new panels::PanelSegmentedControl(
        titleSegmentColors(), {titleText("aiPromptSpoilerLow"), titleText("aiPromptSpoilerMedium"), titleText("aiPromptSpoilerHigh")},
        int(titleSpoilerLevels().indexOf(preferences.spoilerLevel)),
        [this](int index) {
            if (callbacks_.onSpoiler) callbacks_.onSpoiler(titleSpoilerLevels().at(index));
        },
        body);
    spoiler_->setObjectName(QStringLiteral("ai-title-spoiler-level"));
    column->addWidget(spoiler_);
    spoilerHint_ = aiSettingsHintText(QString(), body);
    spoilerHint_->setObjectName(QStringLiteral("ai-title-spoiler-hint"));
    column->addWidget(spoilerHint_);
    column->addWidget(aiSettingsDivider(body));

    column->addWidget(aiSettingsTitleText(titleText("aiPromptTitleLengthLabel"), body));
    length_ = new controls::AppRangeSlider(body);
    length_->setObjectName(QStringLiteral("ai-title-length-slider"));
    // One stop per character (or word) of the interface language's band.
    const ChapterTitleLengthBand band = preferences.lengthBand(appWritingOutputLanguage());
    // The limits are set once, here, and the handler captures the same band by value.
    // showPreferences later moves only the chosen range and the hint.
    length_->setBounds(band.lowest, band.highest);
    connect(length_, &controls::AppRangeSlider::rangeChanged, this, [this, band](int start, int end) {
        // The slider already delivers whole numbers, so rounding changes nothing here; the call
        // makes sure that the reported pair is ordered and within the band's limits.
        const auto [minLength, maxLength] = aiTitleLengthBand(start, end, band.lowest, band.highest);
        if (callbacks_.onLength) callbacks_.onLength(minLength, maxLength);
    });
    column->addWidget(length_);
    lengthHint_ = aiSettingsHintText(QString(), body);
    lengthHint_->setObjectName(QStringLiteral("ai-title-length-hint"));
    column->addWidget(lengthHint_);
    column->addWidget(aiSettingsDivider(body));

    keepKeywords_ = titleSwitch("ai-title-keep-keywords");
    // Each callback is optional, and an empty one is skipped because calling it would throw.
    connect(keepKeywords_, &QAbstractButton::clicked, this, [this](bool on) {
        if (callbacks_.onKeepKeywords) callbacks_.onKeepKeywords(on);
    });
    column->addWidget(aiSettingsSwitchRow(titleText("aiPromptKeepOriginalKeywords"), {}, keepKeywords_));
    titleFrame(this, "aiPromptOutputPreferencesTitle", body);
    // Fills in the hints, the range and the switch, which were created empty above, and so has to
    // run after all of them exist.
    showPreferences(preferences);
}

void AiTitlePreferencesCard::showPreferences(const ChapterTitleGenerationPreferences& preferences) {
    // A level outside the three selects nothing; the stored text stays until one is chosen.
    spoiler_->setSelectedIndex(int(titleSpoilerLevels().indexOf(preferences.spoilerLevel)));
    spoilerHint_->setText(titleSpoilerHint(preferences.spoilerLevel));
    // The band is derived again from the preferences passed in, so the range and the hint's
    // numbers come from the same values and cannot disagree.
    const ChapterTitleLengthBand band = preferences.lengthBand(appWritingOutputLanguage());
    length_->setRange(band.min, band.max);
    lengthHint_->setText(titleLengthHint(band));
    titleShowSwitch(keepKeywords_, preferences.keepOriginalKeywords);
}

}  // namespace quillory::ai

#include "moc_ai_title_settings_cards.cpp"
