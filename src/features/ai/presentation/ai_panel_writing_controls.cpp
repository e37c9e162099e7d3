/*
 * Builds the chips, sliders and cards that tune a writing action, and turns action types, option
 * ids, ratios and lengths into the text they show. A tap or drag goes from the widget into the
 * session controller or a callback, and the controller holds the chosen range, ratio, length and
 * single focus. The way back is refresh(), which reads the controller again and sets the widgets
 * with their signals blocked, so showing a value is not taken for a new choice. Controls with a
 * refresh() keep a reference to the controller, which must outlive them, and their constructors
 * call refresh() last, once the widgets it writes to exist.
 */
#include "features/ai/presentation/ai_panel_writing_controls.h"

#include "features/ai/application/ai_panel_session_controller.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_chips.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::ai {
namespace {

// Makes a lookup key, not text to display. fromLatin1 turns each byte into one character, so the
// names passed in must stay plain ASCII.
QString key(const char* name) { return QString::fromLatin1(name); }

QString textOfKey(const char* name, const l10n::TextArgs& args = {}) { return l10n::textOf(key(name), args); }

// The fill and border are read from the theme at the moment of the call, so a card starts with the
// colours in force when it is built.
QColor writingCardFill() { return cards::cardTheme().scheme().surface; }
QColor writingCardBorder() { return cards::cardTheme().scheme().outlineVariant; }

// Creating the layout with the card as parent also installs it, and a widget takes one layout, so
// call this once per card. AiWritingAdvancedContext later casts layout() back to QVBoxLayout and
// depends on the type made here.
QVBoxLayout* cardColumn(QWidget* card) {
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    return column;
}

QLabel* semiboldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // font() gives a read-only reference, so the weight is changed on a copy and set back; family
    // and size stay as the label had them.
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel* subduedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, cards::cardTheme().scheme().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

// A slider with one stop per choice; moving it reports the stop.
QSlider* stopSlider(int stops, QWidget* parent, std::function<void(int)> onStop) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // Both ends are included: three choices give stops 0, 1 and 2, which serve directly as indexes
    // into the sorted choices.
    slider->setRange(0, stops - 1);
    slider->setSingleStep(1);
    // Qt's default page step is 10, which would jump from one end of a short slider to the other
    // on a groove click or Page key.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // valueChanged also fires when code calls setValue, not just on a drag. That is why the
    // refresh() methods block the slider's signals before they position it.
    QObject::connect(slider, &QSlider::valueChanged, slider, [onStop = std::move(onStop)](int stop) { onStop(stop); });
    return slider;
}

int stopOf(const std::vector<double>& choices, double shown) {
    // Comparing doubles exactly works because the callers pass a value that aiNearestPreset took
    // from this same list. With 1.5, 2 and 3, a shown 2 gives stop 1; a value not in the list
    // gives stop 0.
    const auto at = std::find(choices.begin(), choices.end(), shown);
    return at == choices.end() ? 0 : int(at - choices.begin());
}

}  // namespace

QString aiPanelActionName(AiFunctionType type) {
    // Built-in pairs: the names are the product's own in both languages.
    const bool chinese = l10n::AppLanguage::isChinese();
    // There is no default case, so a compiler that checks enum switches can point out a new action
    // without a name. A value outside the listed ones ends in the empty string below.
    switch (type) {
    case AiFunctionType::continueWriting: return chinese ? QStringLiteral("续写") : QStringLiteral("Continue");
    case AiFunctionType::expand: return chinese ? QStringLiteral("扩写") : QStringLiteral("Expand");
    case AiFunctionType::condense: return chinese ? QStringLiteral("缩写") : QStringLiteral("Condense");
    case AiFunctionType::polish: return chinese ? QStringLiteral("润色") : QStringLiteral("Polish");
    case AiFunctionType::nextHint: return chinese ? QStringLiteral("下一句") : QStringLiteral("Next hint");
    case AiFunctionType::analyzeChapter: return chinese ? QStringLiteral("章分析") : QStringLiteral("Chapter analysis");
    case AiFunctionType::summarize: return chinese ? QStringLiteral("总结") : QStringLiteral("Summary");
    }
    return {};
}

