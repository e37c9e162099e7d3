#pragma once
// The one place users read and write comments, whatever the source: the
// threads of one target from one CommentRepository, with writing, replying,
// editing, liking, reporting and deleting as far as the source allows. Two
// forms: embedded in a page (a compact composer, the page's header as the
// list's first row so both scroll as one) or stand-alone in a sheet (its own
// title, 72 % of the window's height). The list is model/view: no widget
// per comment. Comment texts are drawn as plain text, never as markup.
//
// Deleting asks first; a like of one comment waits for its answer before
// another is sent. A result arriving after the panel is gone is dropped.

#include "features/comments/domain/comment_repository.h"
#include "features/comments/presentation/comment_copy.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::comments {

class CommentBanner;
class CommentDraftBook;
class CommentThreadModel;
class CommentTileDelegate;

struct CommentPanelOptions {
    std::shared_ptr<CommentRepository> repository;
    CommentTarget target;
    CommentPanelStrings strings;
    // Shown as the list's first row; the panel takes it over. None: the panel shows its own title.
    QWidget* header = nullptr;
    bool embedded = false;
    std::optional<QString> composerHintOverride;
    std::optional<QString> submitLabelOverride;
    // After every successful create or edit, before the list reloads.
    std::function<void()> onSubmitted;
    // After every successful load, with the number of top-level comments.
    std::function<void(int)> onTopLevelCountChanged;
};

// What the panel reaches outside itself; each may be empty.
struct CommentPanelServices {
    // The author's profile, for a non-empty trimmed author id.
    std::function<void(const QString& authorId)> openAuthor;
    // The sign-in page for the current location; none: the banner has no button.
    std::function<void()> openLogin;
    std::function<void(const QString& text)> snack;
    // The question before a delete; confirmAppAction when none.
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation question)> confirm;
    // Closes the panel's route with a result (a source that jumps to the text).
    std::function<void(CommentPanelResult)> close;
    // Where unsent text waits when the panel goes; none keeps no draft.
    std::shared_ptr<CommentDraftBook> drafts;
};

class CommentPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 500;
    static constexpr double kSheetHeightFraction = 0.72;

    CommentPanel(CommentPanelOptions options, CommentPanelServices services, QWidget* parent = nullptr);
    ~CommentPanel() override;

    const CommentThreadModel& model() const { return *model_; }
    QListView* list() const { return list_; }
    bool isLoading() const { return loading_; }
    bool isSubmitting() const { return submitting_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<QString>& composerError() const { return composerError_; }
    const std::optional<QString>& editingId() const { return editingId_; }
    const std::optional<QString>& replyParentId() const { return replyParentId_; }
    const std::optional<QString>& replyToUserId() const { return replyToUserId_; }
    // Whether the composer shows its compact one-row form.
    bool isCompactComposer() const;

    void reload();
    void submit();
    void startReply(const QString& entryId);
    void startEditing(const QString& entryId);
    void cancelComposing();
    void likeEntry(const QString& entryId);
    void reportEntry(const QString& entryId);
    void deleteEntry(const QString& entryId);
    void toggleThread(const QString& threadId);
    // The row's menu, opened beside its button; exposed for tests.
    QMenu* openMenu(int row);

Q_SIGNALS:
    // Every load, submit, like, report and delete that has settled.
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load();
    // pressed: the field's text at the press, the only text a success removes.
    QCoro::Task<void> runSubmit(QString text, QString pressed);
    QCoro::Task<void> runLike(QString entryId);
    QCoro::Task<void> runReport(QString entryId);
    QCoro::Task<void> runDelete(QString entryId);
    QString resolveError(const std::exception_ptr& error) const;
    const CommentEntry* entryOf(const QString& id) const;
    void clickAt(const QPoint& point);
    void refresh();
    void refreshComposer();
    void relayoutRows();
    void fitField();
    void detachHeader();
    void placeHeader();
    void setError(std::optional<QString> error);
    // The composer's text and mode into the draft book, and back when the panel opens.
    void keepDraft() const;
    void restoreDraft();

    CommentPanelOptions options_;
    CommentPanelServices services_;
    CommentThreadModel* model_;
    CommentTileDelegate* delegate_;
    QLabel* title_ = nullptr;
    CommentBanner* errorBanner_;
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* emptyPage_;
    QListView* list_;
    QWidget* composer_;
    CommentBanner* infoBanner_;
    QWidget* form_;
    QLabel* modeLine_;
    QPlainTextEdit* field_;
    QLabel* counter_;
    QLabel* fieldError_;
    QPushButton* cancel_;
    QPushButton* submit_;
    QWidget* submitBusy_;
    QVBoxLayout* formColumn_;
    QWidget* compactRow_;
    QWidget* fullRow_;
    QWidget* footRow_;

    bool loading_ = true;
    bool submitting_ = false;
    std::optional<QString> error_;
    std::optional<QString> composerError_;
    std::optional<QString> editingId_;
    std::optional<QString> replyParentId_;
    std::optional<QString> replyToUserId_;
    std::optional<QString> replyingToName_;
    std::pair<int, int> fieldLines_{2, 5};
    QSet<QString> likesRunning_;
    int loadGeneration_ = 0;
};

// A full-width message with an optional text button under it: info in the
// neutral surface colours, error in the error colours.
class CommentBanner final : public QWidget {
    Q_OBJECT

public:
    enum class Tone { info, error };
    CommentBanner(Tone tone, const QString& objectName, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // No label: no button.
    void setAction(const QString& label, std::function<void()> action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tone tone_;
    QLabel* label_;
    QPushButton* button_;
    std::function<void()> action_;
};

}  // namespace quillory::comments
