#pragma once
// The search tab of the reader's drawer: a field that searches the whole
// book on every change, the hits grouped by chapter, and with an empty field
// the total reading time and the shared history of queries. On start it
// loads the reading time and the history side by side, and runs the work's
// last query again. Only the newest query's run may change the list.

#include "features/reader/application/reader_book_search.h"
#include "features/reader/presentation/reader_drawer_models.h"
#include "shared/panels/shared_drawer_colors.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::reader {

class ReaderDrawerDelegate;

struct ReaderDrawerSearchTabParams {
    std::shared_ptr<const ReaderBookSnapshot> book;
    panels::SharedDrawerColors colors;
    // None: history and last query are kept for this run only.
    std::shared_ptr<platform::PreferenceStore> preferences;
    // None: unopened chapters are searched in their titles.
    ReaderChapterTextLoader loadChapterText;
    // None: the total shows 0.
    std::function<qint64()> totalReadingSeconds;
    std::function<void(ReaderSearchResult)> openResult;
};

// Below an hour the minutes, else hours and minutes.
QString formatReaderDuration(qint64 seconds);

class ReaderDrawerSearchTab final : public QWidget {
    Q_OBJECT

public:
    explicit ReaderDrawerSearchTab(ReaderDrawerSearchTabParams params, QWidget* parent = nullptr);
    ~ReaderDrawerSearchTab() override;

    void setBook(std::shared_ptr<const ReaderBookSnapshot> book);
    void setColors(const panels::SharedDrawerColors& colors);
    // What typing into the field runs.
    void search(const QString& text);

    QLineEdit* field() const { return field_; }
    const QString& query() const { return query_; }
    const ReaderSearchResultsModel& resultsModel() const { return results_; }
    QListView* resultsView() const { return resultsView_; }
    qint64 totalSeconds() const { return totalSeconds_; }
    bool isRunning() const { return running_; }
    // Opens the hit shown at this row of the list; a heading does nothing.
    void openRow(int row);

Q_SIGNALS:
    // After each run: applied is false when a newer query stopped it.
    void runFinished(bool applied);
    // The history and the last query are in.
    void started();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadStats();
    void loadSearchHistory();
    void showArea();
    void rebuildHistory();
    static QCoro::Task<void> run(QPointer<ReaderDrawerSearchTab> tab, QString query, int generation);

    ReaderDrawerSearchTabParams params_;
    QLineEdit* field_;
    QStackedWidget* areas_;
    QWidget* idle_;
    QLabel* total_;
    QLabel* historyCaption_;
    QVBoxLayout* historyRows_;
    QLabel* notFound_;
    QListView* resultsView_;
    ReaderDrawerDelegate* delegate_;
    ReaderSearchResultsModel results_;
    QString query_;
    qint64 totalSeconds_ = 0;
    int generation_ = 0;
    bool running_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace quillory::reader