QString aiWritingFocusLabel(AiWritingFocus focus) {
    switch (focus) {
    case AiWritingFocus::detail: return textOfKey("aiExpandFocusDetail");
    case AiWritingFocus::action: return textOfKey("aiExpandFocusAction");
    case AiWritingFocus::psychology: return textOfKey("aiExpandFocusPsychology");
    case AiWritingFocus::dialogue: return textOfKey("aiExpandFocusDialogue");
    case AiWritingFocus::atmosphere: return textOfKey("aiExpandFocusAtmosphere");
    }
    return {};
}

QString aiWritingSingleFocusLabel(const QString& id) {
    // Built once, on the first call, and it holds keys instead of finished texts. The text is
    // looked up on each call, so a change of language does not leave old labels in the table.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("natural"), key("aiWritingPolishNatural")},
        {QStringLiteral("concise"), key("aiWritingPolishConcise")},
        {QStringLiteral("vivid"), key("aiWritingPolishVivid")},
        {QStringLiteral("emotional"), key("aiWritingPolishEmotional")},
        {QStringLiteral("auto"), key("aiWritingContinueAuto")},
        {QStringLiteral("plot"), key("aiWritingContinuePlot")},
        {QStringLiteral("dialogue"), key("aiWritingContinueDialogue")},
        {QStringLiteral("atmosphere"), key("aiWritingContinueAtmosphere")},
    };
    const auto found = keys.constFind(id);
    return found == keys.cend() ? id : l10n::textOf(*found);
}

QString aiWritingRetryPresetLabel(const QString& id) {
    // A separate table because the same id can read differently here: "dialogue" leads to
    // aiExpandRetryDialogue, while the single-focus table gives aiWritingContinueDialogue. Note
    // that "emotional" and "emotion" are two ids with their own keys.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("natural"), key("aiWritingPolishNatural")},
        {QStringLiteral("concise"), key("aiWritingPolishConcise")},
        {QStringLiteral("vivid"), key("aiWritingPolishVivid")},
        {QStringLiteral("emotional"), key("aiWritingPolishEmotional")},
        {QStringLiteral("dialogue"), key("aiExpandRetryDialogue")},
        {QStringLiteral("delicate"), key("aiExpandRetryDelicate")},
        {QStringLiteral("action"), key("aiExpandRetryAction")},
        {QStringLiteral("psychology"), key("aiExpandRetryPsychology")},
        {QStringLiteral("visual"), key("aiExpandRetryVisual")},
        {QStringLiteral("shorter"), key("aiWritingRetryShorter")},
        {QStringLiteral("emotion"), key("aiWritingRetryEmotion")},
    };
    const auto found = keys.constFind(id);
    return found == keys.cend() ? id : l10n::textOf(*found);
}

QString aiPanelScopeLabel(AiPanelInputScope scope) {
    switch (scope) {
    case AiPanelInputScope::selection: return textOfKey("aiExpandScopeSelection");
    case AiPanelInputScope::paragraph: return textOfKey("aiExpandScopeParagraph");
    case AiPanelInputScope::chapter: return textOfKey("aiExpandScopeChapter");
    }
    return {};
}

double aiNearestPreset(const std::vector<double>& ascending, double value) {
    // front() on an empty list is undefined, so with no choices the value comes back unchanged.
    if (ascending.empty()) return value;
    double best = ascending.front();
    for (const double choice : ascending) {
        // With 1.5, 2 and 3, a value of 2.6 moves on to 3 (0.4 away against 0.6). A value of 1.75
        // is 0.25 from both 1.5 and 2 and stays at 1.5.
        if (std::abs(choice - value) < std::abs(best - value)) best = choice;
    }
    return best;
}

QString aiWritingRatioLabel(double ratio, bool percent) {
    // Rounding matters because the product may fall just below the whole number: 0.29 * 100 is
    // slightly under 29 in a double, and cutting it off would show 28%.
    if (percent) return QString::number(std::lround(ratio * 100)) + u'%';
    // The plain number() call would write 2.0 as "2", so whole ratios ask for one fixed decimal.
    // Others keep the digits they need, such as 1.5 or 1.25.
    const bool whole = ratio == std::floor(ratio);
    return (whole ? QString::number(ratio, 'f', 1) : QString::number(ratio)) + u'×';
}

