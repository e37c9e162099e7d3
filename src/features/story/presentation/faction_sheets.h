#pragma once
// The sheets that build a faction structure: one creates a region or a
// faction on a faction graph, the other edits a faction (name, blurb,
// alignment, influence, linked characters and, where regions are offered,
// its region). They write through the story repository, report through
// callbacks and close their host after a successful save.

#include "data/database/tables.h"
#include "core/json.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/domain/faction_alignment.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace quillory::story {

class LinkedCharactersField;
class LinkedCharactersSelection;
class StoryRepository;

enum class FactionCreateType { region, faction };

struct FactionRegionOption {
    QString id;
    QString title;
    friend bool operator==(const FactionRegionOption&, const FactionRegionOption&) = default;
};

// Rounded half away from zero, within 1..100.
qint64 factionInfluenceValue(double influence);

struct FactionCreateInputs {
    std::shared_ptr<StoryRepository> repository;
    QString graphId;
    QString workId;
    FactionCreateType type = FactionCreateType::region;
    // The region that receives a new faction.
    std::optional<QString> regionId;
    std::function<void()> onCompleted;
};

class FactionCreateSheet final : public QWidget {
    Q_OBJECT

public:
    FactionCreateSheet(FactionCreateInputs inputs, std::function<void()> close, QWidget* parent = nullptr);
    ~FactionCreateSheet() override;

    void setInfluence(double influence);
    double influence() const { return influence_; }
    bool isSaving() const { return saving_; }
    // A blank name does nothing; a failure reaches the uncaught-failure report.
    QCoro::Task<void> save();

private:
    QCoro::Task<void> write(QString name, QString description, qint64 influence);

    FactionCreateInputs inputs_;
    std::function<void()> close_;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QLabel* influenceLabel_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* submit_ = nullptr;
    double influence_ = 50.0;
    bool saving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct FactionInspectorInputs {
    std::shared_ptr<StoryRepository> repository;
    database::StoryGraphNode node;
    QString workId;
    std::function<void()> onSaved;
    std::vector<FactionRegionOption> regionOptions;
    std::optional<QString> initialRegionId;
    std::function<QCoro::Task<void>(std::optional<QString> regionId)> onRegionChanged;
    std::function<void(const QString& text)> showMessage;
};

class FactionInspectorSheet final : public QWidget {
    Q_OBJECT

public:
    FactionInspectorSheet(FactionInspectorInputs inputs, std::function<void()> close, QWidget* parent = nullptr);
    ~FactionInspectorSheet() override;

    const QStringList& characterIds() const;
    const std::vector<StoryCharacterProfile>& selectedCharacters() const;
    LinkedCharactersField* charactersField() const;
    QPushButton* saveButton() const { return submit_; }
    double influence() const { return influence_; }
    FactionAlignment alignment() const;
    void setInfluence(double influence);
    void setRegionId(const QString& regionId);

    void pickCharacters();
    // The confirmed picker ids, resolved to the formal characters among them.
    void applyPickedCharacters(QStringList ids);
    void removeCharacter(const QString& characterBlockId);
    // Save stays disabled until the linked characters have loaded.
    QCoro::Task<void> save();

private:
    void refreshSaveEnabled();
    json::Json savedPayload(const QString& blurb) const;

    FactionInspectorInputs inputs_;
    std::function<void()> close_;
    json::Json payload_;
    double influence_ = 50.0;
    QString regionId_;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* blurb_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QComboBox* region_ = nullptr;
    LinkedCharactersSelection* characters_ = nullptr;
    QLabel* influenceLabel_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* submit_ = nullptr;
    bool saving_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story
