/*
 * Builds a column of titled chip rows for one editor action and keeps their checks in step with
 * the preferences the owner last gave. A tap goes from the chip to its row's onSelected, then to
 * the card's change(), which sends a modified copy out through onChanged_. The stored preferences
 * and the checked chip move when the owner answers with setPreferences(). buildBody() and
 * setPreferences() branch on the same action ids and depend on the same order of rows_, so a row
 * added or moved in one needs the same step in the other.
 */
#include "features/ai/presentation/ai_writing_preferences_card.h"

#include "features/ai/presentation/ai_settings_cards.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_chips.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::ai {
namespace {

QString writingText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// Ratios are doubles, so chips are matched within a tiny tolerance, far smaller than the gap
// between two offered values such as 1.2 and 1.5.
bool writingSameNumber(double a, double b) { return std::abs(a - b) < 1e-9; }

// The title above its chips; each chip reports its position.
QVBoxLayout* writingChoiceColumn(QWidget* owner, const QString& title) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(aiSettingsTitleText(title, owner));
    return column;
}

// The index is fixed when the chip is made and is the chip's position in both values and chips_,
// which lets the tap handler find its value without searching.
controls::AppChip* writingChoiceChip(controls::AppChipRow* row, const QString& label, int index,
                              std::function<void(int)> onTap) {
    auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label, row);
    chip->setObjectName(QStringLiteral("ai-writing-choice-%1").arg(index));
    // Every tap reports, also one on the selected chip.
    QObject::connect(chip, &QAbstractButton::clicked, chip, [onTap = std::move(onTap), index] { onTap(index); });
    row->addChip(chip);
    return chip;
}

}  // namespace

// The last return serves both "natural" and an id this code doesn't know, so a stored mode without
// a chip still gets a readable label.
QString aiPolishLabel(const QString& id) {
    if (id == u"concise") return writingText("aiWritingPolishConcise");
    if (id == u"vivid") return writingText("aiWritingPolishVivid");
    if (id == u"emotional") return writingText("aiWritingPolishEmotional");
    return writingText("aiWritingPolishNatural");
}

QString aiContinueFocusLabel(const QString& id) {
    if (id == u"plot") return writingText("aiWritingContinuePlot");
    if (id == u"dialogue") return writingText("aiWritingContinueDialogue");
    if (id == u"atmosphere") return writingText("aiWritingContinueAtmosphere");
    return writingText("aiWritingContinueAuto");
}

// The arguments are moved into params_ first, so everything below reads params_; the tap handlers
// also use it for as long as the row lives. With no labelBuilder and the suffix "×", 1.5 becomes
// "1.5×" and 2.0 becomes "2×", because QString::number drops trailing zeros.
AiNumberChoices::AiNumberChoices(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    QVBoxLayout* column = writingChoiceColumn(this, params_.title);
    auto* row = new controls::AppChipRow(8, this);
    for (int i = 0; i < int(params_.values.size()); ++i) {
        const double value = params_.values[std::size_t(i)];
        const QString label = params_.labelBuilder ? params_.labelBuilder(value) : QString::number(value) + params_.suffix;
        chips_ << writingChoiceChip(row, label, i, [this](int index) {
            if (params_.onSelected) params_.onSelected(params_.values[std::size_t(index)]);
            // A tap toggles the chip; the selection stays what the owner gave.
            setSelected(params_.selected);
        });
    }
    column->addWidget(row);
    setSelected(params_.selected);
}

// Programmatic checks don't emit clicked, so onSelected isn't called from here and an owner may
// call this while handling a tap. A value that no chip offers, such as 1.7 among the expand
// ratios, leaves the whole row unchecked.
void AiNumberChoices::setSelected(double value) {
    params_.selected = value;
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(writingSameNumber(params_.values[std::size_t(i)], value));
}

// Works like the number row, except that labelBuilder has no fallback: it is called for each value
// and must be set.
AiStringChoices::AiStringChoices(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    QVBoxLayout* column = writingChoiceColumn(this, params_.title);
    auto* row = new controls::AppChipRow(8, this);
    for (int i = 0; i < params_.values.size(); ++i) {
        chips_ << writingChoiceChip(row, params_.labelBuilder(params_.values.at(i)), i, [this](int index) {
            if (params_.onSelected) params_.onSelected(params_.values.at(index));
            // If onSelected led the owner to call setSelected(), params_.selected already holds
            // the new id here; otherwise this puts the check back on the old one.
            setSelected(params_.selected);
        });
    }
    column->addWidget(row);
    setSelected(params_.selected);
}

void AiStringChoices::setSelected(const QString& value) {
    params_.selected = value;
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(params_.values.at(i) == value);
}

