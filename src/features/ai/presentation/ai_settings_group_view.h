#pragma once
// One group of the AI settings page: the service card, a single action's
// recipe tab, or a scrolling selector of actions above the selected one's
// tab, exchanged with a short cross-fade. Tabs are built when first shown and
// kept, so a selection and the edits behind it survive switching.

#include "features/ai/presentation/ai_recipe_tab.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace quillory::controls {
class AppChip;
}

namespace quillory::ai {

// What whole-book analysis does, costs and leaves to review; nothing to edit.
class AiWholeBookAnalysisInfoTab : public QScrollArea {
    Q_OBJECT

public:
    explicit AiWholeBookAnalysisInfoTab(QWidget* parent = nullptr);
};

class AiSettingsGroupView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCrossFadeMs = 180;

    // The recipe tab of an action, given the group summary (empty for one-action groups).
    using TabBuilder = std::function<QWidget*(const AiActionTabSpec& tab, const QString& groupSummary)>;

    struct Params {
        AiActionGroupSpec group;
        int initialActionIndex = 0;
        TabBuilder buildTab;
        // The service group's card.
        std::function<QWidget*()> buildServiceCard;
    };

    explicit AiSettingsGroupView(Params params, QWidget* parent = nullptr);

    // 0 without tabs, else the index held within the tabs.
    static int clampActionIndex(int index, int tabCount);

    const AiActionGroupSpec& group() const { return params_.group; }
    int selectedActionIndex() const { return selectedActionIndex_; }
    void selectAction(int index);
    // What the group shows for its selected action (or the service list).
    QWidget* currentContent() const;
    // Null unless the group has several actions.
    QWidget* selector() const { return selector_; }
    bool isFading() const { return fade_ != nullptr; }

private:
    void buildService();
    void buildSelector();
    QWidget* contentAt(int index);
    void crossFadeFrom(const QPixmap& previous);

    Params params_;
    int selectedActionIndex_ = 0;
    QWidget* selector_ = nullptr;
    QList<controls::AppChip*> segments_;
    QStackedWidget* contents_ = nullptr;
    QList<QWidget*> built_;
    QWidget* single_ = nullptr;
    // The old tab's picture while it fades out.
    QPointer<QWidget> fade_;
};

}  // namespace quillory::ai
