#pragma once
// The form that creates a work of one genre or changes an existing work's
// settings: title, type tag, estimated length, words per chapter, intro and
// automatic chapter numbering. After an edit it renders the work's cover
// again with the new title. It also turns a picked EPUB or TXT book into a
// new work (library_new_work_import.h) under its progress overlay. Shown on
// its routes and in the desktop shell's new-work and edit-work dialogs.

#include "features/story/domain/chapter_number_style.h"
#include "features/story/domain/nouvra_genre.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quillory::app {
class AppFilePicker;
class AppNavigator;
}  // namespace quillory::app
namespace quillory::community {
class CommunityCategoryCatalog;
class CommunityCategoryRepository;
}  // namespace quillory::community
namespace quillory::controls {
class AppBusyIndicator;
class Switch;
}
namespace quillory::story {
class StoryWorkspaceRepository;
struct WorkDraftMetadata;
}  // namespace quillory::story

namespace quillory::library {

class LibraryImportProgressOverlay;
class LibraryWorkCoverGenerator;
class LibraryNewWorkSettingTile;

struct LibraryNewWorkPageInputs {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    // Of the work to create, or of the edited work.
    NouvraGenre genre = NouvraGenre::LongNovel;
    // Feeds the category catalogue; none leaves the catalogue as it is.
    std::shared_ptr<community::CommunityCategoryRepository> categoryRepository;
    // Where the type options come from; none is the process's catalogue.
    community::CommunityCategoryCatalog* categoryCatalog = nullptr;
    // The work to edit; none creates a work.
    std::optional<QString> workId;
    // Called with the new work's id instead of navigating.
    std::function<void(const QString& workId)> onCompleted;
    // Hosted in the desktop shell's dialog: no back arrow, a close button.
    bool desktopDialog = false;
    // Renders the edited work's cover; none gives one over repository
    // without the cover catalogue.
    std::shared_ptr<LibraryWorkCoverGenerator> coverGenerator;
    // Back and the close of the page's route; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    // Puts a route in place of this page: name, path parameters, query.
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const QList<std::pair<QString, QString>>& query)>
        replaceRoute;
    // A snack bar.
    std::function<void(const QString& message)> showMessage;
    // Picks the book to import; none offers no import.
    std::shared_ptr<app::AppFilePicker> filePicker;
};

class LibraryNewWorkPage : public QWidget {
    Q_OBJECT

public:
    // The estimated-length buckets and the planned words per chapter offered.
    static const QStringList& estimatedWordBuckets();
    static const std::vector<int>& wordsPerChapterChoices();

    explicit LibraryNewWorkPage(LibraryNewWorkPageInputs inputs, QWidget* parent = nullptr);
    ~LibraryNewWorkPage() override;

    NouvraGenre genre() const { return inputs_.genre; }
    bool isEditing() const { return inputs_.workId.has_value(); }
    bool isBusy() const { return busy_; }
    bool typeOptionsLoading() const { return typeOptionsLoading_; }
    const std::optional<QString>& typeTag() const { return typeTag_; }

    // The confirm button is enabled.
    bool canCreate() const;
    // Creates or saves when canCreate; otherwise nothing.
    void submitFromKeyboard();
    // Imports a picked EPUB or TXT book into a new work; nothing while busy.
    void importFromFile();

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // After a create or an import, with the new work's id.
    void completed(const QString& workId);
    // After a saved edit (true) or the dialog's close button (false).
    void closeRequested(bool saved);

private:
    struct SettingOption {
        QString value;
        QString label;
    };

    QWidget* buildTitleBar();
    QWidget* buildBody();
    QWidget* buildKeyboardSubmitToolbar();
    LibraryNewWorkSettingTile* settingSelectTile(const QString& key, const QString& label);

    QCoro::Task<void> loadTypeOptions();
    QCoro::Task<void> loadForEdit();
    QCoro::Task<void> create();
    QCoro::Task<void> update();
    QCoro::Task<std::optional<QString>> showSettingPicker(QString label, std::vector<SettingOption> options,
                                                          QString current);
    QCoro::Task<void> pickSetting(QString key, QString label);

    // The settings every write of the form stores.
    story::WorkDraftMetadata formMetadata(const QString& title, const QString& intro) const;
    std::vector<SettingOption> optionsOf(const QString& key) const;
    QString currentValueOf(const QString& key) const;
    void applySetting(const QString& key, const QString& value);
    QString typeTagLabel(const QString& tag) const;
    bool needsChapters() const;
    bool needsWords() const;
    bool hasTypeOptions() const { return !typeOptions_.empty(); }

    // Busy from the start of a create, update or import until it ends: the
    // confirm button turns its spinner, it and the import are disabled.
    void setBusy(bool busy);
    // No label hides the import overlay.
    void setImportProgress(std::optional<QString> label, std::optional<int> current = std::nullopt,
                           std::optional<int> total = std::nullopt);
    void finishImport(const QString& workId);
    // Brings the shown values, visibility and the confirm button up to date.
    void refresh();
    void goBack();
    void closeRoute(bool saved);
    void showMessage(const QString& message);

    LibraryNewWorkPageInputs inputs_;
    community::CommunityCategoryCatalog* catalog_;

    std::optional<QString> typeTag_;
    std::optional<QString> estimatedWords_;
    int wordsPerChapter_ = 2000;
    bool autoChapterNumbering_ = false;
    ChapterNumberStyle chapterNumberStyle_ = ChapterNumberStyle::ChapterArabic;
    std::vector<SettingOption> typeOptions_;
    bool typeOptionsLoading_ = true;
    bool busy_ = false;
    bool openedOnce_ = false;

    QLineEdit* titleInput_ = nullptr;
    QPlainTextEdit* introInput_ = nullptr;
    QWidget* typeLoadingRow_ = nullptr;
    LibraryNewWorkSettingTile* typeTile_ = nullptr;
    LibraryNewWorkSettingTile* wordsTile_ = nullptr;
    LibraryNewWorkSettingTile* wordsPerChapterTile_ = nullptr;
    QLabel* wordsPerChapterHint_ = nullptr;
    QWidget* advancedGroup_ = nullptr;
    QToolButton* advancedHeader_ = nullptr;
    QWidget* advancedBody_ = nullptr;
    controls::Switch* numberingSwitch_ = nullptr;
    LibraryNewWorkSettingTile* numberingStyleTile_ = nullptr;
    // The title bar's trailing actions and the bottom toolbar's row: the
    // leading side (before the stretch) takes further actions.
    QHBoxLayout* titleBarActions_ = nullptr;
    QHBoxLayout* toolbarRow_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    controls::AppBusyIndicator* confirmSpinner_ = nullptr;
    // The dialog form's import button, or the route form's menu entry.
    QPushButton* importButton_ = nullptr;
    QAction* importAction_ = nullptr;
    LibraryImportProgressOverlay* importOverlay_ = nullptr;
};

}  // namespace quillory::library
