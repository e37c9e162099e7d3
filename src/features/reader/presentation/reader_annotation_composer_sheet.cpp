/*
 * Builds the sheet as a row of segments, a card with the quoted passage, a text field and a row of
 * buttons, and hands the outcome to the panel instead of storing it. The one state behind the
 * segments is type_: a click changes it in chooseSegment, and restyleSegments redraws the whole
 * row from it. It may hold a highlight, which has no segment, so what is marked and what is saved
 * can differ. Both save and remove wrap a result in a QVariant and close the panel with it, and
 * readerAnnotationComposerResultOf unwraps it on the caller's side.
 */
#include "features/reader/presentation/reader_annotation_composer_sheet.h"

#include "core/text.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/cards/elided_label.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_text.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

namespace {

constexpr int kComposerSegmentHeight = 36;
constexpr int kComposerSegmentIconSize = 16;
constexpr int kComposerSegmentPadding = 14;
constexpr int kComposerRemoveIconSize = 18;
constexpr int kComposerFieldPixelSize = 15;

// A plain-text field exactly as tall as its lines; longer text scrolls.
class ComposerBodyField final : public QPlainTextEdit {
public:
    ComposerBodyField(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
        // The fixed vertical policy makes the layout keep to sizeHint, so spare height in the
        // panel never stretches the field.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab moves on to the buttons instead of typing a tab character, so the sheet can be
        // worked from the keyboard.
        setTabChangesFocus(true);
    }

    // Both hints give the same height and work it out anew on each call, so a font or style sheet
    // set after construction still counts. Only the width is left to the base class.
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), lineHeight()}; }
    QSize minimumSizeHint() const override {
        return {QPlainTextEdit::minimumSizeHint().width(), lineHeight()};
    }

private:
    int lineHeight() const {
        // The frame, and the style sheet's border and padding, are the contents margins.
        const QMargins margins = contentsMargins();
        // The document margin lies above and below the text, hence twice, and is rounded up so
        // that the last line is not cut. With 2 lines at a spacing of 20, a document margin of 4
        // and contents margins of 7 above and below, the height is 40 + 8 + 14 = 62.
        return lines_ * fontMetrics().lineSpacing() + int(std::ceil(2 * document()->documentMargin())) +
               margins.top() + margins.bottom();
    }

    int lines_;
};

}  // namespace

// Two cases give none: no value at all, and a value that cannot be read as this result. Without
// the second test, value() would return a default-made result, which looks like a note with an
// empty body.
std::optional<ReaderAnnotationComposerResult> readerAnnotationComposerResultOf(
    const std::optional<QVariant>& closed) {
    if (!closed || !closed->canConvert<ReaderAnnotationComposerResult>()) return std::nullopt;
    return closed->value<ReaderAnnotationComposerResult>();
}

// The order here is the order on screen, and the positions serve as segment indices in the
// constructor, markedSegment and chooseSegment. The first entry is also the one marked for a kind
// that is not listed.
QList<ReaderAnnotationType> ReaderAnnotationComposerSheet::segmentTypes() {
    return {ReaderAnnotationType::note, ReaderAnnotationType::thought, ReaderAnnotationType::underline};
}

QString ReaderAnnotationComposerSheet::annotationTypeLabel(ReaderAnnotationType type) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    switch (type) {
        case ReaderAnnotationType::note:
            return texts.writerAnnotationTypeNote();
        case ReaderAnnotationType::thought:
            return texts.writerAnnotationTypeThought();
        case ReaderAnnotationType::highlight:
            return texts.writerAnnotationTypeHighlight();
        case ReaderAnnotationType::underline:
            return texts.writerAnnotationTypeUnderline();
    }
    // Reached only by a value that none of the cases names; it reads as a note.
    return texts.writerAnnotationTypeNote();
}

// The names are literals and bypass the localisation lookup, so they stay the same whatever the
// language. The constructor picks them over annotationTypeLabel when the input asks for fixed
// labels.
QString ReaderAnnotationComposerSheet::fixedAnnotationTypeLabel(ReaderAnnotationType type) {
    switch (type) {
        case ReaderAnnotationType::note:
            return QStringLiteral("批注");
        case ReaderAnnotationType::thought:
            return QStringLiteral("灵感");
        case ReaderAnnotationType::highlight:
            return QStringLiteral("高亮");
        case ReaderAnnotationType::underline:
            return QStringLiteral("伏笔");
    }
    return QStringLiteral("批注");
}

// Decides in save whether an empty text blocks closing.
bool ReaderAnnotationComposerSheet::requiresBody(ReaderAnnotationType type) {
    return type == ReaderAnnotationType::note || type == ReaderAnnotationType::thought;
}

