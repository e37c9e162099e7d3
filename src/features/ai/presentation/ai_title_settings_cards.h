#pragma once
// The chapter-title tab of the AI settings page: what a title request reads
// and what the titles should be like. The cards edit nothing themselves:
// every change hands the page a copy of the preferences they were given, and
// the page gives them what it holds now.

#include "features/ai/domain/chapter_title_generation_preferences.h"
#include "features/ai/presentation/ai_settings_cards.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;

namespace quillory::controls {
class AppRangeSlider;
class Switch;
}  // namespace quillory::controls
namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::ai {

// A source that always goes in: its label, the "always" badge and an optional hint below.
class AiFixedSourceRow : public QWidget {
    Q_OBJECT

public:
    explicit AiFixedSourceRow(const QString& label, const QString& hint = {}, QWidget* parent = nullptr);

    // Null without a hint.
    QLabel* hintLabel() const { return hint_; }

private:
    QLabel* hint_ = nullptr;
};

// The label filling the line, then a count stepper.
class AiPreferenceStepperRow : public QWidget {
    Q_OBJECT

public:
    AiPreferenceStepperRow(const QString& label, AiCountStepper::Params stepper, QWidget* parent = nullptr);

    AiCountStepper* stepper() const { return stepper_; }

private:
    AiCountStepper* stepper_ = nullptr;
};

// The shown length band of a slider position: each end to the nearest whole
// number, the start within lowest..highest, the end within start..highest.
std::pair<int, int> aiTitleLengthBand(double start, double end, int lowest = kChapterTitleMinChars,
                                      int highest = kChapterTitleMaxChars);

// The fixed sources, the body strategy, the previous titles and the work's theme.
class AiTitleContextCard : public QWidget {
    Q_OBJECT

public:
    AiTitleContextCard(const ChapterTitleGenerationPreferences& preferences,
                       std::function<void(const ChapterTitleGenerationPreferences&)> onChanged,
                       QWidget* parent = nullptr);

    void showPreferences(const ChapterTitleGenerationPreferences& preferences);

    panels::PanelSegmentedControl* strategySegments() const { return strategy_; }
    QLabel* strategyHint() const { return strategyHint_; }
    controls::Switch* previousTitlesSwitch() const { return previousTitles_; }
    AiPreferenceStepperRow* previousCountRow() const { return previousCount_; }
    controls::Switch* themeSwitch() const { return theme_; }

private:
    void change(const ChapterTitleGenerationPreferenceChanges& changes) const;

    ChapterTitleGenerationPreferences preferences_;
    std::function<void(const ChapterTitleGenerationPreferences&)> onChanged_;
    panels::PanelSegmentedControl* strategy_ = nullptr;
    QLabel* strategyHint_ = nullptr;
    controls::Switch* previousTitles_ = nullptr;
    QWidget* previousIndent_ = nullptr;
    AiPreferenceStepperRow* previousCount_ = nullptr;
    controls::Switch* theme_ = nullptr;
};

// Spoiler level, title length and whether the original title's key words stay.
class AiTitlePreferencesCard : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        // The band of the interface's language: characters in Chinese, words in English.
        std::function<void(int min, int max)> onLength;
        std::function<void(bool keep)> onKeepKeywords;
        std::function<void(const QString& level)> onSpoiler;
    };

    AiTitlePreferencesCard(const ChapterTitleGenerationPreferences& preferences, Callbacks callbacks,
                           QWidget* parent = nullptr);

    void showPreferences(const ChapterTitleGenerationPreferences& preferences);

    panels::PanelSegmentedControl* spoilerSegments() const { return spoiler_; }
    QLabel* spoilerHint() const { return spoilerHint_; }
    controls::AppRangeSlider* lengthSlider() const { return length_; }
    QLabel* lengthHint() const { return lengthHint_; }
    controls::Switch* keepKeywordsSwitch() const { return keepKeywords_; }

private:
    Callbacks callbacks_;
    panels::PanelSegmentedControl* spoiler_ = nullptr;
    QLabel* spoilerHint_ = nullptr;
    controls::AppRangeSlider* length_ = nullptr;
    QLabel* lengthHint_ = nullptr;
    controls::Switch* keepKeywords_ = nullptr;
};

}  // namespace quillory::ai
