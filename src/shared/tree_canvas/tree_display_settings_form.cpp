/*
 * Builds two segmented choices and one or two switches, and keeps no copy of the settings itself.
 * A user's change reads the current choices through a callback, alters one field and passes the
 * result to choose(), which applies it if it differs and then redraws. Redrawing sets the controls
 * from the callback again, so what they show follows the workspace and not the click. The switches
 * are silenced meanwhile, or setting them would count as another change.
 */
#include "shared/tree_canvas/tree_display_settings_form.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/switch.h"
#include "shared/tree_canvas/tree_settings_row.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::tree_canvas {
namespace {

// Keys are plain ASCII, while the texts go through UTF-8 because the Chinese literals need it.
QString displayText(const char* key, const char* english, const char* chinese) {
    return l10n::textOr(QString::fromLatin1(key), {QString::fromUtf8(english), QString::fromUtf8(chinese)});
}

// Adds one row to column and returns its switch, unconnected and unchecked by this function; the
// caller sets its state and listens to it. The key becomes the switch's object name, and an empty
// hint adds no second label.
controls::Switch* switchRow(QVBoxLayout* column, const QString& key, const QString& label, const QString& hint,
                            QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(label, row);
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!hint.isEmpty()) {
        auto* note = new QLabel(hint, row);
        note->setWordWrap(true);
        QFont font = note->font();
        font.setPixelSize(12);
        note->setFont(font);
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, cards::cardTheme().scheme().onSurfaceVariant);
        note->setPalette(palette);
        texts->addWidget(note);
    }
    // The stretch of 1 gives spare width to the texts, which keeps the switch at the row's far
    // side.
    layout->addLayout(texts, 1);
    auto* toggle = new controls::Switch(row);
    toggle->setObjectName(key);
    toggle->setAccessibleName(label);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addWidget(row);
    return toggle;
}

}  // namespace

// The current callback must be callable, as the constructor already uses it through redraw(). The
// apply callback may be empty; a choice then changes nothing and the controls return to the
// current values.
TreeDisplaySettingsForm::TreeDisplaySettingsForm(const TreeDisplaySettingsLabels& labels,
                                                 std::function<TreeDisplayChoices()> current,
                                                 std::function<void(const TreeDisplayChoices&)> apply, QWidget* parent)
    : QWidget(parent), current_(std::move(current)), apply_(std::move(apply)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(0);
    const QString prefix = labels.keyPrefix + u'-';
    // Button ids in this group have to equal the TreeOrientation values: the click handler casts
    // the id to the enum, and orientationButton() looks a button up by the same number. The edge
    // style group relies on the same match with TreeEdgeStyle.
    orientations_ = new QButtonGroup(this);
    column->addWidget(new TreeSettingsRow(
        displayText("rhythmTree.view.orientation", "Direction", "生长方向"),
        segmentedChoice(orientations_,
                        {{prefix + QStringLiteral("orientation-topBottom"),
                          displayText("rhythmTree.view.orientation.topBottom", "Top→down", "上→下")},
                         {prefix + QStringLiteral("orientation-leftRight"),
                          displayText("rhythmTree.view.orientation.leftRight", "Left→right", "左→右")},
                         {prefix + QStringLiteral("orientation-rightDown"),
                          displayText("rhythmTree.view.orientation.rightDown", "Right & down", "右上→下")}},
                        this),
        this));
    column->addSpacing(12);
    edgeStyles_ = new QButtonGroup(this);
    column->addWidget(new TreeSettingsRow(
        displayText("rhythmTree.view.edgeStyle", "Lines", "连线"),
        segmentedChoice(edgeStyles_,
                        {{prefix + QStringLiteral("edge-curve"),
                          displayText("rhythmTree.view.edgeStyle.curve", "Curve", "曲线")},
                         {prefix + QStringLiteral("edge-orthogonal"),
                          displayText("rhythmTree.view.edgeStyle.orthogonal", "Elbow", "折线")},
                         {prefix + QStringLiteral("edge-dashed"),
                          displayText("rhythmTree.view.edgeStyle.dashed", "Dashed", "虚线")}},
                        this),
        this));
    column->addSpacing(6);
    summary_ = switchRow(column, prefix + QStringLiteral("summary-switch"), labels.summaryLabel, {}, this);
    // Without a label singleExpand_ stays null, which is why later uses test it first.
    if (!labels.singleExpandLabel.isEmpty()) {
        singleExpand_ = switchRow(column, prefix + QStringLiteral("single-expand-switch"), labels.singleExpandLabel,
                                  labels.singleExpandHint, this);
    }
    column->addStretch(1);
    // Needs both groups and the summary switch in place, since redraw() dereferences them.
    redraw();
    // idClicked comes from clicks and not from setChecked(), so the redraw that follows cannot
    // trigger this handler again.
    connect(orientations_, &QButtonGroup::idClicked, this, [this](int id) {
        TreeDisplayChoices next = current_();
        const auto chosen = static_cast<TreeOrientation>(id);
        // The segment already shown selected (right & down while unset) changes nothing.
        if (chosen == next.orientation.value_or(TreeOrientation::RightDown)) return redraw();
        next.orientation = chosen;
        choose(next);
    });
    connect(edgeStyles_, &QButtonGroup::idClicked, this, [this](int id) {
        // Starting from freshly read choices keeps the other fields as the workspace has them now,
        // even if they changed since the form was built.
        TreeDisplayChoices next = current_();
        next.edgeStyle = static_cast<TreeEdgeStyle>(id);
        choose(next);
    });
    // Unlike idClicked, toggled also fires when code changes the state, hence the signal blockers
    // in redraw().
    connect(summary_, &QAbstractButton::toggled, this, [this](bool on) {
        TreeDisplayChoices next = current_();
        next.showSummary = on;
        choose(next);
    });
    if (singleExpand_) {
        connect(singleExpand_, &QAbstractButton::toggled, this, [this](bool on) {
            TreeDisplayChoices next = current_();
            next.singleExpand = on;
            choose(next);
        });
    }
}

// Null if the group has no button with that id. redraw() uses the result unchecked, so each
// orientation the workspace can report needs a segment.
QAbstractButton* TreeDisplaySettingsForm::orientationButton(TreeOrientation orientation) const {
    return orientations_->button(static_cast<int>(orientation));
}

QAbstractButton* TreeDisplaySettingsForm::edgeStyleButton(TreeEdgeStyle style) const {
    return edgeStyles_->button(static_cast<int>(style));
}

void TreeDisplaySettingsForm::choose(const TreeDisplayChoices& next) {
    // An unset orientation differs from an explicit RightDown in this comparison, so the
    // orientation handler filters out that click before it gets here.
    if (next != current_() && apply_) apply_(next);
    // Runs even when nothing was applied: if the workspace keeps its old value, the clicked
    // control goes back to it.
    redraw();
}

void TreeDisplaySettingsForm::redraw() {
    const TreeDisplayChoices shown = current_();
    // Both blockers last until the function returns and so cover the setChecked() calls below.
    // With a null singleExpand_ the second one has nothing to block.
    const QSignalBlocker summaryQuiet(summary_);
    const QSignalBlocker expandQuiet(singleExpand_);
    orientationButton(shown.orientation.value_or(TreeOrientation::RightDown))->setChecked(true);
    edgeStyleButton(shown.edgeStyle)->setChecked(true);
    summary_->setChecked(shown.showSummary);
    if (singleExpand_) singleExpand_->setChecked(shown.singleExpand);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_display_settings_form.cpp"
