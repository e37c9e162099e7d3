#pragma once
// The form that edits one event of a relationship: title, description,
// relationship change, source chapter, the rhythm act or beat it belongs to
// and its location. It writes only on save, through updateBondEvent, and
// then closes its host (a sheet, or the event edit page) with true.

#include "core/json.h"
#include "data/database/tables.h"

#include <QCoroTask>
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

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::story {

class StoryRepository;

struct BondEventInspectorInputs {
    std::shared_ptr<StoryRepository> repository;
    database::StoryGraphNode node;
    std::function<void()> onSaved;
    bool showSaveButton = true;
    // Closes the host; true after a save.
    std::function<void(bool saved)> close;
    std::function<void(const QString& text)> showMessage;
};

class BondEventInspectorSheet final : public QWidget {
    Q_OBJECT

public:
    explicit BondEventInspectorSheet(BondEventInspectorInputs inputs, QWidget* parent = nullptr);
    ~BondEventInspectorSheet() override;

    // The whole form, so a sheet opens tall enough not to scroll when it can.
    QSize sizeHint() const override;

    // Checks the title, then writes once; a second call while one runs does nothing.
    QCoro::Task<void> save();
    // Links the act or beat chosen from the work's rhythm outline.
    QCoro::Task<void> pickRhythmNode();

    bool isSaving() const { return saving_; }
    bool showsTitleError() const;
    const std::optional<QString>& sourceChapterId() const { return sourceChapterId_; }
    QString rhythmPointText() const;
    const json::Json& payload() const { return payload_; }
    // What a save hands to updateBondEvent: the payload with the form's keys set.
    json::Json savedPayload() const;
    QComboBox* chapterBox() const { return chapters_; }
    bool chaptersLoaded() const { return chaptersLoaded_; }

    // The graph holding the event's rhythm link: the event's, else the bond
    // graph's, else the work's oldest rhythm tree.
    static QCoro::Task<std::optional<QString>> resolveRhythmGraphId(std::shared_ptr<StoryRepository> repository,
                                                                    json::Json eventPayload, QString bondGraphId);

private:
    QCoro::Task<void> loadChapters();
    void showChapters(const std::vector<database::StoryChapter>& chapters);
    void chooseChapter(int index);
    void setTitleError(bool shown);
    void setSaving(bool saving);
    void refreshRhythmPoint();

    BondEventInspectorInputs inputs_;
    json::Json payload_;
    std::optional<QString> sourceChapterId_;
    std::optional<QString> rhythmNodeId_;
    std::optional<QString> rhythmPoint_;
    std::optional<QString> rhythmChapterLabel_;
    bool saving_ = false;
    bool chaptersLoaded_ = false;
    QWidget* form_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* titleError_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* relationChange_ = nullptr;
    QComboBox* chapters_ = nullptr;
    QPushButton* rhythm_ = nullptr;
    QLabel* rhythmText_ = nullptr;
    QLineEdit* location_ = nullptr;
    QPushButton* submit_ = nullptr;
    controls::AppBusyIndicator* busy_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story
