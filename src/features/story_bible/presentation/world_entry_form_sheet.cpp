/*
 * Edits one world entry in a sheet and returns the validated result, or nothing when it is
 * dismissed. The constructor creates the fields of every category but lays out only those of its
 * own, then restoreInitialValues() fills them from the inputs. Alignment, influence and region
 * live in members that the controls update, while the texts are read from the widgets on submit.
 * submit() trims and validates, adds the category's payload and calls the callback, through which
 * showWorldEntryFormSheet() stores the answer and closes the panel.
 */
#include "features/story_bible/presentation/world_entry_form_sheet.h"

#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story/domain/story_text_length.h"
#include "features/story/domain/world_entry_rules.h"
#include "features/story_bible/presentation/world_entry_category_label.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <memory>

namespace quillory::story_bible {
namespace {

constexpr int kWorldFormMessageMilliseconds = 4000;
constexpr int kWorldFormFactionTitleMaxLength = 40;
constexpr double kWorldFormInfluenceDefault = 50;

QString worldFormText(const QString& key, const QString& english, const QString& chinese, const l10n::TextArgs& args = {}) {
    return library::libraryLocalizedText(library::LibraryTextContext::current(), key, english, chinese, args);
}

QLabel* worldFormLabel(const QString& text, QWidget* parent) {
    return panels::panelLabel(text, 13, 600, cards::cardTheme().scheme().onSurfaceVariant, parent);
}

QLabel* worldFormHelperLabel(const QString& text, const QString& name, QWidget* parent) {
    QLabel* label = panels::panelLabel(text, 12, 400, cards::cardTheme().scheme().onSurfaceVariant, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Enter in a one-line field moves to the next field.
QLineEdit* worldFormLineField(const QString& name, const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] {
        if (QWidget* next = field->nextInFocusChain()) next->setFocus(Qt::TabFocusReason);
    });
    return field;
}

// The result points into payload and is valid only while payload lives unchanged. Null means that
// payload is no object or lacks the key; a stored JSON null still gives a pointer, so callers
// check the type too.
const json::Json* worldFormPayloadMember(const json::Json& payload, const char* key) {
    if (!payload.is_object()) return nullptr;
    const auto found = payload.find(key);
    return found == payload.end() ? nullptr : &*found;
}

// A missing or non-numeric value gives the default, and anything else is clamped to the slider's
// range. Fractions survive here: a stored 62.4 stays 62.4 and is rounded only for display and
// saving.
double worldFormInitialInfluence(const json::Json& payload) {
    const json::Json* stored = worldFormPayloadMember(payload, "influence");
    const double value = stored != nullptr && stored->is_number() ? stored->get<double>() : kWorldFormInfluenceDefault;
    return std::clamp(value, double(WorldEntryFormSheet::kInfluenceMin), double(WorldEntryFormSheet::kInfluenceMax));
}

// Halves round away from zero, so 62.5 becomes 63. Label, slider and saved payload all use this
// function and therefore agree.
int worldFormRoundedInfluence(double influence) {
    return std::clamp(int(std::lround(influence)), WorldEntryFormSheet::kInfluenceMin,
                      WorldEntryFormSheet::kInfluenceMax);
}

// Only informs: the title and content fields accept text past the limit, and submit() leaves the
// verdict to validateWorldEntry().
QString worldFormUnitCounter(const QString& text, int limit) {
    return QString::number(story::StoryTextLength::count(text)) + QStringLiteral(" / ") + QString::number(limit);
}

}  // namespace

WorldEntryFormStrings WorldEntryFormStrings::of(story::WorldEntryCategory category) {
    using story::WorldEntryCategory;
    // Builds the four text keys from one stem: "Rule" gives worldEntryFormRuleName,
    // worldEntryFormRuleNameHint, worldEntryFormRuleContent and worldEntryFormRuleContentHint. A
    // changed stem therefore changes all four lookups.
    const auto strings = [](const char* stem, const char* name, const QString& nameZh, const char* nameHint,
                            const QString& nameHintZh, const char* content, const QString& contentZh,
                            const char* contentHint, const QString& contentHintZh) {
        const QString key = QStringLiteral("worldEntryForm") + QString::fromLatin1(stem);
        return WorldEntryFormStrings{
            worldFormText(key + QStringLiteral("Name"), QString::fromUtf8(name), nameZh),
            worldFormText(key + QStringLiteral("NameHint"), QString::fromUtf8(nameHint), nameHintZh),
            worldFormText(key + QStringLiteral("Content"), QString::fromUtf8(content), contentZh),
            worldFormText(key + QStringLiteral("ContentHint"), QString::fromUtf8(contentHint), contentHintZh)};
    };
    switch (category) {
    case WorldEntryCategory::rule:
        return strings("Rule", "Rule name", QStringLiteral("规则名称"), "e.g. How qi shapes the world",
                       QStringLiteral("例如：灵气复苏后的天地规则"), "Rule details", QStringLiteral("规则内容"),
                       "How this rule affects the world and its people", QStringLiteral("这条规则如何影响世界与角色"));
    case WorldEntryCategory::region:
        return strings("Region", "Region name", QStringLiteral("地域名称"), "e.g. Ravenhold of the North",
                       QStringLiteral("例如：北境·寒鸦城"), "Region overview", QStringLiteral("地域概况"),
                       "Terrain, factions and key locations", QStringLiteral("风土、势力分布与关键地点"));
    case WorldEntryCategory::item:
        return strings("Item", "Item name", QStringLiteral("物品名称"), "e.g. Nine-turn elixir",
                       QStringLiteral("例如：九转还魂丹"), "Item details", QStringLiteral("物品说明"),
                       "Origin, use and cost", QStringLiteral("来历、用途与代价"));
    case WorldEntryCategory::technique:
        return strings("Technique", "Technique name", QStringLiteral("功法名称"), "e.g. Taixu Sword Canon",
                       QStringLiteral("例如：太虚剑典"), "Technique details", QStringLiteral("功法要诀"),
                       "Requirements, power and flaws", QStringLiteral("修炼条件、威力与破绽"));
    case WorldEntryCategory::growth:
        return strings("Growth", "Stage name", QStringLiteral("境界名称"), "e.g. Qi refining",
                       QStringLiteral("例如：炼气期"), "Stage details", QStringLiteral("境界说明"),
                       "What this stage can do and how to break through",
                       QStringLiteral("该境界的能力边界与突破条件"));
    case WorldEntryCategory::faction:
        return strings("Faction", "Organization name", QStringLiteral("组织名称"), "e.g. Azure Cloud Sect",
                       QStringLiteral("例如：青云宗"), "Organization details", QStringLiteral("组织说明"),
                       "Creed, key people and conflicts", QStringLiteral("宗旨、人物与主要冲突"));
    }
    // Only a value outside the listed categories gets here; its labels and hints are empty.
    return {};
}

WorldEntryFormSheet::WorldEntryFormSheet(WorldEntryFormInputs inputs,
                                         std::function<void(const WorldEntryFormResult&)> onSubmit,
                                         std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), onSubmit_(std::move(onSubmit)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("world-entry-form"));
    const WorldEntryFormStrings strings = WorldEntryFormStrings::of(inputs_.category);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* fields = new QVBoxLayout(list);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(6);

