#pragma once
// The shells and small controls every card of the AI settings page is built
// from: the titled card, the inset box, the group summary, the count stepper,
// the locked chips of sources that are always sent and the caption above a
// group of source rows.

#include "shared/panels/panel_box.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace quillory::controls {
class Switch;
}

namespace quillory::ai {

// The page's section card: the shared panel card with its title above the body.
class AiSettingsCard : public panels::SharedPanelSectionCard {
    Q_OBJECT

public:
    AiSettingsCard(const QString& title, QWidget* body, QWidget* parent = nullptr);
};

// A box of radius 16 in the surface-container colour with an outline border around one row.
class AiSettingsInsetCard : public panels::PanelBox {
    Q_OBJECT

public:
    explicit AiSettingsInsetCard(QWidget* row, QWidget* parent = nullptr);
};

// An inset card with an information icon and a small secondary text.
class AiGroupSummaryCard : public AiSettingsInsetCard {
    Q_OBJECT

public:
    explicit AiGroupSummaryCard(const QString& text, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

private:
    QLabel* text_ = nullptr;
};

// Minus, the value with its unit, plus. It shows the value its owner gives and
// only reports the stepped value, limited to minimum .. maximum.
class AiCountStepper : public QWidget {
    Q_OBJECT

public:
    struct Params {
        int value = 1;
        int minimum = 1;
        int maximum = 1;
        int step = 1;
        QString unit;
        std::function<void(int)> onChanged;
    };

    explicit AiCountStepper(Params params, QWidget* parent = nullptr);

    int value() const { return params_.value; }
    void setValue(int value);
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* valueLabel() const { return value_; }

private:
    void send(int value) const;
    void showValue();

    Params params_;
    QToolButton* minus_ = nullptr;
    QLabel* value_ = nullptr;
    QToolButton* plus_ = nullptr;
};

// Pills with a lock icon, one per source that always goes in and cannot be switched off.
class AiFixedSourceChips : public QWidget {
    Q_OBJECT

public:
    explicit AiFixedSourceChips(const QStringList& labels, QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }

private:
    QStringList labels_;
};

// Texts of the page's cards, in the card theme's colours.
QLabel* aiSettingsTitleText(const QString& text, QWidget* parent = nullptr);    // semi-bold body
QLabel* aiSettingsBodyText(const QString& text, QWidget* parent = nullptr);     // body
QLabel* aiSettingsHintText(const QString& text, QWidget* parent = nullptr);     // small secondary
QLabel* aiSettingsSmallText(const QString& text, QWidget* parent = nullptr);    // small
// The semi-bold caption above a group of source rows.
QLabel* aiSourceGroupLabel(const QString& text, QWidget* parent = nullptr);
// The title, its small subtitle (named after the switch, "-subtitle"; none when empty) and the switch at the end.
QWidget* aiSettingsSwitchRow(const QString& title, const QString& subtitle, controls::Switch* toggle);
// A hairline between the parts of a card.
QWidget* aiSettingsDivider(QWidget* parent = nullptr);

}  // namespace quillory::ai
