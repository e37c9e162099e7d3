/*
 * Provides two forms for the faction graph: one creates a region or a faction, the other edits an
 * existing faction node. Each constructor builds its fields, and each save checks the name,
 * collects the values and gives runGraphSheetSave a write function together with the alive flag, a
 * busy marker and the callbacks. Creating goes to the faction store, while editing updates the
 * linked block and the node in one transaction and then reports a changed region. In the inspector
 * LinkedCharactersSelection holds the characters, and save does nothing while it is still reading
 * them.
 */
#include "features/story/presentation/faction_sheets.h"

#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/graph_sheet_form.h"
#include "features/story/presentation/graph_sheet_save.h"
#include "features/story/presentation/linked_characters_field.h"
#include "features/story/presentation/linked_characters_selection.h"
#include "l10n/localized_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::story {
namespace {

constexpr int kNameLength = 20;
constexpr int kDescriptionLength = 200;

QSlider* influenceSlider(const QString& name, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    // The same bounds that factionInfluenceValue clamps to, so a value passed on from there is not
    // cut again by the slider.
    slider->setRange(1, 100);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    return slider;
}

// The drop-down items of the three alignments, in their order.
QComboBox* alignmentBox(const QString& name, const char* righteous, const char* neutral, const char* evil,
                        QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Each item carries its storage value as data, so reading the choice does not depend on the
    // translated text. The order counts as well: the create sheet selects neutral by index 1, and
    // the inspector uses the enum's number as the index.
    box->addItem(sheetText(righteous), factionAlignmentStorageValue(FactionAlignment::righteous));
    box->addItem(sheetText(neutral), factionAlignmentStorageValue(FactionAlignment::neutral));
    box->addItem(sheetText(evil), factionAlignmentStorageValue(FactionAlignment::evil));
    return box;
}

QVBoxLayout* sheetColumn(QWidget* sheet) {
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(14);
    column->addWidget(sheetGrabBar(sheet), 0, Qt::AlignHCenter);
    return column;
}

// Keeps the order of the profiles, so the names line up with the list they were taken from.
json::Json namesOf(const std::vector<StoryCharacterProfile>& profiles) {
    json::Json names = json::Json::array();
    for (const StoryCharacterProfile& profile : profiles) names.push_back(json::toUtf8(profile.name));
    return names;
}

json::Json textList(const QStringList& texts) {
    json::Json list = json::Json::array();
    for (const QString& text : texts) list.push_back(json::toUtf8(text));
    return list;
}

// Reads leniently: a missing key or a value that is no array gives an empty list, and entries that
// are not strings are skipped, so "a", 3, "b" gives a and b.
QStringList storedTextList(const json::Json& payload, std::string_view name) {
    QStringList texts;
    const auto found = payload.find(name);
    if (found == payload.end() || !found->is_array()) return texts;
    for (const json::Json& each : *found) {
        if (each.is_string()) texts << json::toQString(each.get<std::string>());
    }
    return texts;
}

}  // namespace

qint64 factionInfluenceValue(double influence) {
    // Infinity and NaN cannot be rounded to a number, so they become the middle value.
    if (!std::isfinite(influence)) return 50;
    // The inner clamp comes first because lround has no defined result for a number too large for
    // its type. So 1e300 is cut to 1e9 and ends as 100, 0.4 rounds to 0 and is raised to 1, and
    // 62.5 gives 63.
    return std::clamp<qint64>(std::lround(std::clamp(influence, -1e9, 1e9)), 1, 100);
}

FactionCreateSheet::FactionCreateSheet(FactionCreateInputs inputs, std::function<void()> close, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), close_(std::move(close)) {
    setObjectName(QStringLiteral("faction-create-sheet"));
    const bool region = inputs_.type == FactionCreateType::region;
    QVBoxLayout* column = sheetColumn(this);
    column->addWidget(sheetTitle(sheetText(region ? "factionCreateRegionTitle" : "factionCreateFactionTitle"), this));
    name_ = sheetLineField(QStringLiteral("faction-create-name"), {},
                           sheetText(region ? "factionCreateRegionNameHint" : "factionCreateFactionNameHint"), kNameLength,
                           this);
    addSheetField(column, sheetText(region ? "factionCreateRegionNameLabel" : "factionCreateFactionNameLabel"), name_);
    description_ = sheetTextArea(QStringLiteral("faction-create-description"), {},
                                 sheetText(region ? "factionCreateRegionDescHint" : "factionCreateFactionDescHint"), 2, 4,
                                 kDescriptionLength, this);
    addSheetField(column, sheetText(region ? "factionCreateRegionDescLabel" : "factionCreateFactionDescLabel"),
                  description_);
    // Only a faction gets alignment and influence fields. For a region setInfluence stops at its
    // slider_ check, and write returns before it reads alignment_.
    if (!region) {
        alignment_ = alignmentBox(QStringLiteral("faction-create-alignment"), "factionCreateAlignmentRighteous",
                                  "factionCreateAlignmentNeutral", "factionCreateAlignmentEvil", this);
        alignment_->setCurrentIndex(1);
        addSheetField(column, sheetText("factionCreateAlignmentLabel"), alignment_);
        influenceLabel_ = sheetFieldLabel({}, this);
        influenceLabel_->setObjectName(QStringLiteral("faction-create-influence-label"));
        column->addWidget(influenceLabel_);
        slider_ = influenceSlider(QStringLiteral("faction-create-influence"), this);
        connect(slider_, &QSlider::valueChanged, this, [this](int value) { setInfluence(value); });
        column->addWidget(slider_);
        // The label was created empty; this call fills it and puts the slider on the starting
        // value.
        setInfluence(influence_);
    }
    column->addStretch(1);
    submit_ = sheetSubmitButton(QStringLiteral("faction-create-submit"), sheetText("commonCreateAction"), this);
    connect(submit_, &QPushButton::clicked, this, [this] { spawnReported(save(), QStringLiteral("faction-create")); });
    column->addWidget(submit_);
    setFocusProxy(name_);
}

