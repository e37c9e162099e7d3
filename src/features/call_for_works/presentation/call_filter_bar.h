#pragma once
// The collapsible filter panel of a call list, filled from the server's
// dictionary. Chips change only the pending filter; Apply hands it to the
// list, Reset clears it (keeping the source) and applies at once. With an
// empty dictionary the bar takes no space.

#include "features/call_for_works/domain/call_dictionary.h"
#include "features/call_for_works/domain/call_filter.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace quillory::calls {

class CallFilterBar final : public QWidget {
    Q_OBJECT

public:
    explicit CallFilterBar(std::function<void(const CallFilter&)> apply, QWidget* parent = nullptr);

    // The dictionary and the applied filter; the pending filter becomes it.
    void setContent(const CallDictionary& dictionary, const CallFilter& applied);
    const CallFilter& pending() const { return pending_; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

private:
    void rebuild();

    std::function<void(const CallFilter&)> apply_;
    CallDictionary dictionary_;
    CallFilter pending_;
    QToolButton* header_;
    QWidget* body_;
};

}  // namespace quillory::calls
