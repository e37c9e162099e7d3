#pragma once
// The relationship fields of one bond lane as a full page: type and current
// state (both required) and the summary. A save through updateBondCharacter
// drops the stored state source chapter and closes the page with true.

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::story {
class StoryRepository;
}

namespace quillory::story_bible {

struct LibraryBondRelationshipEditPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    QString graphId;
    QString laneId;
    std::function<void(bool saved)> close;
    std::function<void(const QString&)> showError;
    std::function<void()> onBack;
};

class LibraryBondRelationshipEditPage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryBondRelationshipEditPage(LibraryBondRelationshipEditPageInputs inputs, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool typeMissing() const;
    bool stateMissing() const;
    // The failure text when the graph could not be read.
    QString failure() const;
    void save();

Q_SIGNALS:
    void loaded();
    void saveFinished(bool stored);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSave(QString type, QString state, QString summary);
    void setSaving(bool saving);

    LibraryBondRelationshipEditPageInputs inputs_;
    bool loading_ = true;
    bool saving_ = false;
    QStackedWidget* body_ = nullptr;
    QWidget* form_ = nullptr;
    QLabel* failure_ = nullptr;
    QLineEdit* type_ = nullptr;
    QLabel* typeError_ = nullptr;
    QLineEdit* state_ = nullptr;
    QLabel* stateError_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* save_ = nullptr;
    controls::AppBusyIndicator* busy_ = nullptr;
};

}  // namespace quillory::story_bible
