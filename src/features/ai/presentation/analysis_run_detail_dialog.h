#pragma once
// The details of one analysis run: its figures as the list read them, and
// what it wrote (counted per kind) or left unwritten (counted per reason,
// each with a first example).
//
//     co_await AnalysisRunDetailDialog::show(page, run, runRepository);

#include "data/database/tables.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace quillory::ai {

class WholeBookAnalysisRepository;

namespace history {
// "unknown" for an empty code; "failed: x" becomes "summary_failed:x".
QString normalizeReasonCode(const QString& code);
QString reasonLabel(const QString& code);
QString kindLabel(const QString& kind);

struct RunItemTally {
    struct Reason {
        QString code;
        int count = 0;
        QString example;  // the first non-empty title among its items
    };
    // Per kind, in order of first appearance.
    std::vector<std::pair<QString, int>> written;
    std::vector<Reason> unwritten;
    int unwrittenCount = 0;
};
RunItemTally tallyRunItems(const std::vector<database::AiAnalysisRunItem>& items);
}  // namespace history

class AnalysisRunDetailDialog final : public QWidget {
    Q_OBJECT

public:
    using ItemLoader = std::function<QCoro::Task<std::vector<database::AiAnalysisRunItem>>()>;

    static QCoro::Task<void> show(QWidget* context, database::AiAnalysisRun run,
                                  std::shared_ptr<WholeBookAnalysisRepository> runs);

    // The items load as the dialog is built; a failed load shows its failure and a retry.
    AnalysisRunDetailDialog(const database::AiAnalysisRun& run, ItemLoader loadItems, std::function<void()> close,
                            QWidget* parent = nullptr);

    bool itemsLoaded() const { return itemsLoaded_; }
    // Resolves once the items or the failure to read them are shown.
    QCoro::Task<void> loaded();

Q_SIGNALS:
    void itemsShown();

private:
    QCoro::Task<void> loadItems();
    void showItems(const history::RunItemTally& tally);
    void showFailure(const QString& failure);
    void clearItems();

    ItemLoader loader_;
    QVBoxLayout* items_ = nullptr;
    QWidget* spinner_ = nullptr;
    bool itemsLoaded_ = false;
    bool settled_ = false;
};

}  // namespace quillory::ai
