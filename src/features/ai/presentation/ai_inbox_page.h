#pragma once
// The AI inbox of one work: its pending suggestions, the adoptable ones
// first and those for reference only folded behind a toggle, adopted or
// dismissed one at a time or as a ticked batch, and a proposed faction given
// its region before it is adopted. Shown as a page of its own (with its app
// bar) or embedded in the AI workbench (its selection button alone on top).

#include "data/database/tables.h"
#include "features/ai/domain/ai_ordered_map.h"
#include "shared/controls/incremental_list.h"
#include "shell/controls/app_help_icon_button.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace quillory::ai {

class AiListRead;
class AiReviewFrame;
class AnalysisHistoryService;
struct InboxBatchResult;

struct AiInboxPageInputs {
    std::shared_ptr<AnalysisHistoryService> service;
    QString workId;
    bool embedded = false;
    // The snack bar of a batch's counts.
    std::function<void(const QString&)> showMessage;
    // The page of its own: the app bar's back step and its help button.
    std::function<void()> pop;
    QUrl webHost;
    controls::AppHelpIconButton::Services help;
};

class AiInboxPage final : public QWidget {
    Q_OBJECT

public:
    explicit AiInboxPage(AiInboxPageInputs inputs, QWidget* parent = nullptr);
    ~AiInboxPage() override;

    bool selectionMode() const { return selectionMode_; }
    const QStringList& selection() const { return selection_; }
    bool busy() const { return busy_; }
    // The errors shown on the tiles, by suggestion id.
    const AiOrderedMap<QString>& errors() const { return errors_; }
    // Resolves once the load in progress has ended.
    QCoro::Task<void> loaded();

    void setSelectionMode(bool on);
    void toggleSelection(const QString& suggestionId);
    void setShowReference(bool on);
    // Clears the selection and leaves selection mode unless kept; reloads.
    QCoro::Task<void> refresh(bool keepSelection = false);
    QCoro::Task<void> acceptSelected();
    QCoro::Task<void> rejectSelected();
    QCoro::Task<void> acceptOne(QString suggestionId);
    QCoro::Task<void> rejectOne(QString suggestionId);
    QCoro::Task<void> editFactionRegion(database::StorySuggestion suggestion);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Batch { accept, ignore };

    void reload();
    // Busy off and the result's error for the one id stored.
    void forgetError(const QString& suggestionId);
    void finishSingle(const QString& suggestionId, const InboxBatchResult& result);
    QCoro::Task<void> runBatch(Batch batch);
    void render();
    // The list's parts are made as scrolling nears them: a work may hold
    // thousands of pending suggestions.
    QWidget* buildSections(QWidget* parent, QVBoxLayout*& listLayout,
                           std::vector<controls::IncrementalList::Row>& parts);
    void updateChrome();
    void spawn(QCoro::Task<void> task, const char* what);

    AiInboxPageInputs inputs_;
    std::vector<database::StorySuggestion> suggestions_;
    AiListRead* read_ = nullptr;
    QStringList selection_;
    AiOrderedMap<QString> errors_;
    bool selectionMode_ = false;
    bool busy_ = false;
    bool showReference_ = false;

    std::unique_ptr<AiReviewFrame> frame_;
    QWidget* batchRow_ = nullptr;
    QPushButton* ignoreSelected_ = nullptr;
    QPushButton* acceptSelected_ = nullptr;
};

}  // namespace quillory::ai
