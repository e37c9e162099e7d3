#pragma once
// The reports the server holds open for one academy (or for every academy
// the user may moderate, for an empty id), approved or ignored one by one.
// A decision under way disables its card's buttons; a decision that went
// through reloads the whole queue, a failed one leaves it as it was.

#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;

namespace quillory::community {

class ModerationQueueModel;
class ModerationQueueView;
class ModerationRepository;

struct ModerationQueueServices {
    CommunityPageServices page;
    std::shared_ptr<ModerationRepository> repository;
};

class ModerationQueuePage final : public QWidget {
    Q_OBJECT

public:
    ModerationQueuePage(ModerationQueueServices services, QString communityId, QWidget* parent = nullptr);
    ~ModerationQueuePage() override;

    bool isLoading() const { return loading_; }
    // "loading", "error", "empty" or "list".
    QString shownState() const;
    ModerationQueueModel* model() const { return model_; }
    ModerationQueueView* view() const { return view_; }

    void reload();
    // "approve" or "ignore" on one entry, as its button does; nothing while that entry's decision runs.
    void act(const QString& itemId, const QString& action);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runAction(QString itemId, QString action);
    void showState();

    ModerationQueueServices services_;
    QString communityId_;
    bool loading_ = true;
    int loads_ = 0;
    std::optional<QString> error_;

    ModerationQueueModel* model_;
    QStackedWidget* stack_;
    QWidget* busyView_;
    CommunityStatePanel* errorPanel_;
    QWidget* emptyView_;
    ModerationQueueView* view_;
};

}  // namespace quillory::community