// save hands this flag to runGraphSheetSave, because a write can outlast the sheet.
FactionCreateSheet::~FactionCreateSheet() { *alive_ = false; }

// Keeps the value as given and shows it rounded: 72.6 stays in influence_, while label, slider and
// tooltip show 73.
void FactionCreateSheet::setInfluence(double influence) {
    influence_ = influence;
    if (!slider_) return;
    const qint64 rounded = factionInfluenceValue(influence);
    influenceLabel_->setText(
        l10n::textOf(QStringLiteral("factionCreateInfluenceLabel"), {{QStringLiteral("count"), QString::number(rounded)}}));
    // Without the blocker, setValue would emit valueChanged and call this method again with the
    // rounded number, turning the kept 72.6 into 73.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(rounded));
    slider_->setToolTip(QString::number(rounded));
}

QCoro::Task<void> FactionCreateSheet::save() {
    const QString name = name_->text().trimmed();
    const QString description = description_->toPlainText().trimmed();
    // A name of blanks alone ends the save without a message. saving_ stops a second click while
    // the first write is still running.
    if (name.isEmpty() || saving_) co_return;
    const qint64 influence = factionInfluenceValue(influence_);
    // Sets the flag and the button together, so the sheet cannot look ready while it still refuses
    // to save.
    const auto mark = [this](bool saving) {
        saving_ = saving;
        submit_->setEnabled(!saving);
    };
    // The lambda passes the values on to write by value, so that coroutine has its own copies and
    // does not depend on the fields or on the lambda.
    QCoro::Task<void> saving = runGraphSheetSave({alive_, mark, inputs_.onCompleted, close_},
                                                 [this, name, description, influence] {
                                                     return write(name, description, influence);
                                                 });
    co_await saving;
}

// Everything it needs is copied first: the sheet may close while it waits.
QCoro::Task<void> FactionCreateSheet::write(QString name, QString description, qint64 influence) {
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const FactionCreateInputs inputs = inputs_;
    if (inputs.type == FactionCreateType::region) {
        co_await repository->factions().addFactionRegion(inputs.graphId, name, description, inputs.workId);
        co_return;
    }
    // Reached only for a faction, as the region branch has returned. The exception passes through
    // the task to whoever awaits it.
    if (!inputs.regionId) throw std::invalid_argument("a new faction needs its region");
    // Read before the wait below, while the combo box still exists.
    const QString alignment = alignment_->currentData().toString();
    co_await repository->factions().addFactionFaction(alignment, inputs.graphId, influence, name, *inputs.regionId,
                                                      description, inputs.workId);
}