std::vector<double> aiUsableRatioChoices(const std::vector<double>& choices, qint64 sourceChars, qint64 hardMax) {
    std::vector<double> usable;
    for (const double choice : choices) {
        // For 1000 source characters and a maximum of 2500, the choices 1.5 and 2 give 1500 and
        // 2000 and stay, while 3 gives 3000 and drops out. A target equal to the maximum is kept.
        if (std::llround(double(sourceChars) * choice) <= hardMax) usable.push_back(choice);
    }
    // The slider's stops and aiNearestPreset both count on ascending order, and the incoming list
    // is not assumed to have it.
    std::sort(usable.begin(), usable.end());
    return usable;
}

QString aiPanelInstruction(const QString& hint, const std::vector<AiWritingFocus>& focuses) {
    if (focuses.empty()) return hint.trimmed();
    QStringList labels;
    // The labels follow the order of the vector, so the caller decides the order in which the
    // instruction names the focuses.
    for (const AiWritingFocus focus : focuses) labels.append(aiWritingFocusLabel(focus));
    const QString instruction =
        textOfKey("aiExpandFocusInstruction",
                  {{QStringLiteral("focuses"), labels.join(l10n::AppLanguage::listSeparator())}});
    // With an empty hint the joined text starts with the line break, and trimming removes it,
    // leaving the focus instruction alone. Trimming touches just the outer ends, so blank space at
    // the end of a hint stays in the middle.
    return (hint + u'\n' + instruction).trimmed();
}

AiPanelResultLabels aiPanelResultLabels(AiFunctionType type) {
    // The members are keys, so the caller still has to look up their texts. Condense and polish
    // share the default, and so do chapter analysis and summary; a new action type would also get
    // the "replace" wording unless it has its own case.
    switch (type) {
    case AiFunctionType::expand: return {key("aiExpandKeepOriginal"), key("aiExpandTryAgain"), key("aiExpandApply")};
    case AiFunctionType::continueWriting:
        return {key("aiPanelCancel"), key("aiWritingTryAgain"), key("aiWritingInsertContinuation")};
    case AiFunctionType::nextHint:
        return {key("aiPanelCancel"), key("aiWritingTryAgain"), key("aiWritingInsertSentence")};
    default: return {key("aiWritingKeepOriginal"), key("aiWritingTryAgain"), key("aiWritingReplaceOriginal")};
    }
}

AiWritingScopeControl::AiWritingScopeControl(AiPanelSessionController& controller,
                                             std::function<void(AiPanelInputScope)> onScopeChanged, QWidget* parent)
    : PanelBox(12, writingCardFill(), writingCardBorder(), parent), controller_(controller) {
    setObjectName(QStringLiteral("aiPanelScopeChips"));
    auto* row = new controls::AppChipRow(6, this);
    cardColumn(this)->addWidget(row);
    // A button group is exclusive by default: checking one chip unchecks the previous one, and a
    // tap on the checked chip does not clear it.
    auto* group = new QButtonGroup(this);
    for (const AiPanelInputTarget& target : controller.inputTargets()) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, aiPanelScopeLabel(target.scope), row);
        chip->setCheckable(true);
        group->addButton(chip);
        row->addChip(chip);
        // The chips are stored in the order of inputTargets(), because refresh() pairs chip and
        // target by index.
        chips_.push_back(chip);
        // Copied by value since the click comes long after this loop, when the reference to the
        // target may no longer be valid.
        const AiPanelInputScope scope = target.scope;
        // clicked, not toggled: a tap on the chosen range still reaches both.
        connect(chip, &QAbstractButton::clicked, this, [this, scope, onScopeChanged] {
            // The controller changes first, so the callback already finds the new range selected
            // when it reads the controller.
            controller_.selectInputScope(scope);
            if (onScopeChanged) onScopeChanged(scope);
        });
    }
    refresh();
}

