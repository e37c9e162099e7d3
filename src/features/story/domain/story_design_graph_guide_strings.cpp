/*
 * Supplies a short guide hint for a design graph in Chinese or English. The language is chosen
 * when of() makes the object, and hintForKind() then picks a row of a constant table by the kind
 * text.
 */
#include "features/story/domain/story_design_graph_guide_strings.h"

#include "l10n/app_language.h"

#include <array>

namespace quillory::story {

namespace {

// Plain pointers to literals, which lets the whole table be a compile-time constant.
struct GuideHint {
    const char* kind;
    const char* chinese;
    const char* english;
};

constexpr std::array kHints{
    GuideHint{"world", "先从规则卡片开始，再切换到力量体系和阵营结构补全世界底座。",
              "Start from world rules, then switch to power and faction tabs to complete the setting base."},
    GuideHint{"rhythm_tree",
              "先立书节点，再往下拆大节奏与小节奏；选中节点用底部工具条新增或编辑，长按可调整顺序，再次点击打开详情。"
              "还没有节奏时，选中书节点点「+」即可开始。",
              "Start from the book node, then break it into acts and beats. Select a node for the bottom toolbar, "
              "long-press to reorder, and tap it again to open details. With no beats yet, select the book node and "
              "tap +."},
    GuideHint{"bond", "选中主角可添加人物关系；再次点击节点查看角色与事件详情；显示设置可切换展开方式。",
              "Select the protagonist to add a relationship, tap a node again for character and event details, and "
              "use display settings to change expansion."},
    GuideHint{"power", "按阶段从低到高整理能力跃迁，角色归属和计数会围绕这些节点组织。",
              "Organize power stages from low to high so character assignments and counts stay readable."},
    GuideHint{"faction", "先立地域，再补势力层级，保持同一层级里的关系清晰可扫读。",
              "Set regions first, then build faction layers so each level stays easy to scan."},
};

// Stands outside kHints, so its empty kind is not compared with anything.
constexpr GuideHint kGenericHint{"", "先建立核心节点，再通过顶部菜单与底栏动作补全细节。",
                                 "Start with the core nodes, then use the top menu and bottom actions to fill in "
                                 "the details."};

}  // namespace

// The language is read once here; an object kept across a language change goes on giving hints in
// the old one.
StoryDesignGraphGuideStrings StoryDesignGraphGuideStrings::of() { return {l10n::AppLanguage::isChinese()}; }

// Starts from the generic hint, so an empty or unknown kind still gets a text. The match is exact,
// and as the kinds in the table differ, at most one row replaces it.
QString StoryDesignGraphGuideStrings::hintForKind(const QString& kind) const {
    const GuideHint* hint = &kGenericHint;
    for (const GuideHint& row : kHints) {
        if (kind == QLatin1String(row.kind)) hint = &row;
    }
    // The hints hold non-ASCII text and need UTF-8 decoding, while the kinds are plain ASCII and
    // can be compared as Latin-1.
    return QString::fromUtf8(isChinese ? hint->chinese : hint->english);
}

}  // namespace quillory::story