// The type is taken from the input before any widget exists, because restyleSegments reads it
// while the row is being built.
ReaderAnnotationComposerSheet::ReaderAnnotationComposerSheet(const controls::SharedPanelColors& colors,
                                                             const ReaderAnnotationComposerInput& input,
                                                             app::AppPanel& panel, QWidget* parent)
    : QWidget(parent), colors_(colors), panel_(&panel), type_(input.initialType) {
    setObjectName(QString(kReaderAnnotationComposerName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* segmentRow = new QHBoxLayout;
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    // Equal stretches before and after the segments keep the row centred, with no gap between the
    // buttons.
    segmentRow->addStretch(1);
    const QList<ReaderAnnotationType> types = segmentTypes();
    for (int index = 0; index < types.size(); ++index) {
        // A push button centres its mark and label together.
        auto* segment = new QPushButton(this);
        segment->setObjectName(QStringLiteral("reader-annotation-composer-segment-") +
                               readerAnnotationTypeName(types[index]));
        segment->setText(input.fixedLabels ? fixedAnnotationTypeLabel(types[index]) : annotationTypeLabel(types[index]));
        segment->setCheckable(true);
        segment->setIconSize(QSize(kComposerSegmentIconSize, kComposerSegmentIconSize));
        segment->setFixedHeight(kComposerSegmentHeight);
        segment->setFont(panels::panelFont(segment->font(), 13, 600));
        segment->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, since the loop variable is long gone when a click
        // arrives.
        connect(segment, &QPushButton::clicked, this, [this, index] { chooseSegment(index); });
        segmentRow->addWidget(segment);
        segments_ << segment;
    }
    segmentRow->addStretch(1);
    column->addLayout(segmentRow);
    // Runs only once the list is full: it takes the last entry as the right end of the row, which
    // gets the rounded corners.
    restyleSegments();
    // One width for all, room for the mark included, so choosing never shifts the row.
    int segmentWidth = 0;
    for (QPushButton* segment : segments_) {
        segmentWidth = std::max(segmentWidth, segment->fontMetrics().horizontalAdvance(segment->text()));
    }
    // Adds the mark, a gap of 6, the padding on both sides and 2 for the borders: 16 + 6 + 28 + 2
    // = 52. If the widest label measures 40, each segment becomes 92 wide.
    segmentWidth += kComposerSegmentIconSize + 6 + 2 * kComposerSegmentPadding + 2;
    for (QPushButton* segment : segments_) segment->setFixedWidth(segmentWidth);

    auto* card = new panels::PanelBox(14, appearance::withAlpha(colors_.outline, 0.22),
                                      appearance::withAlpha(colors_.outline, 0.6), this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(14, 10, 14, 10);
    selectedText_ = new cards::ElidedLabel(input.selectedText, kSelectedTextMaxLines, card);
    selectedText_->setObjectName(QString(kReaderAnnotationComposerSelectedTextName));
    selectedText_->setFont(panels::panelFont(selectedText_->font(), 13, 400));
    selectedText_->setColour(colors_.mutedText);
    cardLayout->addWidget(selectedText_);
    column->addWidget(card);

    field_ = new ComposerBodyField(kFieldLines, this);
    field_->setObjectName(QString(kReaderAnnotationComposerFieldName));
    field_->setFont(panels::panelFont(field_->font(), kComposerFieldPixelSize, 400));
    field_->setPlaceholderText(input.hintText.value_or(l10n::textOf(QStringLiteral("readerAnnotationHint"))));
    // Setting the text leaves the cursor at the start, so it is moved to the end afterwards and
    // typing continues an existing body.
    field_->setPlainText(input.initialBody.value_or(QString()));
    field_->moveCursor(QTextCursor::End);
    // The sheet's colours, not the application's, so the field matches the page that opened it.
    QPalette fieldPalette = field_->palette();
    // The style sheet below names no colour for the placeholder, so it comes through the palette.
    fieldPalette.setColor(QPalette::PlaceholderText, colors_.mutedText);
    field_->setPalette(fieldPalette);
    // The focus rule changes the border's colour but not its width, so the field keeps its size
    // when it gains focus. Selected text swaps roles: the surface colour on the accent.
    field_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 14px; padding: 6px 10px; selection-background-color: %4; "
                       "selection-color: %1; }"
                       "QPlainTextEdit:focus { border: 1px solid %4; }")
            .arg(appearance::styleSheetColor(colors_.surface), appearance::styleSheetColor(colors_.text),
                 appearance::styleSheetColor(colors_.outline), appearance::styleSheetColor(colors_.accent)));
    column->addWidget(field_);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    // Without this branch remove_ stays null, so code that uses the button must test it first.
    if (input.allowDelete) {
        remove_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::trash, colors_.accent,
                                                            kComposerRemoveIconSize),
                                  l10n::textOf(QStringLiteral("readerRemoveAnnotation")), this);
        remove_->setObjectName(QString(kReaderAnnotationComposerRemoveName));
        remove_->setIconSize(QSize(kComposerRemoveIconSize, kComposerRemoveIconSize));
        remove_->setFlat(true);  // the theme's text button
        connect(remove_, &QPushButton::clicked, this, [this] { remove(); });
        actions->addWidget(remove_);
    }
    // The stretch holds the save button at the right edge, with or without a remove button on the
    // left.
    actions->addStretch(1);
    save_ = new QPushButton(l10n::textOf(QStringLiteral("readerSaveAnnotation")), this);
    save_->setObjectName(QString(kReaderAnnotationComposerSaveName));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    actions->addWidget(save_);
    column->addLayout(actions);

    // Focus given to the sheet as a whole lands in the text field.
    setFocusProxy(field_);
}