    fields->addWidget(worldFormLabel(strings.nameLabel, list));
    title_ = worldFormLineField(QStringLiteral("world-entry-form-title"), strings.nameHint, list);
    fields->addWidget(title_);
    titleCounter_ = worldFormHelperLabel(QString(), QStringLiteral("world-entry-form-title-counter"), list);
    titleCounter_->setAlignment(Qt::AlignRight);
    fields->addWidget(titleCounter_);

    fields->addWidget(worldFormLabel(strings.contentLabel, list));
    content_ = new QPlainTextEdit(list);
    content_->setObjectName(QStringLiteral("world-entry-form-content"));
    content_->setPlaceholderText(strings.contentHint);
    // Tab moves on to the next field instead of inserting a tab character into the text.
    content_->setTabChangesFocus(true);
    const int line = content_->fontMetrics().lineSpacing();
    // Height the field needs besides its lines of text. With a line spacing of 20 and a document
    // margin of 4 this is 16 + 2 + 8 = 26, so the field may be between 5 * 20 + 26 = 126 and 10 *
    // 20 + 26 = 226 pixels high.
    const int chrome = 2 * 8 + 2 + int(2 * content_->document()->documentMargin());
    content_->setMinimumHeight(5 * line + chrome);
    content_->setMaximumHeight(10 * line + chrome);
    fields->addWidget(content_);
    contentCounter_ = worldFormHelperLabel(QString(), QStringLiteral("world-entry-form-content-counter"), list);
    contentCounter_->setAlignment(Qt::AlignRight);
    fields->addWidget(contentCounter_);

