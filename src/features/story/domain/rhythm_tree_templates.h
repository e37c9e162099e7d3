#pragma once
// The built-in rhythm tree templates: a book's stages and their beats, each
// with a one-sentence summary and a weight. A stage's weight is its share of
// the book's chapters and a beat's its share of the stage's; only the ratios
// among siblings matter. A stage may have no beats.

#include <QString>
#include <QStringView>

#include <vector>

namespace quillory::story {

// The growth axis a template follows.
enum class RhythmTreeAxis { territory, growth, rank, plot, faction, rule };

// The text stored as "axis": the value's name.
QString rhythmTreeAxisText(RhythmTreeAxis axis);

struct RhythmMinorTemplate {
    QString title;
    QString summary;
    int weight = 1;
};

struct RhythmMajorTemplate {
    QString title;
    QString summary;
    int weight = 1;
    std::vector<RhythmMinorTemplate> beats;
};

struct RhythmTreeTemplate {
    QString templateId;
    QString name;
    RhythmTreeAxis axis = RhythmTreeAxis::territory;
    QString description;
    std::vector<RhythmMajorTemplate> stages;
};

// In list order; the first ("territory-xianxia") is the default.
const std::vector<RhythmTreeTemplate>& rhythmTreeTemplates();

// The template whose id equals the id exactly, or the default one.
const RhythmTreeTemplate& findRhythmTreeTemplateOrDefault(QStringView templateId);

// The chapters each stage needs at least: one per beat, one for a stage
// without beats. A seed never splits a stage into fewer, so no beat runs
// past its stage.
int minimumStageChapterCount(const RhythmMajorTemplate& stage);

// The sum of the stages' minimums: the tree's leaves (its beats, and its
// stages without beats).
int minimumTemplateLeafCount(const RhythmTreeTemplate& rhythmTemplate);

}  // namespace quillory::story