// A highlight is not among the segments, so indexOf gives -1 and segment 0, the note, is marked.
// This says what is shown; type_ says what will be saved.
int ReaderAnnotationComposerSheet::markedSegment() const {
    const qsizetype index = segmentTypes().indexOf(type_);
    return index < 0 ? 0 : int(index);
}

// For a sheet opened on a highlight, pressing segment 0 leaves the type alone, while pressing 1
// makes it a thought. After that, pressing 0 makes it a note, and no segment leads back to the
// highlight.
void ReaderAnnotationComposerSheet::chooseSegment(int index) {
    const QList<ReaderAnnotationType> types = segmentTypes();
    if (index < 0 || index >= types.size()) return;
    // Pressing the marked segment of a highlight keeps it a highlight, as nothing else was chosen.
    if (index != markedSegment()) type_ = types[index];
    // Needed even when the type did not change: a click on a checkable button toggles it, so the
    // marked segment would otherwise be left unchecked.
    restyleSegments();
}

void ReaderAnnotationComposerSheet::save() {
    const QString body = text::trimmed(field_->toPlainText());
    // The test looks at type_ and not at the marked segment, so a highlight, though shown as a
    // note, can be saved without a text. A text of blanks alone counts as empty, being trimmed
    // first.
    if (requiresBody(type_) && body.isEmpty()) return;
    panel_->close(
        QVariant::fromValue(ReaderAnnotationComposerResult{.remove = false, .type = type_, .body = body}));
}

// Closes at once, with neither a check of the field nor a question to the user. Type and body are
// fixed values, so whatever was typed is dropped.
void ReaderAnnotationComposerSheet::remove() {
    panel_->close(QVariant::fromValue(ReaderAnnotationComposerResult{
        .remove = true, .type = ReaderAnnotationType::note, .body = QString()}));
}

void ReaderAnnotationComposerSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus at once; the delayed call below repeats it on the next turn of the event
    // loop. The field is that timer's context object, so nothing runs if the sheet is destroyed
    // first.
    field_->setFocus(Qt::OtherFocusReason);
    // The panel hands the focus to its first widget after showing; take it back then.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

void ReaderAnnotationComposerSheet::restyleSegments() {
    const int marked = markedSegment();
    const int last = int(segments_.size()) - 1;
    // Half the height gives full half-circles, 18 for a height of 36. Only the outer corners get
    // it: of three segments the first has 18 on the left, the middle 0 on both sides and the last
    // 18 on the right.
    const int radius = kComposerSegmentHeight / 2;
    for (int index = 0; index <= last; ++index) {
        const bool selected = index == marked;
        QPushButton* segment = segments_[index];
        const QColor fill = selected ? appearance::withAlpha(colors_.accent, 0.16)
                                     : appearance::withAlpha(colors_.outline, 0.12);
        const QColor ink = selected ? colors_.accent : colors_.text;
        // Neighbours share one border line.
        segment->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: %2; border: 1px solid %3; %4"
                "border-top-left-radius: %5px; border-bottom-left-radius: %5px; "
                "border-top-right-radius: %6px; border-bottom-right-radius: %6px; padding: 0 %7px; }")
                .arg(appearance::styleSheetColor(fill), appearance::styleSheetColor(ink),
                     appearance::styleSheetColor(appearance::withAlpha(colors_.outline, 0.9)),
                     index > 0 ? QStringLiteral("border-left-width: 0; ") : QString(),
                     QString::number(index == 0 ? radius : 0), QString::number(index == last ? radius : 0),
                     QString::number(kComposerSegmentPadding)));
        // Clearing the icon matters as much as setting it, as the segment marked before must lose
        // its check mark.
        segment->setIcon(selected ? appearance::AppIcon::icon(appearance::AppIconRole::check, colors_.accent,
                                                              kComposerSegmentIconSize)
                                  : QIcon());
        // This emits toggled but not clicked, so it does not lead back into chooseSegment.
        segment->setChecked(selected);
    }
}

}  // namespace quillory::reader

#include "moc_reader_annotation_composer_sheet.cpp"