    // Every category's fields hold their initial values; only its own show.
    power_ = worldFormLineField(QStringLiteral("world-entry-form-power-value"), QString(), list);
    // Allows digits only, so no sign or decimal point can be typed. The pattern also accepts an
    // empty field, which lets the user clear it; buildExtraPayload() deals with that case.
    power_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), power_));
    power_->setInputMethodHints(Qt::ImhDigitsOnly);
    if (inputs_.category == story::WorldEntryCategory::growth) {
        fields->addWidget(worldFormLabel(worldFormText(QStringLiteral("worldEntryFormPowerLabel"), QStringLiteral("Power value"),
                                             QStringLiteral("战力值")),
                                    list));
        fields->addWidget(power_);
        fields->addWidget(worldFormHelperLabel(worldFormText(QStringLiteral("worldEntryFormPowerHelper"),
                                               QStringLiteral("The ladder is sorted by this value"),
                                               QStringLiteral("成长阶梯按战力值从小到大排序")),
                                      QStringLiteral("world-entry-form-power-helper"), list));
    } else {
        // The field is a child of list without a place in the layout, so it would be drawn over
        // the other fields if it were not hidden. It has to exist all the same, because
        // restoreInitialValues() writes to it without a check.
        power_->hide();
    }
    // Has to run before restoreInitialValues(), which fills the faction widgets whatever the
    // category is.
    buildFactionFields(list, fields);
    // Takes up the spare height, so that the fields stay together at the top of a tall sheet.
    fields->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("world-entry-form-message"));
    message_->setProperty("appText", QStringLiteral("bodyMedium"));
    message_->setWordWrap(true);
    message_->hide();
    column->addWidget(message_);
    messageTimer_ = new QTimer(this);
    messageTimer_->setSingleShot(true);
    messageTimer_->setInterval(kWorldFormMessageMilliseconds);
    // Hiding the label is all that clears a message; message() treats a hidden label as no
    // message.
    connect(messageTimer_, &QTimer::timeout, message_, &QWidget::hide);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* restoreButton = new QPushButton(l10n::textOf(QStringLiteral("rhythmTree.view.restoreDraft")), this);
    restoreButton->setObjectName(QStringLiteral("world-entry-form-restore"));
    restoreButton->setFlat(true);
    connect(restoreButton, &QPushButton::clicked, this, [this] { restoreInitialValues(); });
    row->addWidget(restoreButton);
    row->addStretch(1);
    auto* cancel = new QPushButton(
        worldFormText(QStringLiteral("worldEntryFormCancel"), QStringLiteral("Cancel"), QStringLiteral("取消")), this);
    cancel->setObjectName(QStringLiteral("world-entry-form-cancel"));
    cancel->setProperty("appButton", QStringLiteral("outlined"));
    // The form does not close itself on cancel; that is left to the callback, and without one the
    // button has no effect.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel_) onCancel_();
    });
    row->addWidget(cancel);
    auto* save = new QPushButton(
        worldFormText(QStringLiteral("worldEntryFormSubmit"), QStringLiteral("Save"), QStringLiteral("提交")), this);
    save->setObjectName(QStringLiteral("world-entry-form-submit"));
    connect(save, &QPushButton::clicked, this, [this] { submit(); });
    row->addWidget(save);
    column->addLayout(row);

    connect(title_, &QLineEdit::textChanged, this, [this] { refreshCounters(); });
    connect(content_, &QPlainTextEdit::textChanged, this, [this] { refreshCounters(); });
    // Focus given to the form as a whole goes to the title field.
    setFocusProxy(title_);
    // Comes last because it writes to all the fields, labels and the slider created above.
    restoreInitialValues();
}