void AiWritingScopeControl::refresh() {
    const std::optional<AiPanelInputTarget> selected = controller_.selectedInputTarget();
    const std::vector<AiPanelInputTarget>& targets = controller_.inputTargets();
    // Both sizes bound the loop because the targets are read anew from the controller, while the
    // chips date from construction.
    for (std::size_t i = 0; i < chips_.size() && i < targets.size(); ++i) {
        const QSignalBlocker quiet(chips_[i]);
        // In an exclusive group Qt ignores setChecked(false) on the checked button. The old chip
        // goes off when the loop checks the new one, so the result does not depend on which of the
        // two comes first.
        chips_[i]->setChecked(selected && selected->scope == targets[i].scope);
    }
}

AiWritingRatioControl::AiWritingRatioControl(AiPanelSessionController& controller, QWidget* parent)
    : PanelBox(12, writingCardFill(), writingCardBorder(), parent), controller_(controller) {
    setObjectName(QStringLiteral("aiPanelRatioControl"));
    QVBoxLayout* column = cardColumn(this);
    auto* head = new QHBoxLayout;
    // The stretch of 1 gives the title all spare width and keeps the value at the right edge.
    head->addWidget(semiboldLabel(textOfKey("aiWritingRatioTitle"), this), 1);
    value_ = semiboldLabel({}, this);
    head->addWidget(value_);
    column->addLayout(head);
    if (const std::optional<AiExpandRequest> request = controller.writingRatioRequest()) {
        // The usable choices are worked out once, from the source length at construction, and
        // refresh() does not repeat it. A range with another length therefore needs a new control.
        usable_ = aiUsableRatioChoices(controller.writingSpec()->lengthChoices, request->sourceChars,
                                       controller.writingRatioHardMaxChars());
    }
    // One choice leaves nothing to slide between, so slider_ stays null and refresh() has to check
    // for it.
    if (usable_.size() >= 2) {
        slider_ = stopSlider(int(usable_.size()), this, [this](int stop) {
            // The clamp keeps the index inside the list, since at() throws when it is out of
            // range.
            controller_.setWritingRatio(usable_.at(std::size_t(std::clamp(stop, 0, int(usable_.size()) - 1))));
        });
        column->addWidget(slider_);
    }
    lengths_ = subduedLabel({}, this);
    column->addWidget(lengths_);
    limit_ = new QLabel(this);
    limit_->setWordWrap(true);
    QPalette palette = limit_->palette();
    palette.setColor(QPalette::WindowText, cards::cardTheme().scheme().error);
    limit_->setPalette(palette);
    column->addWidget(limit_);
    refresh();
}

void AiWritingRatioControl::refresh() {
    const std::optional<AiExpandRequest> request = controller_.writingRatioRequest();
    // Without a request there is nothing to show, and the labels keep what they had.
    if (!request) return;
    const qint64 hardMax = controller_.writingRatioHardMaxChars();
    // A stored ratio need not be among the usable ones: with 1.5 and 2 usable, a ratio of 3 is
    // shown as 2.0× at stop 1. With no usable choice the request's own ratio is shown.
    const double shown = usable_.empty() ? request->ratio : aiNearestPreset(usable_, request->ratio);
    const QString label = aiWritingRatioLabel(shown, controller_.writingSpec()->ratioAsPercent);
    value_->setText(label);
    if (slider_ != nullptr) {
        // Without the blocker setValue would call setWritingRatio from inside a refresh and
        // replace the stored ratio with the nearest stop, though the author moved nothing.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(stopOf(usable_, shown));
        slider_->setToolTip(label);
    }
    // Reads as source, target and allowed span: 1000, 2000, 1800 and 2200 give "1000 → 2000
    // (1800-2200)".
    lengths_->setText(QStringLiteral("%1 → %2 (%3-%4)")
                          .arg(request->sourceChars)
                          .arg(request->targetChars)
                          .arg(request->minChars)
                          .arg(request->maxChars));
    const bool fits = request->fitsWithin(hardMax);
    // The label got its parent at construction, so making it visible during the first refresh()
    // does not open it as a window of its own.
    limit_->setVisible(!fits);
    limit_->setText(fits ? QString()
                         : textOfKey("aiWritingRatioExceedsLimit", {{QStringLiteral("max"), QString::number(hardMax)}}));
}