FactionInspectorSheet::FactionInspectorSheet(FactionInspectorInputs inputs, std::function<void()> close,
                                             QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), close_(std::move(close)) {
    setObjectName(QStringLiteral("faction-inspector-sheet"));
    payload_ = decodeSheetPayload(inputs_.node.payloadJson);
    // Taken from the payload once, then used both to set up the selection and to start reading the
    // profiles at the end.
    const QStringList storedIds = storedTextList(payload_, "characterIds");
    regionId_ = inputs_.initialRegionId.value_or(QString());
    const double stored = sheetPayloadNumber(payload_, "influence").value_or(50.0);
    // Brings the stored number into the slider's range: 140 becomes 100, -3 becomes 1, and a
    // missing or non-finite one becomes 50. A fraction such as 42.5 is kept here and rounded only
    // when it is shown or saved.
    influence_ = std::isfinite(stored) ? std::clamp(stored, 1.0, 100.0) : 50.0;

    QVBoxLayout* column = sheetColumn(this);
    column->addWidget(sheetTitle(sheetText("factionInspectorTitle"), this));
    name_ = sheetLineField(QStringLiteral("faction-inspector-name"), inputs_.node.label, {}, kNameLength, this);
    addSheetField(column, sheetText("factionInspectorNameLabel"), name_);
    blurb_ = sheetTextArea(QStringLiteral("faction-inspector-blurb"), sheetPayloadText(payload_, "title").value_or(QString()),
                           sheetText("factionCreateFactionDescHint"), 2, 4, kDescriptionLength, this);
    addSheetField(column, QStringLiteral("势力简介"), blurb_);
    alignment_ = alignmentBox(QStringLiteral("faction-inspector-alignment"), "factionInspectorAlignmentRighteous",
                              "factionInspectorAlignmentNeutral", "factionInspectorAlignmentEvil", this);
    // Uses the enum's number as the item index, so the enum and the order in alignmentBox have to
    // change together.
    alignment_->setCurrentIndex(
        int(readFactionAlignment(sheetPayloadText(payload_, "alignment").value_or(QString()))));
    addSheetField(column, sheetText("factionInspectorAlignmentLabel"), alignment_);
    // Without options there is no region box, region_ is not set here, and regionId_ keeps the
    // initial id.
    if (!inputs_.regionOptions.empty()) {
        region_ = new QComboBox(this);
        region_->setObjectName(QStringLiteral("faction-inspector-region"));
        region_->addItem(sheetText("worldFactionRegionUnassigned"), QString());
        for (const FactionRegionOption& option : inputs_.regionOptions) region_->addItem(option.title, option.id);
        // findData gives -1 for an id that is not among the options, and max turns that into 0,
        // the unassigned item. regionId_ still holds the unknown id until the user picks another,
        // so opening the sheet does not lose it.
        region_->setCurrentIndex(std::max(0, region_->findData(regionId_)));
        // activated fires for a choice by the user, not for setCurrentIndex. The fallback to item
        // 0 above therefore does not overwrite regionId_ with an empty id.
        connect(region_, &QComboBox::activated, this,
                [this](int index) { regionId_ = region_->itemData(index).toString(); });
        addSheetField(column, sheetText("worldFactionRegionLabel"), region_);
    }
    characters_ = new LinkedCharactersSelection(inputs_.repository, inputs_.workId, storedIds,
                                                QStringLiteral("faction-inspector"), this);
    // Reading runs in the background, and the save button has to follow its start and its end.
    connect(characters_, &LinkedCharactersSelection::readingChanged, this,
            &FactionInspectorSheet::refreshSaveEnabled);
    column->addWidget(characters_->field());
    influenceLabel_ = sheetFieldLabel({}, this);
    influenceLabel_->setObjectName(QStringLiteral("faction-inspector-influence-label"));
    column->addWidget(influenceLabel_);
    slider_ = influenceSlider(QStringLiteral("faction-inspector-influence"), this);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) { setInfluence(value); });
    column->addWidget(slider_);
    setInfluence(influence_);
    column->addStretch(1);
    submit_ = sheetSubmitButton(QStringLiteral("faction-inspector-save"), sheetText("factionInspectorSave"), this);
    connect(submit_, &QPushButton::clicked, this,
            [this] { spawnReported(save(), QStringLiteral("faction-inspector")); });
    column->addWidget(submit_);
    setFocusProxy(name_);
    // Comes last because a change in the reading state runs refreshSaveEnabled, which uses
    // submit_, and that button is created only just above.
    spawnReported(characters_->readIds(storedIds), QStringLiteral("faction-inspector"));
}

FactionInspectorSheet::~FactionInspectorSheet() { *alive_ = false; }

FactionAlignment FactionInspectorSheet::alignment() const {
    // Goes by the stored text of the chosen item, not by its index.
    return readFactionAlignment(alignment_->currentData().toString());
}

void FactionInspectorSheet::setInfluence(double influence) {
    influence_ = influence;
    const qint64 rounded = factionInfluenceValue(influence);
    influenceLabel_->setText(sheetText("factionInspectorInfluenceLabel") + u' ' + QString::number(rounded) +
                             QStringLiteral("/100"));
    // Keeps setValue from calling back into this method and replacing the unrounded influence_.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(rounded));
    slider_->setToolTip(QString::number(rounded));
}

void FactionInspectorSheet::setRegionId(const QString& regionId) {
    regionId_ = regionId;
    // regionId_ is set even when there is no box or the id is unknown to it; in the second case
    // the box shows unassigned.
    if (region_) region_->setCurrentIndex(std::max(0, region_->findData(regionId)));
}

const QStringList& FactionInspectorSheet::characterIds() const { return characters_->ids(); }