// buildBody() reads preferences_ and actionId_, so it can run only after the initializer list has
// set them. frameBuilder is called once here and not kept, so it must be callable but needn't
// outlive the constructor.
AiWritingPreferencesCard::AiWritingPreferencesCard(const AiWritingPreferences& preferences, QString actionId,
                                                   const AiSettingsFrameBuilder& frameBuilder,
                                                   std::function<void(const AiWritingPreferences&)> onChanged,
                                                   QWidget* parent)
    : QWidget(parent), preferences_(preferences), actionId_(std::move(actionId)), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("ai-writing-preferences-card"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    QWidget* card = frameBuilder(writingText("aiWritingDefaultsTitle"), buildBody());
    card->setParent(this);
    frame->addWidget(card);
}

// The body starts without a parent and is handed to the frame builder. rows_ is filled in display
// order, and setPreferences() later casts its entries by position.
QWidget* AiWritingPreferencesCard::buildBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (actionId_ == u"expand") {
        rows_ << new AiNumberChoices({writingText("aiWritingDefaultExpandRatio"),
                                      {1.2, 1.5, 2.0, 2.5, 3.0},
                                      preferences_.expandRatio,
                                      [this](double value) { change({.expandRatio = value}); },
                                      QStringLiteral("×"),
                                      {}},
                                     body);
    } else if (actionId_ == u"condense") {
        // The suffix stays empty because the label builder makes the whole text: 0.6 is multiplied
        // by 100 and rounded to give "60%".
        rows_ << new AiNumberChoices(
            {writingText("aiWritingDefaultCondenseRatio"),
             {0.8, 0.6, 0.4, 0.2},
             preferences_.condenseRatio,
             [this](double value) { change({.condenseRatio = value}); },
             {},
             [](double value) { return QString::number(std::lround(value * 100)) + u'%'; }},
            body);
    } else if (actionId_ == u"polish") {
        rows_ << new AiStringChoices({writingText("aiWritingDefaultPolishMode"),
                                      {"natural", "concise", "vivid", "emotional"},
                                      preferences_.polishMode,
                                      aiPolishLabel,
                                      [this](const QString& id) { change({.polishMode = id}); }},
                                     body);
    } else if (actionId_ == u"continueWriting") {
        // The count travels as a double to reuse the number row and is rounded back to int on a
        // tap, so 500 becomes 500.0 and then 500 again.
        rows_ << new AiNumberChoices(
            {writingText("aiWritingDefaultContinueChars"),
             {300, 500, 800},
             double(preferences_.continueChars),
             [this](double value) { change({.continueChars = int(std::lround(value))}); },
             {},
             [](double value) {
                 return writingText("aiWritingCharacterCount", {{QStringLiteral("count"), QString::number(std::lround(value))}});
             }},
            body);
        rows_ << new AiStringChoices({writingText("aiWritingDefaultContinueFocus"),
                                      {"auto", "plot", "dialogue", "atmosphere"},
                                      preferences_.continueFocus,
                                      aiContinueFocusLabel,
                                      [this](const QString& id) { change({.continueFocus = id}); }},
                                     body);
    } else if (actionId_ == u"nextHint") {
        // This text isn't put in rows_, as it has no selection to update.
        QLabel* fixed = aiSettingsBodyText(writingText("aiWritingFixedNextHintCount"), body);
        fixed->setObjectName(QStringLiteral("ai-writing-fixed-next-hint"));
        column->addWidget(fixed);
    }
    for (QWidget* row : rows_) column->addWidget(row);
    return body;
}

// The copy is stored before the early return, so change() starts from the current values even for
// an action without rows. The casts are unchecked and rely on what buildBody() put at each
// position.
void AiWritingPreferencesCard::setPreferences(const AiWritingPreferences& preferences) {
    preferences_ = preferences;
    if (rows_.isEmpty()) return;
    if (actionId_ == u"expand") {
        static_cast<AiNumberChoices*>(rows_[0])->setSelected(preferences_.expandRatio);
    } else if (actionId_ == u"condense") {
        static_cast<AiNumberChoices*>(rows_[0])->setSelected(preferences_.condenseRatio);
    } else if (actionId_ == u"polish") {
        static_cast<AiStringChoices*>(rows_[0])->setSelected(preferences_.polishMode);
    } else if (actionId_ == u"continueWriting") {
        // Continue writing has two rows: the character count first, then the focus.
        static_cast<AiNumberChoices*>(rows_[0])->setSelected(double(preferences_.continueChars));
        static_cast<AiStringChoices*>(rows_[1])->setSelected(preferences_.continueFocus);
    }
}

// preferences_ stays untouched. With an expand ratio of 1.5 stored, a tap on 2.5 sends out a copy
// holding 2.5, while the card keeps 1.5 until setPreferences() brings the new value.
void AiWritingPreferencesCard::change(const AiWritingPreferenceChanges& changes) const {
    if (!onChanged_) return;
    AiWritingPreferences changed = preferences_.copyWith(changes);
    // There is no other count of hints, whatever the copy came from.
    changed.nextHintCount = 3;
    onChanged_(changed);
}

}  // namespace quillory::ai

#include "moc_ai_writing_preferences_card.cpp"
