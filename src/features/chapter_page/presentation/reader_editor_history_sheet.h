#pragma once
// The chapter editor's version history, as the contents of panels the
// caller opens with app::AppPanel::open: the list of a chapter's versions,
// which closes its panel with the chosen ReaderEditorSnapshotItem, and the
// preview of one version, which closes with true to restore it and false to
// go back. Labels and cards take the given colours; buttons follow the
// application's style sheet.
//
//     AppPanel::open(anchor, options, [colors, loader](app::AppPanel& panel) {
//         return new ReaderEditorHistorySheet(colors, loader, panel);
//     });

#include "features/chapter_page/application/chapter_snapshot_history.h"
#include "shared/controls/shared_panel_colors.h"

#include <QCoroTask>
#include <QLatin1String>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillory::app {
class AppPanel;
}

namespace quillory::chapter_page {

inline constexpr QLatin1String kReaderEditorHistorySheetName{"reader-editor-history-sheet"};
inline constexpr QLatin1String kReaderEditorHistoryListName{"reader-editor-history-list"};
inline constexpr QLatin1String kReaderEditorHistoryPreviewName{"reader-editor-history-preview"};
inline constexpr QLatin1String kReaderEditorHistoryCancelName{"reader-editor-history-cancel"};
inline constexpr QLatin1String kReaderEditorHistoryRestoreName{"reader-editor-history-restore"};

// The name of why a snapshot was taken; unknown reasons read as autosave.
QString snapshotReasonLabel(const QString& reason);
// The creation time in local time, "yyyy-MM-dd HH:mm".
QString snapshotTimeLabel(qint64 createdAtMs);

using ReaderEditorSnapshotHistoryLoader = std::function<QCoro::Task<ReaderEditorSnapshotHistoryBundle>()>;

// The list of versions. It starts the loader when built and shows a
// progress indicator until the bundle arrives; a loader that fails reads as
// a history of none, kept 0.
class ReaderEditorHistorySheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadingHeight = 260;

    ReaderEditorHistorySheet(controls::SharedPanelColors colors, ReaderEditorSnapshotHistoryLoader loader,
                             app::AppPanel& panel, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // The versions in list order (reader_editor_history_list.h); a click on a
    // row closes the panel with its item. Null while loading and when there
    // are no versions.
    QListView* list() const { return list_; }
    // Null while loading.
    QLabel* summaryLabel() const { return summary_; }
    // Shown when there are no versions or the load failed; null otherwise.
    QWidget* emptyCard() const { return empty_; }

private:
    static QCoro::Task<void> load(QPointer<ReaderEditorHistorySheet> sheet, ReaderEditorSnapshotHistoryLoader loader);
    void showHistory(const ReaderEditorSnapshotHistoryBundle& bundle);

    controls::SharedPanelColors colors_;
    app::AppPanel* panel_;
    QVBoxLayout* column_;
    QWidget* loadingBox_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* empty_ = nullptr;
    QListView* list_ = nullptr;
    bool loading_ = true;
};

// One version in full before it is restored: title, time, hint, the whole
// Markdown as read-only monospace text, and cancel (false) beside restore (true).
class ReaderEditorHistoryPreviewSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTextMinimumHeight = 280;

    ReaderEditorHistoryPreviewSheet(controls::SharedPanelColors colors, const ReaderEditorSnapshotItem& item,
                                    const QString& markdown, app::AppPanel& panel, QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return text_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    QPlainTextEdit* text_;
    QPushButton* cancel_;
    QPushButton* restore_;
};

}  // namespace quillory::chapter_page
