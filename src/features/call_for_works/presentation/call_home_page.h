#pragma once
// The front page of the board: the first five aggregated calls, then the
// first five platform calls, each section with its see-more button; a star
// favourites a call in place. Both lists load at once; either failing shows
// the retry panel in place of both.

#include "features/call_for_works/presentation/call_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedWidget;

namespace quillory::calls {

class CallListModel;

class CallHomePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageSize = 5;

    explicit CallHomePage(CallPageServices services, QWidget* parent = nullptr);

    void reload();
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    void loadSettled();

private:
    QCoro::Task<void> load();
    void showState();

    CallPageServices services_;
    CallListModel* aggregated_;
    CallListModel* community_;
    QStackedWidget* stack_;
    CallStatePanel* errorPanel_;
    QWidget* aggregatedEmpty_;
    QWidget* communityEmpty_;
    bool loading_ = true;
    std::optional<QString> error_;
};

}  // namespace quillory::calls
