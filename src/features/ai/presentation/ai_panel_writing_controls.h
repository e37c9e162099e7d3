#pragma once
// The tuning pieces of the AI panel for the editor's writing actions: the
// input-range chips, the length sliders, the caret notice, the advanced
// context card, the focus chips and the retry presets, with the label rules
// they share. Each control reads the panel's controller and updates itself
// in place through refresh(), so a slider being dragged is never rebuilt.

#include "features/ai/domain/ai_function_type.h"
#include "features/ai/domain/ai_writing_action.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/ai_context_manifest.h"
#include "shared/panels/panel_box.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QSlider;

namespace quillory::controls {
class AppChip;
}

namespace quillory::ai {

class AiContextPreviewHeader;
class AiPanelSessionController;

// The fixed name every language shows for an action ("续写" ...).
QString aiPanelActionName(AiFunctionType type);

enum class AiWritingFocus { detail, action, psychology, dialogue, atmosphere };
inline constexpr std::array<AiWritingFocus, 5> kAiWritingFocuses = {
    AiWritingFocus::detail, AiWritingFocus::action, AiWritingFocus::psychology, AiWritingFocus::dialogue,
    AiWritingFocus::atmosphere};
QString aiWritingFocusLabel(AiWritingFocus focus);

// Labels by option id; an id without one shows as itself.
QString aiWritingSingleFocusLabel(const QString& id);
QString aiWritingRetryPresetLabel(const QString& id);
QString aiPanelScopeLabel(AiPanelInputScope scope);

// The first choice unless a later one lies strictly nearer, so a tie keeps the smaller.
double aiNearestPreset(const std::vector<double>& ascending, double value);
// "60%" with percentages, else "1.5×", whole ratios with one decimal ("2.0×").
QString aiWritingRatioLabel(double ratio, bool percent);
// The action's ratio choices whose target (source × ratio, rounded) stays within the maximum, ascending.
std::vector<double> aiUsableRatioChoices(const std::vector<double>& choices, qint64 sourceChars, qint64 hardMax);

// The author's instruction: the hint, and with focuses a line break and the
// focus instruction naming them in the order chosen; trimmed.
QString aiPanelInstruction(const QString& hint, const std::vector<AiWritingFocus>& focuses);

struct AiPanelResultLabels {
    QString rejectKey;
    QString retryKey;
    QString acceptKey;
};
AiPanelResultLabels aiPanelResultLabels(AiFunctionType type);

// The choice chips of the input ranges the opener offered.
class AiWritingScopeControl final : public panels::PanelBox {
    Q_OBJECT

public:
    AiWritingScopeControl(AiPanelSessionController& controller, std::function<void(AiPanelInputScope)> onScopeChanged,
                          QWidget* parent = nullptr);
    void refresh();
    std::vector<controls::AppChip*> chips() const { return chips_; }

private:
    AiPanelSessionController& controller_;
    std::vector<controls::AppChip*> chips_;
};

// A ratio slider with one stop per usable choice, the request's lengths and the limit warning.
class AiWritingRatioControl final : public panels::PanelBox {
    Q_OBJECT

public:
    explicit AiWritingRatioControl(AiPanelSessionController& controller, QWidget* parent = nullptr);
    void refresh();
    QLabel* valueLabel() const { return value_; }
    // Null with fewer than two usable choices.
    QSlider* slider() const { return slider_; }
    QLabel* lengthsLabel() const { return lengths_; }
    QLabel* limitLabel() const { return limit_; }

private:
    AiPanelSessionController& controller_;
    std::vector<double> usable_;
    QLabel* value_;
    QSlider* slider_ = nullptr;
    QLabel* lengths_;
    QLabel* limit_;
};

// The approximate length of a continuation, one stop per listed length.
class AiWritingApproximateCharsControl final : public panels::PanelBox {
    Q_OBJECT

public:
    explicit AiWritingApproximateCharsControl(AiPanelSessionController& controller, QWidget* parent = nullptr);
    void refresh();
    int shownLength() const { return shown_; }
    QLabel* valueLabel() const { return value_; }
    QSlider* slider() const { return slider_; }

private:
    AiPanelSessionController& controller_;
    std::vector<double> choices_;
    int shown_ = 0;
    QLabel* value_;
    QSlider* slider_ = nullptr;
};

// A collapsed card over the embedded context preview, with its summary line.
class AiWritingAdvancedContext final : public panels::PanelBox {
    Q_OBJECT

public:
    AiWritingAdvancedContext(const QString& summary, std::vector<ContextBlock> blocks,
                             std::optional<AiContextManifest> manifest, QWidget* parent = nullptr);
    bool isExpanded() const { return body_ != nullptr && !body_->isHidden(); }
    void setExpanded(bool expanded);
    // What the body lists.
    const std::optional<AiContextManifest>& manifest() const { return manifest_; }

private:
    std::vector<ContextBlock> blocks_;
    std::optional<AiContextManifest> manifest_;
    AiContextPreviewHeader* header_;
    QWidget* body_ = nullptr;
};

// Filter chips over the five focuses; the panel keeps the chosen set.
class AiWritingFocusControl final : public QWidget {
    Q_OBJECT

public:
    AiWritingFocusControl(const std::vector<AiWritingFocus>& selected,
                          std::function<void(AiWritingFocus, bool)> onToggle, QWidget* parent = nullptr);
    std::vector<controls::AppChip*> chips() const { return chips_; }

private:
    std::vector<controls::AppChip*> chips_;
};

// One choice among the action's focus options.
class AiWritingSingleFocusControl final : public QWidget {
    Q_OBJECT

public:
    explicit AiWritingSingleFocusControl(AiPanelSessionController& controller, QWidget* parent = nullptr);
    void refresh();
    std::vector<controls::AppChip*> chips() const { return chips_; }

private:
    AiPanelSessionController& controller_;
    QStringList ids_;
    std::vector<controls::AppChip*> chips_;
};

// Action chips that regenerate with a preset's label, then the custom one.
class AiWritingRetryPresets final : public QWidget {
    Q_OBJECT

public:
    AiWritingRetryPresets(const QStringList& presetIds, std::function<void(QString)> onPreset,
                          std::function<void()> onCustom, QWidget* parent = nullptr);
    std::vector<controls::AppChip*> chips() const { return chips_; }

private:
    std::vector<controls::AppChip*> chips_;
};

}  // namespace quillory::ai