AiWritingApproximateCharsControl::AiWritingApproximateCharsControl(AiPanelSessionController& controller,
                                                                   QWidget* parent)
    : PanelBox(12, writingCardFill(), writingCardBorder(), parent), controller_(controller) {
    setObjectName(QStringLiteral("aiPanelLengthControl"));
    choices_ = controller.writingSpec()->lengthChoices;
    // Sorts the control's own copy. The order of the controller's list must survive, because
    // refresh() takes its first entry as the default length.
    std::sort(choices_.begin(), choices_.end());
    QVBoxLayout* column = cardColumn(this);
    auto* head = new QHBoxLayout;
    head->addWidget(semiboldLabel(textOfKey("aiWritingContinueLength"), this), 1);
    value_ = semiboldLabel({}, this);
    head->addWidget(value_);
    column->addLayout(head);
    if (choices_.size() >= 2) {
        slider_ = stopSlider(int(choices_.size()), this, [this](int stop) {
            controller_.setWritingApproximateChars(
                int(std::lround(choices_.at(std::size_t(std::clamp(stop, 0, int(choices_.size()) - 1))))));
        });
        column->addWidget(slider_);
    }
    refresh();
}

void AiWritingApproximateCharsControl::refresh() {
    // An empty list has no first entry to fall back on, so the value label stays blank and shown_
    // stays 0.
    if (choices_.empty()) return;
    // This is the first entry as listed, not the smallest: for 500, 200, 1000 the default is 500,
    // which is stop 1 after sorting.
    double current = controller_.writingSpec()->lengthChoices.front();
    if (const std::optional<AiWritingRequestOptions>& options = controller_.writingOptions()) {
        // get_if gives null when the length option holds another kind of intent, and the default
        // from above then stands.
        if (const auto* chars = std::get_if<AiWritingApproximateCharsIntent>(&options->length)) current = chars->chars;
    }
    // A stored 600 among 200, 500 and 1000 shows as 500, at stop 1.
    const double shown = aiNearestPreset(choices_, current);
    shown_ = int(std::lround(shown));
    // The prompt counts an English book's length in words, so the label does too.
    const bool words = controller_.outputLanguage() == WritingOutputLanguage::english;
    const QString label = textOfKey(words ? "aiWritingWordCount" : "aiWritingCharacterCount",
                                    {{QStringLiteral("count"), QString::number(shown_)}});
    value_->setText(label);
    if (slider_ != nullptr) {
        // Blocked so that showing a stored 600 at the 500 stop does not write 500 back to the
        // controller.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(stopOf(choices_, shown));
        slider_->setToolTip(label);
    }
}

AiWritingAdvancedContext::AiWritingAdvancedContext(const QString& summary, std::vector<ContextBlock> blocks,
                                                   std::optional<AiContextManifest> manifest, QWidget* parent)
    : PanelBox(12, writingCardFill(), writingCardBorder(), parent),
      blocks_(std::move(blocks)),
      manifest_(std::move(manifest)) {
    setObjectName(QStringLiteral("aiPanelAdvancedContext"));
    QVBoxLayout* column = cardColumn(this);
    header_ = new AiContextPreviewHeader(textOfKey("aiExpandAdvancedContext"), summary, this);
    header_->setObjectName(QStringLiteral("aiPanelAdvancedContextHeader"));
    header_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::document,
                                               cards::cardTheme().scheme().onSurfaceVariant, 18));
    column->addWidget(header_);
    // The header does not decide the state itself: a click asks for the opposite of what
    // isExpanded() reads from the body.
    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!isExpanded()); });
}

void AiWritingAdvancedContext::setExpanded(bool expanded) {
    // The preview is built on the first opening, from the blocks and manifest kept for it.
    // Collapsing just hides it, so opening again shows the same widget without a rebuild.
    if (expanded && body_ == nullptr) {
        body_ = new AiContextPreview(blocks_, manifest_, true, this);
        body_->setObjectName(QStringLiteral("aiPanelAdvancedContextBody"));
        static_cast<QVBoxLayout*>(layout())->addWidget(body_);
    }
    if (body_ != nullptr) body_->setVisible(expanded);
    // Comes after setVisible because isExpanded() reads the body's own hidden flag. That flag does
    // not depend on whether the card itself is on screen yet, and it is false for a body that was
    // not built.
    header_->setExpanded(isExpanded());
}

