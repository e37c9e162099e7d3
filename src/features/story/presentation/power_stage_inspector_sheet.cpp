/*
 * Builds a form over one graph node and turns its fields back into a single transaction. The
 * constructor decodes the node's payload, fills the fields and starts reading the linked
 * characters; picks and removals then change only the selection object until save runs. save
 * copies the field values and inputs into locals, so the write depends on the coroutine's frame
 * and not on the sheet, and it leaves the saving mark, the saved callback and closing to
 * runGraphSheetSave. A running read or a running save keeps the button disabled, and save checks
 * both again itself.
 */
#include "features/story/presentation/power_stage_inspector_sheet.h"

#include "core/uncaught_failure.h"
#include "data/database/app_database.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/graph_sheet_form.h"
#include "features/story/presentation/graph_sheet_save.h"
#include "features/story/presentation/linked_characters_field.h"
#include "features/story/presentation/linked_characters_selection.h"
#include "l10n/localized_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::story {
// " 42 " gives 42 and "250" gives 100, while "-5", "4.5", "abc" and empty text all give 1.
qint64 powerStageValueFromText(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    qint64 value = 0;
    if (integer.match(trimmed).hasMatch()) {
        bool ok = false;
        // The pattern has already matched, so a failed conversion can only mean overflow: twenty
        // nines end at 100, and the same digits after a minus sign at 1.
        value = trimmed.toLongLong(&ok);
        // Past the 64-bit range the sign still says which end it clamps to.
        if (!ok) value = trimmed.startsWith(u'-') ? -1 : 100;
    }
    return std::clamp<qint64>(value, 1, 100);
}

PowerStageInspectorSheet::PowerStageInspectorSheet(PowerStageInspectorInputs inputs, std::function<void()> close,
                                                   QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), close_(std::move(close)) {
    setObjectName(QStringLiteral("power-stage-inspector-sheet"));
    payload_ = decodeSheetPayload(inputs_.node.payloadJson);
    const std::optional<double> stored = sheetPayloadNumber(payload_, "powerValue");
    // A missing, infinite or NaN value becomes 0, and 42.9 becomes 42. The clamp comes before the
    // cast because converting a double outside the qint64 range is undefined. The 1..100 limit is
    // not applied here but when saving.
    const qint64 current = stored && std::isfinite(*stored) ? qint64(std::trunc(std::clamp(*stored, -1e15, 1e15))) : 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(14);
    column->addWidget(sheetGrabBar(this), 0, Qt::AlignHCenter);
    column->addWidget(sheetTitle(sheetText("powerStageInspectorTitle"), this));
    name_ = sheetLineField(QStringLiteral("power-stage-name"), inputs_.node.label, sheetText("powerStageInspectorNameHint"),
                           20, this);
    addSheetField(column, sheetText("powerStageInspectorNameLabel"), name_);
    auto* powerBox = new QWidget(this);
    auto* powerRow = new QHBoxLayout(powerBox);
    powerRow->setContentsMargins(0, 0, 0, 0);
    power_ = sheetLineField(QStringLiteral("power-stage-value"), QString::number(current), QStringLiteral("1-100"), 3,
                            powerBox);
    power_->setInputMethodHints(Qt::ImhDigitsOnly);
    powerRow->addWidget(power_, 1);
    powerRow->addWidget(new QLabel(QStringLiteral("/100"), powerBox));
    addSheetField(column, QStringLiteral("战力值"), powerBox);
    // Starts without ids, as the node's characters are only known once the read at the end of this
    // constructor is through.
    characters_ = new LinkedCharactersSelection(inputs_.repository, inputs_.workId, {},
                                                QStringLiteral("power-stage-inspector"), this);
    // Connected before the first read begins, so that read's opening signal already disables the
    // button.
    connect(characters_, &LinkedCharactersSelection::readingChanged, this,
            &PowerStageInspectorSheet::refreshSaveEnabled);
    column->addWidget(characters_->field());
    column->addStretch(1);
    submit_ = sheetSubmitButton(QStringLiteral("power-stage-save"), sheetText("powerStageInspectorSave"), this);
    connect(submit_, &QPushButton::clicked, this,
            [this] { spawnReported(save(), QStringLiteral("power-stage-inspector")); });
    column->addWidget(submit_);
    connect(name_, &QLineEdit::returnPressed, power_, [this] { power_->setFocus(Qt::TabFocusReason); });
    setFocusProxy(name_);
    // Comes last because read emits readingChanged as it starts, and refreshSaveEnabled then uses
    // submit_, which must have been created.
    spawnReported(characters_->read(inputs_.repository->powers().listCharacterProfilesForPowerStage(
                      inputs_.node.id, inputs_.workId)),
                  QStringLiteral("power-stage-inspector"));
}