const std::vector<StoryCharacterProfile>& FactionInspectorSheet::selectedCharacters() const {
    return characters_->characters();
}

LinkedCharactersField* FactionInspectorSheet::charactersField() const { return characters_->field(); }

// Both conditions are looked at on each call, so the end of a read cannot enable the button during
// a save, nor the end of a save during a read.
void FactionInspectorSheet::refreshSaveEnabled() { submit_->setEnabled(!saving_ && !characters_->isReading()); }

void FactionInspectorSheet::pickCharacters() { characters_->pick(); }

// Only starts the reading of the picked ids and returns; the save button follows through
// readingChanged.
void FactionInspectorSheet::applyPickedCharacters(QStringList ids) {
    spawnReported(characters_->readIds(std::move(ids)), QStringLiteral("faction-inspector"));
}

void FactionInspectorSheet::removeCharacter(const QString& characterBlockId) {
    characters_->remove(characterBlockId);
}

json::Json FactionInspectorSheet::savedPayload(const QString& blurb) const {
    // Starts from a copy of the stored payload, so keys this form does not know are written back
    // unchanged.
    json::Json payload = payload_;
    // The description is kept under title, the same key the constructor fills the blurb field
    // from. The faction's name is not part of the payload; save passes it separately.
    payload["title"] = json::toUtf8(blurb);
    payload["alignment"] = json::toUtf8(factionAlignmentStorageValue(alignment()));
    payload["influence"] = factionInfluenceValue(influence_);
    // Characters that could not be read keep the stored lists.
    if (characters_->isKnown()) {
        payload["characterIds"] = textList(characters_->ids());
        payload["characterNames"] = namesOf(characters_->characters());
        // Counts the profiles that were read, so it matches characterNames.
        payload["characterCount"] = qint64(characters_->characters().size());
    }
    return payload;
}

QCoro::Task<void> FactionInspectorSheet::save() {
    const QString name = name_->text().trimmed();
    // Unlike the create sheet, a blank name is reported, provided the opener supplied showMessage.
    if (name.isEmpty()) {
        if (inputs_.showMessage) inputs_.showMessage(sheetText("factionInspectorNameRequired"));
        co_return;
    }
    // Checks the button's conditions once more, so a call that does not come from the button is
    // held back too.
    if (saving_ || characters_->isReading()) co_return;
    const QString blurb = blurb_->toPlainText().trimmed();
    // Payload, node and regions are fixed here, before the first wait, so later edits in the
    // fields do not slip into a write already under way.
    const json::Json payload = savedPayload(blurb);
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const database::StoryGraphNode node = inputs_.node;
    const QString initial = inputs_.initialRegionId.value_or(QString()).trimmed();
    const std::optional<QString> oldRegion = initial.isEmpty() ? std::nullopt : std::optional<QString>(initial);
    // An empty id stands for no region. Going from r1 to unassigned gives r1 against nullopt,
    // which counts as a change and is reported with nullopt.
    const std::optional<QString> newRegion = regionId_.isEmpty() ? std::nullopt : std::optional<QString>(regionId_);
    const auto regionChanged = inputs_.onRegionChanged;
    // The write looks at this local share after its wait, when the sheet and its own alive_ may be
    // gone.
    const std::shared_ptr<bool> alive = alive_;
    const auto mark = [this](bool saving) {
        saving_ = saving;
        refreshSaveEnabled();
    };
    // Everything the write reads is this coroutine's, which waits for it.
    const auto write = [&]() -> QCoro::Task<void> {
        // Block first: a refused world entry leaves the node as it was too.
        auto writes = [&](database::Transaction& tx) -> QCoro::Task<void> {
            // A node without a linked block skips this step and only the node itself is updated.
            if (node.blockId) {
                co_await repository->blocks().updateBlock(*node.blockId, payload, name, blurb, std::nullopt, &tx);
            }
            // Takes the same tx as the block, so name and payload cannot end up changed in one and
            // not in the other.
            co_await repository->graphs().updateGraphNode(node.id, name, payload, std::nullopt, &tx);
        };
        // writes is a coroutine lambda, whose captures live in the lambda object and not in the
        // coroutine frame. It needs to be a named local that lasts until committed is done.
        QCoro::Task<void> committed = repository->database().transaction(writes);
        co_await committed;
        // Comes after the commit, so if the transaction throws, no region change is reported. The
        // callback is awaited as part of the write, which means the save is not finished until it
        // is.
        if (*alive && oldRegion != newRegion && regionChanged) {
            QCoro::Task<void> moving = regionChanged(newRegion);
            co_await moving;
        }
    };
    QCoro::Task<void> saving = runGraphSheetSave({alive_, mark, inputs_.onSaved, close_}, write);
    co_await saving;
}

}  // namespace quillory::story

#include "moc_faction_sheets.cpp"