AiWritingFocusControl::AiWritingFocusControl(const std::vector<AiWritingFocus>& selected,
                                             std::function<void(AiWritingFocus, bool)> onToggle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aiPanelFocusChips"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(semiboldLabel(textOfKey("aiExpandFocusTitle"), this));
    auto* row = new controls::AppChipRow(6, this);
    column->addWidget(row);
    // The chips follow the fixed order of kAiWritingFocuses, whatever order the selected ones are
    // in. There is no button group, so several can be on at once.
    for (const AiWritingFocus focus : kAiWritingFocuses) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Filter, aiWritingFocusLabel(focus), row);
        chip->setCheckable(true);
        // Set before the signal is connected, so restoring the earlier choice does not call
        // onToggle.
        chip->setChecked(std::find(selected.begin(), selected.end(), focus) != selected.end());
        row->addChip(chip);
        chips_.push_back(chip);
        // The callback is called without a check, so it must not be empty. It gets the new state
        // with the focus, which lets the owner add or remove that one entry.
        connect(chip, &QAbstractButton::toggled, this, [focus, onToggle](bool on) { onToggle(focus, on); });
    }
}

AiWritingSingleFocusControl::AiWritingSingleFocusControl(AiPanelSessionController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), ids_(controller.writingSpec()->singleFocusChoices) {
    setObjectName(QStringLiteral("aiPanelSingleFocus"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The title has two wordings, and an action other than continuing gets the polish one.
    const bool continuing = controller.writingSpec()->type == AiFunctionType::continueWriting;
    column->addWidget(semiboldLabel(textOfKey(continuing ? "aiWritingContinueFocus" : "aiWritingPolishMode"), this));
    auto* row = new controls::AppChipRow(6, this);
    column->addWidget(row);
    auto* group = new QButtonGroup(this);
    for (const QString& id : ids_) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, aiWritingSingleFocusLabel(id), row);
        chip->setCheckable(true);
        group->addButton(chip);
        row->addChip(chip);
        chips_.push_back(chip);
        // The lambda holds its own copy of the id, so it does not depend on the loop's reference.
        connect(chip, &QAbstractButton::clicked, this, [this, id] { controller_.setWritingSingleFocus(id); });
    }
    refresh();
}

void AiWritingSingleFocusControl::refresh() {
    const std::optional<QString> selected = controller_.selectedWritingSingleFocus();
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const QSignalBlocker quiet(chips_[i]);
        // An empty optional equals no string, so without a selection no chip matches. Chips and
        // ids were filled by the same loop and share their indexes.
        chips_[i]->setChecked(selected == ids_.at(qsizetype(i)));
    }
}

AiWritingRetryPresets::AiWritingRetryPresets(const QStringList& presetIds, std::function<void(QString)> onPreset,
                                             std::function<void()> onCustom, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("aiPanelRetryPresets"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new controls::AppChipRow(6, this);
    column->addWidget(row);
    for (const QString& id : presetIds) {
        const QString label = aiWritingRetryPresetLabel(id);
        auto* chip = new controls::AppChip(controls::AppChipKind::Action, label, row);
        row->addChip(chip);
        chips_.push_back(chip);
        // Passes on the label, not the id, so the callback receives the very words on the chip, in
        // the language in force when the row was built.
        connect(chip, &QAbstractButton::clicked, this, [label, onPreset] { onPreset(label); });
    }
    auto* custom = new controls::AppChip(controls::AppChipKind::Action, textOfKey("aiWritingRetryCustom"), row);
    custom->setObjectName(QStringLiteral("aiPanelRetryCustom"));
    row->addChip(custom);
    // The custom chip comes last, so chips() has one entry more than there are presets, and with
    // no presets it is the sole chip.
    chips_.push_back(custom);
    connect(custom, &QAbstractButton::clicked, this, [onCustom] { onCustom(); });
}

}  // namespace quillory::ai

#include "moc_ai_panel_writing_controls.cpp"
