#pragma once
// The whole-book analysis names itself at the start of the prompt of every
// suggestion it creates, so a later run can recognise the suggestions of an
// earlier one.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::ai {

// Any version of the analyser.
inline const QString kWholeBookAnalyzerMarkerStart = QStringLiteral("【MVP_ANALYZER:");
// The current analyser, as its prompt line begins.
inline const QString kCurrentWholeBookAnalyzerMarker = QStringLiteral("【MVP_ANALYZER:chapter_analysis_mvp_1");
inline const QString kCurrentWholeBookAnalyzerPromptLine =
    QStringLiteral("【MVP_ANALYZER:chapter_analysis_mvp_1|PROMPT:analyze_chapter.v1|SCHEMA:1】");

// "【MVP_ANALYZER:chapter_analysis_mvp_1|PROMPT:analyze_chapter.v1|SCHEMA:1】"
QString wholeBookAnalyzerMarker();

// Whether the stored prompt names the current analyser anywhere (later
// prompt or schema versions of it included); an absent prompt does not.
bool isCurrentWholeBookAnalysisPrompt(const std::optional<QString>& prompt);

// Whether the text names any version of the analyser.
inline bool isWholeBookAnalysisPrompt(QStringView text) { return text.contains(kWholeBookAnalyzerMarkerStart); }

}  // namespace quillory::ai
