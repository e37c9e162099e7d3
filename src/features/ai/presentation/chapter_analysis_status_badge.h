#pragma once
// Whether a chapter's analysis can be reused, for one chapter: a pill with
// an icon and a short label whose tooltip gives the detail, and one line of
// advice. Both show the snapshot they are given and compute nothing. Their
// texts are built-in Chinese and English pairs: Chinese for a Chinese
// locale in any script or region, English for every other.

#include "features/story/domain/chapter_analysis_status.h"
#include "shared/appearance/app_icon_role.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::ai {

class ChapterAnalysisStatusStrings {
public:
    explicit ChapterAnalysisStatusStrings(bool chinese) : chinese_(chinese) {}
    // From the app's locale, its deprecated language codes replaced.
    static ChapterAnalysisStatusStrings current();

    bool isChinese() const { return chinese_; }
    QString label(story::ChapterAnalysisState state) const;
    QString detail(const story::ChapterAnalysisStatusSnapshot& snapshot) const;
    // Empty for an analysed chapter.
    QString hint(story::ChapterAnalysisState state) const;

private:
    bool chinese_;
};

struct ChapterAnalysisBadgeStyle {
    QColor background;
    QColor border;
    // The icon's and the label's.
    QColor foreground;
    appearance::AppIconRole icon;
};

ChapterAnalysisBadgeStyle chapterAnalysisBadgeStyle(story::ChapterAnalysisState state,
                                                    const appearance::AppColorScheme& colours);

// A pill on the panels' rounded ground: the icon, then the label.
class ChapterAnalysisStatusBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconSize = 12;
    static constexpr int kIconGap = 4;

    explicit ChapterAnalysisStatusBadge(const story::ChapterAnalysisStatusSnapshot& snapshot, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    const ChapterAnalysisBadgeStyle& style() const { return style_; }

private:
    QString label_;
    ChapterAnalysisBadgeStyle style_;
};

// The state's advice in small muted type; no text and no size when analysed.
class ChapterAnalysisStatusHint final : public QLabel {
    Q_OBJECT

public:
    explicit ChapterAnalysisStatusHint(const story::ChapterAnalysisStatusSnapshot& snapshot, QWidget* parent = nullptr);
};

}  // namespace quillory::ai
