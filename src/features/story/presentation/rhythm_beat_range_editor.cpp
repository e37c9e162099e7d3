/*
 * Shows a range slider with a text summary, a save button and an error line, within bounds fixed
 * at construction. Slider moves go out as rangeMoved and button clicks as saveRequested; nothing
 * is stored here, and the outcome comes back in through setRange, setSaveState and setError.
 * Positions stay storage numbers throughout and pass through rhythmRangeDisplayNumber only where
 * they turn into text.
 */
#include "features/story/presentation/rhythm_beat_range_editor.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_range_slider.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::story {

// A parent of 5..12 gives 5..12. A parent of 0..0 gives 1..8 for a beat ending at 8, and 1..1 for
// a beat ending at 0. High is never below low, which the std::clamp calls in setRange rely on.
RhythmRangeBounds rhythmRangeBounds(const RhythmTreeOutlineNode& beat, const RhythmTreeOutlineNode& parent) {
    const int low = std::max(1, parent.startChapter);
    const int high = parent.endChapter >= low ? parent.endChapter : std::max(beat.endChapter, low);
    return {low, high};
}

int rhythmRangeDisplayNumber(const RhythmTreeOutlineNode& node, int storageNumber) {
    if (!node.numbering) return storageNumber;
    // An answer of zero or less counts as having no display number.
    const int shown = node.numbering->displayNumberOfStorage(storageNumber);
    return shown > 0 ? shown : storageNumber;
}

// The beat is copied because the slider's labels and the summary need its numbering long after
// this call. The bounds are computed once, so a parent whose range has changed needs a new editor.
RhythmBeatRangeEditor::RhythmBeatRangeEditor(const RhythmTreeOutlineNode& beat, const RhythmTreeOutlineNode& parent,
                                             QWidget* parent_)
    : QWidget(parent_), beat_(beat), bounds_(rhythmRangeBounds(beat, parent)) {
    setObjectName(QStringLiteral("rhythm-beat-range-editor"));
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new panels::PanelBox(14, appearance::withAlpha(scheme.primaryContainer, 0.45),
                                     appearance::withAlpha(scheme.primary, 0.18), this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icon = new QLabel(box);
    icon->setPixmap(
        appearance::AppIcon::icon(appearance::AppIconRole::ruler, scheme.primary, 18).pixmap(18, 18));
    header->addWidget(icon);
    header->addWidget(panels::panelLabel(l10n::textOr(QStringLiteral("rhythmTree.range.title"),
                                                      {QStringLiteral("Chapter range"), QStringLiteral("章节范围")}),
                                         panels::kSmallTitlePixelSize, 600, scheme.onSurface, box));
    header->addStretch(1);
    summary_ = panels::panelLabel(QString(), 13, 500, scheme.primary, box);
    summary_->setObjectName(QStringLiteral("rhythm-range-summary"));
    header->addWidget(summary_);
    column->addLayout(header);

    slider_ = new controls::AppRangeSlider(box);
    slider_->setObjectName(QStringLiteral("rhythm-range-slider"));
    // Set before the setRange call at the end, which hands the slider a range already clamped to
    // these bounds.
    slider_->setBounds(bounds_.low, bounds_.high);
    // Converts only the label's text; the slider's own values remain storage numbers.
    slider_->setLabelFunction([this](int value) { return QString::number(rhythmRangeDisplayNumber(beat_, value)); });
    // The move is only passed on. The summary keeps its old text until setRange is called with the
    // new range.
    connect(slider_, &controls::AppRangeSlider::rangeChanged, this, &RhythmBeatRangeEditor::rangeMoved);
    column->addWidget(slider_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    QLabel* hint = panels::panelLabel(
        l10n::textOr(QStringLiteral("rhythmTree.range.absorbHint"),
                     {QStringLiteral("Vacated chapters flow into the neighbour node on save."),
                      QStringLiteral("保存后空出的章节自动并入相邻节点，不产生未分配章节。")}),
        12, 400, scheme.onSurfaceVariant, box);
    hint->setWordWrap(true);
    footer->addWidget(hint, 1);
    save_ = new QPushButton(
        l10n::textOr(QStringLiteral("rhythmTree.range.save"), {QStringLiteral("Save"), QStringLiteral("保存")}), box);
    save_->setObjectName(QStringLiteral("rhythm-range-save"));
    connect(save_, &QPushButton::clicked, this, &RhythmBeatRangeEditor::saveRequested);
    footer->addWidget(save_, 0, Qt::AlignVCenter);
    column->addLayout(footer);

    error_ = panels::panelLabel(QString(), 12, 400, scheme.error, box);
    error_->setObjectName(QStringLiteral("rhythm-range-error"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    setRange(beat.startChapter, beat.endChapter);
}

void RhythmBeatRangeEditor::setRange(int start, int end) {
    // The end is clamped against the clamped start, so a reversed range shrinks to one chapter.
    // With bounds 5..12, an input of 3 to 20 shows 5 to 12, and 10 to 7 shows 10 to 10.
    const int shownStart = std::clamp(start, bounds_.low, bounds_.high);
    const int shownEnd = std::clamp(end, shownStart, bounds_.high);
    slider_->setRange(shownStart, shownEnd);
    const int first = rhythmRangeDisplayNumber(beat_, shownStart);
    const int last = rhythmRangeDisplayNumber(beat_, shownEnd);
    // The count includes both ends and is taken from storage numbers, so storage 5 to 8 gives 4
    // whatever display numbers stand beside it.
    summary_->setText(l10n::textOr(
        QStringLiteral("rhythmTree.range.summary"),
        {QStringLiteral("Ch. {start}–{end} · {count, plural, one {# chapter} other {# chapters}}"),
         QStringLiteral("第 {start}–{end} 章 · 共 {count} 章")},
        {{QStringLiteral("start"), QString::number(first)},
         {QStringLiteral("end"), QString::number(last)},
         {QStringLiteral("count"), QString::number(shownEnd - shownStart + 1)}}));
}

void RhythmBeatRangeEditor::setSaveState(bool changed, bool saving) {
    // The slider is locked only while saving, so the range cannot be dragged during the store; an
    // unchanged range disables just the button.
    save_->setEnabled(changed && !saving);
    slider_->setEnabled(!saving);
}

void RhythmBeatRangeEditor::setError(const QString& error) {
    error_->setText(error);
    // Hiding the empty label also gives its space in the column back.
    error_->setVisible(!error.isEmpty());
}

}  // namespace quillory::story

#include "moc_rhythm_beat_range_editor.cpp"
