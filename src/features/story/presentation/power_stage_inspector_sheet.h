#pragma once
// The sheet that edits one power stage: its name, its power value and the
// characters at it. Saving writes the node, its block and the characters'
// stages in one transaction, then reports and closes its host.

#include "core/json.h"
#include "data/database/tables.h"
#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;

namespace quillory::story {

class LinkedCharactersField;
class LinkedCharactersSelection;
class StoryRepository;

// An optional sign and digits, else 0; then within 1..100.
qint64 powerStageValueFromText(const QString& text);

struct PowerStageInspectorInputs {
    std::shared_ptr<StoryRepository> repository;
    database::StoryGraphNode node;
    QString workId;
    std::function<void()> onSaved;
    std::function<void(const QString& text)> showMessage;
};

class PowerStageInspectorSheet final : public QWidget {
    Q_OBJECT

public:
    PowerStageInspectorSheet(PowerStageInspectorInputs inputs, std::function<void()> close,
                             QWidget* parent = nullptr);
    ~PowerStageInspectorSheet() override;

    const std::vector<StoryCharacterProfile>& selectedCharacters() const;
    LinkedCharactersField* charactersField() const;
    QLineEdit* powerField() const { return power_; }
    QPushButton* saveButton() const { return submit_; }

    void pickCharacters();
    void applyPickedCharacters(QStringList ids);
    void removeCharacter(const QString& characterBlockId);
    // Save stays disabled until the stage's characters have loaded.
    QCoro::Task<void> save();

private:
    void refreshSaveEnabled();

    PowerStageInspectorInputs inputs_;
    std::function<void()> close_;
    json::Json payload_;
    QLineEdit* name_ = nullptr;
    QLineEdit* power_ = nullptr;
    LinkedCharactersSelection* characters_ = nullptr;
    QPushButton* submit_ = nullptr;
    bool saving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story
