#pragma once
// The sheet in which an author writes one world entry of a category: title
// and text, plus a power value for a progression stage, or a title line,
// alignment, influence and region for an organisation. It checks and returns
// the values; the page that opened it stores them.

#include "core/json.h"
#include "features/story/domain/faction_alignment.h"
#include "features/story/domain/world_entry_category.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QTimer;
class QVBoxLayout;

namespace quillory::story_bible {

struct WorldEntryRegionOption {
    QString id;
    QString title;
};

struct WorldEntryFormResult {
    QString title;
    QString content;
    // Empty for every category but progression stages and organisations.
    json::Json extraPayload = json::Json::object();
    // Organisations only; empty for no region.
    std::optional<QString> regionId;
};

// The texts of a category's main fields.
struct WorldEntryFormStrings {
    QString nameLabel;
    QString nameHint;
    QString contentLabel;
    QString contentHint;

    static WorldEntryFormStrings of(story::WorldEntryCategory category);
};

struct WorldEntryFormInputs {
    story::WorldEntryCategory category = story::WorldEntryCategory::rule;
    QString initialLabel;
    QString initialContent;
    json::Json initialPayload = json::Json::object();
    QString initialRegionId;
    std::vector<WorldEntryRegionOption> regionOptions;
};

class WorldEntryFormSheet final : public QWidget {
    Q_OBJECT

public:
    // onSubmit gets the checked result; onCancel closes without one.
    WorldEntryFormSheet(WorldEntryFormInputs inputs, std::function<void(const WorldEntryFormResult&)> onSubmit,
                        std::function<void()> onCancel, QWidget* parent = nullptr);

    static constexpr int kPowerMin = 1;
    static constexpr int kPowerMax = 9999;
    static constexpr int kInfluenceMin = 1;
    static constexpr int kInfluenceMax = 100;

    double influence() const { return influence_; }
    QString regionId() const { return regionId_; }
    story::FactionAlignment alignment() const { return alignment_; }
    // The message of the last refused save, while it shows.
    QString message() const;

    void restoreInitialValues();
    void submit();
    json::Json buildExtraPayload() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFactionFields(QWidget* list, QVBoxLayout* fields);
    int initialPowerValue() const;
    void refreshCounters();
    void refreshInfluence();
    void showMessage(const QString& text);

    WorldEntryFormInputs inputs_;
    std::function<void(const WorldEntryFormResult&)> onSubmit_;
    std::function<void()> onCancel_;
    story::FactionAlignment alignment_ = story::FactionAlignment::neutral;
    double influence_ = 50;
    QString regionId_;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    QLabel* titleCounter_ = nullptr;
    QLabel* contentCounter_ = nullptr;
    QLineEdit* power_ = nullptr;
    QLineEdit* factionTitle_ = nullptr;
    QComboBox* alignmentChoice_ = nullptr;
    QComboBox* regionChoice_ = nullptr;
    QLabel* influenceLabel_ = nullptr;
    QSlider* influenceSlider_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer* messageTimer_ = nullptr;
};

// "New {category}" when creating, else "Edit {category}".
QString worldEntryFormSheetTitle(story::WorldEntryCategory category, bool isCreate);

// The result on Save; nothing on Cancel or when the sheet is dismissed.
QCoro::Task<std::optional<WorldEntryFormResult>> showWorldEntryFormSheet(QWidget* context, WorldEntryFormInputs inputs,
                                                                          bool isCreate = true);

}  // namespace quillory::story_bible
