#pragma once
// The academy page's works and featured tabs. Their works are the store's,
// a feature above this one, so the tabs are built there and handed in by
// the composition root; the page places their two bodies and reads their
// two pages together with its other parts.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class QAbstractScrollArea;
class QWidget;

namespace quillory::community {

class CommunityWorkTabs {
public:
    virtual ~CommunityWorkTabs() = default;
    // The two bodies; the page takes them into its tab stack.
    virtual QWidget* worksTab() const = 0;
    virtual QWidget* featuredTab() const = 0;
    // Reads the academy's first page of works and of featured works. The
    // answer shows them, for a reviewer (who sees delisted works and their
    // operations) or not; the page calls it only for its latest load.
    // Throws what the store throws.
    virtual QCoro::Task<std::function<void(bool reviewer)>> fetch(QString communityId) = 0;
};

struct CommunityWorkTabsContext {
    // The page, over which sheets and dialogs open.
    QWidget* page = nullptr;
    // Loads the whole page again (the tabs' pull-to-refresh).
    std::function<QCoro::Task<void>()> reload;
    // What scrolls the tabs, where a pull at the top reloads; none: no pull.
    QAbstractScrollArea* scroll = nullptr;
};

using CommunityWorkTabsFactory = std::function<std::unique_ptr<CommunityWorkTabs>(CommunityWorkTabsContext)>;

}  // namespace quillory::community
