#pragma once
// A plain reader for a submission's manuscript, opened from a review card.
// The snapshot's units show at once when it carries any; otherwise the page
// downloads the submitted package once (no retry but opening it again). The
// units are written into one selectable, read-only view as the reader
// scrolls towards them, so a manuscript of thousands opens at once.

#include "features/submission/domain/submission_item.h"
#include "features/submission/domain/submission_reading_units.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QTextEdit;

namespace quillory::submission {

class SubmissionRepository;

class SubmissionReadingPreviewPage final : public QWidget {
    Q_OBJECT

public:
    enum class View { loading, message, reading };

    SubmissionReadingPreviewPage(SubmissionItem submission, std::shared_ptr<SubmissionRepository> repository,
                                 std::function<void()> back, QWidget* parent = nullptr);

    View view() const { return view_; }
    QString title() const;
    QString message() const;
    QTextEdit* reader() const { return reader_; }
    int unitCount() const { return int(units_.size()); }
    // Units written into the view so far.
    int writtenUnits() const { return written_; }

    // "第n章" in Chinese, else "Chapter n".
    static QString fallbackHeading(int number);

Q_SIGNALS:
    // The download finished, or nothing was to be downloaded.
    void settled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> download();
    void showSnapshot(const json::Json& snapshot);
    void showMessage(const QString& text);
    // Writes units until the unread text reaches two screens below the view.
    void writeAhead();
    void writeUnit(int index);

    SubmissionItem submission_;
    std::shared_ptr<SubmissionRepository> repository_;
    View view_ = View::loading;
    std::vector<SubmissionReadingUnit> units_;
    int written_ = 0;
    qsizetype writtenChars_ = 0;
    bool writing_ = false;
    QLabel* title_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* message_ = nullptr;
    QTextEdit* reader_ = nullptr;
};

}  // namespace quillory::submission
