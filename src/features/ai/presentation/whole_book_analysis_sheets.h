#pragma once
// The four sheets of the whole-book analysis flow: the offer to continue an
// unfinished run, the preflight preview, the live progress and the result.
// Each draws its own title, opens 640 wide with a top inset of 12 and a
// fixed height, and is given its texts by WholeBookStrings.

#include "features/ai/application/whole_book_analysis_runner.h"
#include "features/ai/domain/whole_book_analysis_options.h"
#include "features/ai/domain/whole_book_analysis_preflight.h"
#include "features/ai/domain/whole_book_analysis_progress.h"
#include "features/ai/presentation/whole_book_analysis_strings.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillory::app {
class AppPanel;
}
namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::ai {

enum class WholeBookSheet { unfinishedRun, preflight, progress, result };

// Opens one of the four sheets over context with its content; the value the
// content closes it with, or nothing.
QCoro::Task<std::optional<QVariant>> showWholeBookSheet(QWidget* context, WholeBookSheet sheet,
                                                        WholeBookStrings strings,
                                                        std::function<QWidget*(app::AppPanel&)> content);

// The progress the open progress sheet shows. Reports are taken only while
// it is live, so one arriving after the run's end is dropped.
class WholeBookProgressHolder final : public QObject {
    Q_OBJECT

public:
    explicit WholeBookProgressHolder(std::optional<WholeBookAnalysisProgress> first = std::nullopt,
                                     QObject* parent = nullptr);

    const std::optional<WholeBookAnalysisProgress>& value() const { return value_; }
    bool isLive() const { return live_; }
    void setLive(bool live) { live_ = live; }
    // Dropped unless live.
    void report(const WholeBookAnalysisProgress& progress);

Q_SIGNALS:
    void changed();

private:
    std::optional<WholeBookAnalysisProgress> value_;
    bool live_ = false;
};

// "发现未完成的分析": answers "resume" or "fresh".
class WholeBookUnfinishedRunView final : public QWidget {
public:
    WholeBookUnfinishedRunView(WholeBookStrings strings, app::AppPanel& panel, QWidget* parent = nullptr);
};

// One label above its value.
class WholeBookPreflightRow final : public QWidget {
public:
    WholeBookPreflightRow(const QString& label, const QString& value, const QString& name, QWidget* parent = nullptr);
};

// What the run will do; answers true for Start and false for Cancel.
class WholeBookAnalysisPreflightSheet final : public QWidget {
public:
    WholeBookAnalysisPreflightSheet(WholeBookAnalysisPreflight preflight, bool chinese,
                                    WholeBookAnalysisOptions options, app::AppPanel& panel, QWidget* parent = nullptr);

    QPushButton* startButton() const { return start_; }

private:
    QPushButton* start_ = nullptr;
};

// The live progress with Pause and Cancel, which only ask the runner to stop.
class WholeBookProgressView final : public QWidget {
public:
    WholeBookProgressView(WholeBookProgressHolder& holder, WholeBookStrings strings, std::function<void()> pause,
                          std::function<void()> cancel, QWidget* parent = nullptr);

    // Shows the holder's value.
    void render();

    QProgressBar* bar() const { return bar_; }
    QLabel* countLine() const { return count_; }
    cards::ElidedLabel* titleLine() const { return title_; }
    QLabel* countsLine() const { return counts_; }
    QLabel* timeLine() const { return time_; }
    QLabel* messageLine() const { return message_; }

private:
    WholeBookProgressHolder& holder_;
    WholeBookStrings strings_;
    QLabel* empty_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* count_ = nullptr;
    cards::ElidedLabel* title_ = nullptr;
    QLabel* counts_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* message_ = nullptr;
};

// The run's metrics and failures; Close, Roll back, with failed chapters
// Retry, which answers "retry", and for a paused run Continue, which
// answers "resume".
class WholeBookResultView final : public QWidget {
public:
    static constexpr int kFailureCards = 8;
    using Rollback = std::function<QCoro::Task<void>()>;

    WholeBookResultView(const WholeBookAnalysisRunResult& result, WholeBookStrings strings, Rollback rollback,
                        app::AppPanel& panel, QWidget* parent = nullptr);

    static QString titleFor(WholeBookAnalysisRunStatus status, const WholeBookStrings& strings);

private:
    QCoro::Task<void> rollBack();
    void addFailures(QVBoxLayout* column, QWidget* body, const std::vector<WholeBookAnalysisFailure>& failures);

    WholeBookStrings strings_;
    Rollback rollback_;
    app::AppPanel& panel_;
    QLabel* error_ = nullptr;
    QPushButton* rollbackButton_ = nullptr;
};

}  // namespace quillory::ai
