#pragma once
// The sheet that edits the three texts of one relationship lane: its type,
// its current state (both required) and its summary. A save writes them
// through updateBondCharacter with no source chapter, so a chapter stored
// on the lane goes, and closes its host with true; a failed save keeps the
// form open and says why.

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::story {

class StoryRepository;

struct BondRelationshipInspectorInputs {
    std::shared_ptr<StoryRepository> repository;
    // The lane's "bond_character" node.
    QString nodeId;
    QString relationshipType;
    QString currentState;
    QString relationshipSummary;
    std::function<void(const QString& text)> showMessage;
};

class BondRelationshipInspectorSheet final : public QWidget {
    Q_OBJECT

public:
    // close: closes the host, true after a save and false for Cancel.
    BondRelationshipInspectorSheet(BondRelationshipInspectorInputs inputs, std::function<void(bool saved)> close,
                                   QWidget* parent = nullptr);
    ~BondRelationshipInspectorSheet() override;

    QSize sizeHint() const override;

    // Marks an empty type or state and writes nothing; a second call while
    // one runs does nothing.
    QCoro::Task<void> save();

    bool isSaving() const { return saving_; }
    bool showsTypeError() const;
    bool showsStateError() const;
    QLineEdit* typeField() const { return type_; }
    QLineEdit* stateField() const { return state_; }
    QPlainTextEdit* summaryField() const { return summary_; }
    QPushButton* saveButton() const { return submit_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void setErrors(bool type, bool state);
    void setSaving(bool saving);

    BondRelationshipInspectorInputs inputs_;
    std::function<void(bool)> close_;
    bool saving_ = false;
    QWidget* form_ = nullptr;
    QLineEdit* type_ = nullptr;
    QLabel* typeError_ = nullptr;
    QLineEdit* state_ = nullptr;
    QLabel* stateError_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* submit_ = nullptr;
    controls::AppBusyIndicator* busy_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the inspector in a sheet of the content height: true after a save,
// false for Cancel, none when dismissed.
QCoro::Task<std::optional<bool>> showBondRelationshipInspectorSheet(
    QWidget* context, QString currentState, QString relationshipSummary, QString relationshipType, QString nodeId,
    std::shared_ptr<StoryRepository> repository, std::function<void(const QString& text)> showMessage);

}  // namespace quillory::story