void WorldEntryFormSheet::buildFactionFields(QWidget* list, QVBoxLayout* fields) {
    const bool shown = inputs_.category == story::WorldEntryCategory::faction;
    factionTitle_ = worldFormLineField(QStringLiteral("world-entry-form-faction-title"),
                              worldFormText(QStringLiteral("worldEntryFormFactionTitleHint"),
                                       QStringLiteral("e.g. The North’s finest sword sect"),
                                       QStringLiteral("例如：北境第一剑宗")),
                              list);
    // Unlike the entry's title and content, this limit is enforced by the widget. It applies to
    // setText() as well, so a longer stored title is cut when it is restored.
    factionTitle_->setMaxLength(kWorldFormFactionTitleMaxLength);
    alignmentChoice_ = new QComboBox(list);
    alignmentChoice_->setObjectName(QStringLiteral("world-entry-form-alignment"));
    const std::array<std::tuple<story::FactionAlignment, const char*, const char*, QString>, 3> alignments = {{
        {story::FactionAlignment::righteous, "worldEntryFormAlignmentRighteous", "Righteous", QStringLiteral("正派")},
        {story::FactionAlignment::neutral, "worldEntryFormAlignmentNeutral", "Neutral", QStringLiteral("中立")},
        {story::FactionAlignment::evil, "worldEntryFormAlignmentEvil", "Evil", QStringLiteral("反派")},
    }};
    // Each item carries its storage value as data, so the choice is read and found by that value
    // and depends on neither the item order nor the language.
    for (const auto& [value, key, english, chinese] : alignments) {
        alignmentChoice_->addItem(worldFormText(QString::fromLatin1(key), QString::fromLatin1(english), chinese),
                                  story::factionAlignmentStorageValue(value));
    }
    // activated is emitted for the user's choice only, not for setCurrentIndex().
    // restoreInitialValues() therefore sets alignment_ itself before it moves the box.
    connect(alignmentChoice_, &QComboBox::activated, this, [this](int index) {
        const std::optional<story::FactionAlignment> chosen =
            story::factionAlignmentFromStorage(alignmentChoice_->itemData(index).toString());
        // Item data that cannot be read back leaves the earlier alignment in place.
        if (chosen) alignment_ = *chosen;
    });
    influenceLabel_ = worldFormLabel(QString(), list);
    influenceLabel_->setObjectName(QStringLiteral("world-entry-form-influence-label"));
    influenceSlider_ = new QSlider(Qt::Horizontal, list);
    influenceSlider_->setObjectName(QStringLiteral("world-entry-form-influence"));
    influenceSlider_->setRange(kInfluenceMin, kInfluenceMax);
    influenceSlider_->setSingleStep(1);
    connect(influenceSlider_, &QSlider::valueChanged, this, [this](int value) {
        // A slider value that matches the rounded influence is no change. With a stored 62.4 the
        // slider stands at 62, and a report of 62 must not replace the finer value; a move to 63
        // does.
        if (worldFormRoundedInfluence(influence_) == value) return;
        influence_ = value;
        refreshInfluence();
    });
    // For other categories the widgets stay children of list without a place in the layout. Hiding
    // them keeps them from being drawn over the visible fields, and restoreInitialValues() can
    // still fill them.
    if (!shown) {
        for (QWidget* hidden : std::initializer_list<QWidget*>{factionTitle_, alignmentChoice_, influenceLabel_,
                                                               influenceSlider_}) {
            hidden->hide();
        }
        return;
    }
    fields->addWidget(worldFormLabel(worldFormText(QStringLiteral("worldEntryFormFactionTitleLabel"),
                                         QStringLiteral("Title / blurb"), QStringLiteral("称号 / 简介")),
                                list));
    fields->addWidget(factionTitle_);
    fields->addWidget(worldFormLabel(
        worldFormText(QStringLiteral("worldEntryFormAlignmentLabel"), QStringLiteral("Alignment"), QStringLiteral("阵营")),
        list));
    fields->addWidget(alignmentChoice_);
    // With no regions to offer the box is not created, so each use outside this block needs a null
    // check. regionId_ then keeps the initial id, and submit() passes it on unchanged.
    if (!inputs_.regionOptions.empty()) {
        regionChoice_ = new QComboBox(list);
        regionChoice_->setObjectName(QStringLiteral("world-entry-form-region"));
        // This item must stay first: its data is the empty id, and restoreInitialValues() falls
        // back to index 0.
        regionChoice_->addItem(worldFormText(QStringLiteral("worldEntryFormRegionUnassigned"), QStringLiteral("Unassigned"),
                                        QStringLiteral("未归属")),
                               QString());
        for (const WorldEntryRegionOption& option : inputs_.regionOptions) regionChoice_->addItem(option.title, option.id);
        // Only a choice by the user gets here, so regionId_ has to be set separately when the
        // initial values are restored.
        connect(regionChoice_, &QComboBox::activated, this,
                [this](int index) { regionId_ = regionChoice_->itemData(index).toString(); });
        fields->addWidget(worldFormLabel(worldFormText(QStringLiteral("worldEntryFormRegionLabel"), QStringLiteral("Region"),
                                             QStringLiteral("所属地域")),
                                    list));
        fields->addWidget(regionChoice_);
    }
    fields->addWidget(influenceLabel_);
    fields->addWidget(influenceSlider_);
}

void WorldEntryFormSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Queued, so the focus is requested only after the current show event has been dealt with.
    // With this as the context object, the call is dropped if the form is destroyed before it
    // runs.
    QMetaObject::invokeMethod(this, [this] { title_->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

// isHidden() looks at the label's own hidden state, not at whether its window is on screen, so a
// message is also reported while the form itself is not visible.
QString WorldEntryFormSheet::message() const { return message_->isHidden() ? QString() : message_->text(); }

int WorldEntryFormSheet::initialPowerValue() const {
    const json::Json* stored = worldFormPayloadMember(inputs_.initialPayload, "powerValue");
    // Used when the payload has no numeric power value, before the clamp below.
    qint64 value = 1;
    if (stored != nullptr && stored->is_number()) {
        // The clamp comes before the conversion because turning a double beyond the range of
        // qint64 into one is undefined: 1e30 becomes 1000000000 first. Fractions are cut off, not
        // rounded, so 12.9 gives 12.
        value = stored->is_number_float() ? qint64(std::trunc(std::clamp(stored->get<double>(), -1e9, 1e9)))
                                          : stored->get<qint64>();
    }
    // Clamped while still 64 bits wide, so that a large stored number cannot wrap around in the
    // conversion to int.
    return int(std::clamp<qint64>(value, kPowerMin, kPowerMax));
}

// Runs at the end of construction and again for the restore button, where it discards all edits.
// Payload members that are missing or have the wrong type fall back to a default instead of
// failing.
void WorldEntryFormSheet::restoreInitialValues() {
    title_->setText(inputs_.initialLabel);
    content_->setPlainText(inputs_.initialContent);
    const json::Json* storedTitle = worldFormPayloadMember(inputs_.initialPayload, "title");
    factionTitle_->setText(storedTitle != nullptr && storedTitle->is_string()
                               ? json::toQString(storedTitle->get<std::string>()).trimmed()
                               : QString());
    power_->setText(QString::number(initialPowerValue()));
    const json::Json* storedAlignment = worldFormPayloadMember(inputs_.initialPayload, "alignment");
    // A missing or non-text alignment is passed as an empty string, which leaves the choice of a
    // default to readFactionAlignment().
    alignment_ = story::readFactionAlignment(storedAlignment != nullptr && storedAlignment->is_string()
                                                 ? json::toQString(storedAlignment->get<std::string>())
                                                 : QString());
    // Must follow the assignment of alignment_, since the box is positioned by that member's
    // storage value.
    alignmentChoice_->setCurrentIndex(alignmentChoice_->findData(story::factionAlignmentStorageValue(alignment_)));
    influence_ = worldFormInitialInfluence(inputs_.initialPayload);
    regionId_ = inputs_.initialRegionId;
    // The box exists only for factions with regions to choose from. findData() gives -1 for an id
    // that is not among the items, and max() turns that into 0, the unassigned item.
    if (regionChoice_ != nullptr) regionChoice_->setCurrentIndex(std::max(0, regionChoice_->findData(regionId_)));
    // Setting influence_ alone changes nothing on screen; this brings the label, slider and
    // tooltip in line with it.
    refreshInfluence();
    // Needed besides the textChanged connections: setting an empty title on an empty field emits
    // no signal, and the counter would then stay blank.
    refreshCounters();
}

void WorldEntryFormSheet::refreshCounters() {
    titleCounter_->setText(worldFormUnitCounter(title_->text(), story::kWorldEntryTitleMaxUnits));
    contentCounter_->setText(worldFormUnitCounter(content_->toPlainText(), story::kWorldEntryContentMaxUnits));
}

void WorldEntryFormSheet::refreshInfluence() {
    const int shown = worldFormRoundedInfluence(influence_);
    influenceLabel_->setText(worldFormText(QStringLiteral("worldEntryFormInfluenceLabel"),
                                      QStringLiteral("Influence {value}/100"), QStringLiteral("影响力 {value}/100"),
                                      {{QStringLiteral("value"), QString::number(shown)}}));
    // Keeps setValue() from emitting valueChanged, so that a value written by the form is not
    // handled as a move by the user. The slider still redraws, as that does not depend on the
    // signal.
    const QSignalBlocker quiet(influenceSlider_);
    influenceSlider_->setValue(shown);
    influenceSlider_->setToolTip(QString::number(shown));
}

void WorldEntryFormSheet::showMessage(const QString& text) {
    message_->setText(text);
    message_->show();
    // Starting a running timer restarts it, so a second message gets its full four seconds and is
    // not hidden by the first one's timeout.
    messageTimer_->start();
}

// Writes only the keys that belong to the form's own category; rule, region, item and technique
// entries yield an empty object. The values in the hidden fields of other categories never reach
// the result.
json::Json WorldEntryFormSheet::buildExtraPayload() const {
    json::Json extra = json::Json::object();
    if (inputs_.category == story::WorldEntryCategory::growth) {
        bool parsed = false;
        const qlonglong value = power_->text().trimmed().toLongLong(&parsed);
        // Empty text and numbers too long for 64 bits both fail to parse and are saved as
        // kPowerMin. Whatever parses is clamped to the allowed range.
        extra["powerValue"] = parsed ? std::clamp<qlonglong>(value, kPowerMin, kPowerMax) : qlonglong(kPowerMin);
    } else if (inputs_.category == story::WorldEntryCategory::faction) {
        extra["title"] = json::toUtf8(factionTitle_->text().trimmed());
        extra["alignment"] = json::toUtf8(story::factionAlignmentStorageValue(alignment_));
        // Saved as a whole number, the same one the label shows: 62.4 is written as 62.
        extra["influence"] = worldFormRoundedInfluence(influence_);
    }
    return extra;
}

void WorldEntryFormSheet::submit() {
    // The trimmed texts are both validated and handed on. The counters work on the untrimmed text,
    // so they can show more than is checked here.
    const QString title = title_->text().trimmed();
    const QString content = content_->toPlainText().trimmed();
    // On failure the callback is not called, so the form stays open with its edits and shows the
    // reason.
    if (const std::optional<QString> failure = story::validateWorldEntry(title, content)) {
        showMessage(*failure);
        return;
    }
    WorldEntryFormResult result{title, content, buildExtraPayload(), std::nullopt};
    // Other categories leave regionId without a value. A faction always sets it, with an empty
    // string for no region, so a receiver can tell "no such field" from "unassigned".
    if (inputs_.category == story::WorldEntryCategory::faction) result.regionId = regionId_;
    if (onSubmit_) onSubmit_(result);
}

QString worldEntryFormSheetTitle(story::WorldEntryCategory category, bool isCreate) {
    // The category name is localized first and then put into the localized pattern; in Chinese,
    // creating a technique gives 新增功法.
    const l10n::TextArgs args{{QStringLiteral("category"), worldEntryCategoryLabel(category)}};
    if (isCreate) {
        return worldFormText(QStringLiteral("worldEntryFormCreateTitle"), QStringLiteral("New {category}"),
                        QStringLiteral("新增{category}"), args);
    }
    return worldFormText(QStringLiteral("worldEntryFormEditTitle"), QStringLiteral("Edit {category}"),
                    QStringLiteral("编辑{category}"), args);
}

QCoro::Task<std::optional<WorldEntryFormResult>> showWorldEntryFormSheet(QWidget* context, WorldEntryFormInputs inputs,
                                                                          bool isCreate) {
    const QPointer<QWidget> owner(context);
    // Without a widget to open over, the caller gets the same empty result as after a cancel.
    if (owner.isNull()) co_return std::nullopt;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    // Reads inputs.category, so it has to stay above the line that moves inputs into held.
    config.title = worldEntryFormSheetTitle(inputs.category, isCreate);
    config.maxWidth = 560;
    config.showDragHandle = true;
    config.showHeader = true;
    // The same fraction for both bounds pins the sheet to one height, whatever the category's
    // fields need.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentKey = QStringLiteral("world-entry-form-sheet");
    // The answer stays here; the panel closes with a mark only.
    const auto answer = std::make_shared<std::optional<WorldEntryFormResult>>();
    // The content callback shares these inputs and copies them into each form it builds, so they
    // remain intact if it is called again.
    const auto held = std::make_shared<WorldEntryFormInputs>(std::move(inputs));
    const app::AppPanelContent content = [answer, held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new WorldEntryFormSheet(
            *held,
            [handle, answer](const WorldEntryFormResult& result) {
                *answer = result;
                // The answer is written before this call, because closing lets the waiting
                // coroutine go on and read it.
                handle->close(QVariant(true));
            },
            [handle] { handle->close(QVariant(false)); });
    };
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    const std::optional<QVariant> closed = co_await shown;
    // Cancel closes with false, and a sheet closed without a value gives an empty optional; both
    // count as no result. Only the mark set on submit leads to the stored answer.
    if (!closed || !closed->toBool()) co_return std::nullopt;
    const std::optional<WorldEntryFormResult> result = *answer;
    co_return result;
}

}  // namespace quillory::story_bible

#include "moc_world_entry_form_sheet.cpp"
