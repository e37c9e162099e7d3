#pragma once
// The outline preview of a work's world graph: the six entry categories with
// their rule counts on the left, the rules of the selected category on the
// right, and a sheet with a rule's content. It only reads what it is given.

#include "data/database/tables.h"
#include "features/story/domain/world_entry_category.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace quillory::library {

class DesignPreviewItemTile;
class DesignPreviewPanes;

// The category's label in the app's language.
QString worldOutlineCategoryLabel(story::WorldEntryCategory category);

class WorldOutlinePreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCategoryRowHeight = 38;
    // Every category is always listed.
    static constexpr int kHeight = kCategoryRowHeight * static_cast<int>(story::kWorldEntryCategories.size()) + 40;

    WorldOutlinePreview(std::vector<database::StoryGraphNode> nodes, QString emptyMessage, QWidget* parent = nullptr);

    // New inputs; the selected category stays.
    void setNodes(std::vector<database::StoryGraphNode> nodes);

    story::WorldEntryCategory selectedCategory() const { return selectedCategory_; }
    // The "world_rule" nodes by sort order.
    std::vector<database::StoryGraphNode> sortedRules() const;
    static story::WorldEntryCategory categoryOf(const database::StoryGraphNode& node);
    // The payload's "content", else its "summary", as text and trimmed.
    static QString ruleContent(const database::StoryGraphNode& node);

private:
    void rebuild();
    void selectCategory(story::WorldEntryCategory category);
    void showSelectedRules();
    DesignPreviewItemTile* buildCategoryRow(story::WorldEntryCategory category, int ruleCount);
    QWidget* buildRuleRow(const database::StoryGraphNode& node);
    static QCoro::Task<void> openRuleDetailSheet(QPointer<QWidget> anchor, database::StoryGraphNode node);

    std::vector<database::StoryGraphNode> nodes_;
    QString emptyMessage_;
    story::WorldEntryCategory selectedCategory_ = story::WorldEntryCategory::rule;
    QWidget* content_ = nullptr;
    DesignPreviewPanes* panes_ = nullptr;
    QList<DesignPreviewItemTile*> categoryTiles_;
};

}  // namespace quillory::library