// A running save holds its own copy of this shared pointer and so sees the change, even though the
// sheet's members are gone.
PowerStageInspectorSheet::~PowerStageInspectorSheet() { *alive_ = false; }

const std::vector<StoryCharacterProfile>& PowerStageInspectorSheet::selectedCharacters() const {
    return characters_->characters();
}

LinkedCharactersField* PowerStageInspectorSheet::charactersField() const { return characters_->field(); }

// Called at the start and end of reads and on every saving mark, since either state alone must
// keep the button off.
void PowerStageInspectorSheet::refreshSaveEnabled() { submit_->setEnabled(!saving_ && !characters_->isReading()); }

void PowerStageInspectorSheet::pickCharacters() { characters_->pick(); }

void PowerStageInspectorSheet::applyPickedCharacters(QStringList ids) {
    spawnReported(characters_->readIds(std::move(ids)), QStringLiteral("power-stage-inspector"));
}

void PowerStageInspectorSheet::removeCharacter(const QString& characterBlockId) {
    characters_->remove(characterBlockId);
}

QCoro::Task<void> PowerStageInspectorSheet::save() {
    const QString name = name_->text().trimmed();
    // Checked ahead of the busy test, so an empty name is reported even while the characters are
    // still being read.
    if (name.isEmpty()) {
        if (inputs_.showMessage) inputs_.showMessage(sheetText("powerStageInspectorNameRequired"));
        co_return;
    }
    // Needed besides the disabled button because save is public and can be called directly; such a
    // call returns without writing or a message.
    if (saving_ || characters_->isReading()) co_return;
    const qint64 power = powerStageValueFromText(power_->text());
    // Starting from a copy of the decoded payload carries over the keys this sheet does not edit.
    json::Json payload = payload_;
    payload["powerValue"] = power;
    QStringList characterIds;
    json::Json names = json::Json::array();
    for (const StoryCharacterProfile& profile : characters_->characters()) {
        characterIds << profile.characterBlockId;
        names.push_back(json::toUtf8(profile.name));
    }
    // Characters that could not be read keep their stages and the stored lists.
    const bool assign = characters_->isKnown();
    if (assign) {
        payload["characterCount"] = qint64(characters_->characters().size());
        payload["characterNames"] = std::move(names);
    }
    const std::shared_ptr<StoryRepository> repository = inputs_.repository;
    const database::StoryGraphNode node = inputs_.node;
    const QString workId = inputs_.workId;
    // Unlike the write, this touches the sheet itself; runGraphSheetSave unmarks through it only
    // while alive_ still holds true.
    const auto mark = [this](bool saving) {
        saving_ = saving;
        refreshSaveEnabled();
    };
    // Everything the write reads is this coroutine's, which waits for it.
    const auto write = [&]() -> QCoro::Task<void> {
        // All the updates get the same tx, so they belong to one transaction. A node without a
        // block skips the block update, and node and block receive the same payload and name.
        auto writes = [&](database::Transaction& tx) -> QCoro::Task<void> {
            co_await repository->graphs().updateGraphNode(node.id, name, payload, std::nullopt, &tx);
            if (node.blockId) {
                co_await repository->blocks().updateBlock(*node.blockId, payload, name, std::nullopt, std::nullopt,
                                                          &tx);
            }
            if (assign) {
                co_await repository->powers().assignCharactersToPowerStage(name, node.id, characterIds, workId, &tx);
            }
        };
        QCoro::Task<void> committed = repository->database().transaction(writes);
        co_await committed;
    };
    // onSaved and close_ are copied into the struct, so they outlast the sheet's own members if it
    // is destroyed during the run. The lambda behind write refers to locals of this frame, which
    // is why the run is awaited here and not detached.
    QCoro::Task<void> saving = runGraphSheetSave({alive_, mark, inputs_.onSaved, close_}, write);
    co_await saving;
}

}  // namespace quillory::story

#include "moc_power_stage_inspector_sheet.cpp"
