#pragma once
// The small sheet in which an annotation's text is written or edited: its
// kind (note, thought, underline), the annotated passage, the text field and
// save, with remove when the caller allows it. It is the content of a panel
// the caller opens; it saves nothing and closes with a
// ReaderAnnotationComposerResult, or is dismissed with nothing.
//
//     QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(anchor, options,
//         [colors, input](app::AppPanel& panel) -> QWidget* {
//             return new ReaderAnnotationComposerSheet(colors, input, panel);
//         });
//     const std::optional<QVariant> closed = co_await opening;
//     const std::optional<ReaderAnnotationComposerResult> result = readerAnnotationComposerResultOf(closed);

#include "features/reader/domain/reader_state_records.h"
#include "shared/controls/shared_panel_colors.h"

#include <QLatin1String>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace quillory::app {
class AppPanel;
}

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::reader {

inline constexpr QLatin1String kReaderAnnotationComposerName{"reader-annotation-composer"};
inline constexpr QLatin1String kReaderAnnotationComposerSelectedTextName{
    "reader-annotation-composer-selected-text"};
inline constexpr QLatin1String kReaderAnnotationComposerFieldName{"reader-annotation-composer-field"};
inline constexpr QLatin1String kReaderAnnotationComposerRemoveName{"reader-annotation-composer-remove"};
inline constexpr QLatin1String kReaderAnnotationComposerSaveName{"reader-annotation-composer-save"};

struct ReaderAnnotationComposerResult {
    bool remove = false;
    // Note when removing.
    ReaderAnnotationType type = ReaderAnnotationType::note;
    // Trimmed; empty when removing.
    QString body;
    friend bool operator==(const ReaderAnnotationComposerResult&,
                           const ReaderAnnotationComposerResult&) = default;
};

struct ReaderAnnotationComposerInput {
    // The annotated passage, shown read-only.
    QString selectedText;
    std::optional<QString> initialBody;
    ReaderAnnotationType initialType = ReaderAnnotationType::note;
    // The field's placeholder; "readerAnnotationHint" when none.
    std::optional<QString> hintText;
    bool allowDelete = false;
    // The reader's own form: the kinds read "批注", "灵感" and "伏笔" in every language.
    bool fixedLabels = false;
};

// The result a panel closed with; none when it was dismissed or closed with
// anything else.
std::optional<ReaderAnnotationComposerResult> readerAnnotationComposerResultOf(
    const std::optional<QVariant>& closed);

class ReaderAnnotationComposerSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSelectedTextMaxLines = 4;
    static constexpr int kFieldLines = 2;

    ReaderAnnotationComposerSheet(const controls::SharedPanelColors& colors,
                                  const ReaderAnnotationComposerInput& input, app::AppPanel& panel,
                                  QWidget* parent = nullptr);

    // The segments in order: note, thought, underline. Highlight has none.
    static QList<ReaderAnnotationType> segmentTypes();
    // The localised name of a kind.
    static QString annotationTypeLabel(ReaderAnnotationType type);
    // The reader form's fixed name of a kind.
    static QString fixedAnnotationTypeLabel(ReaderAnnotationType type);
    // Note and thought need a text; underline and highlight do not.
    static bool requiresBody(ReaderAnnotationType type);

    ReaderAnnotationType type() const { return type_; }
    // The segment shown as chosen: a highlight shows as note.
    int markedSegment() const;
    // Sets the type to the segment's; the marked one changes nothing, so a
    // highlight stays a highlight until another segment is chosen.
    void chooseSegment(int index);
    // Closes with the type and the trimmed text, unless the type needs a
    // text and there is none: then the sheet stays open and says nothing.
    void save();
    // Closes with a removal.
    void remove();

    QList<QPushButton*> segments() const { return segments_; }
    cards::ElidedLabel* selectedTextLabel() const { return selectedText_; }
    QPlainTextEdit* field() const { return field_; }
    // Null when removal is not allowed.
    QPushButton* removeButton() const { return remove_; }
    QPushButton* saveButton() const { return save_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restyleSegments();

    controls::SharedPanelColors colors_;
    app::AppPanel* panel_;
    ReaderAnnotationType type_;
    QList<QPushButton*> segments_;
    cards::ElidedLabel* selectedText_;
    QPlainTextEdit* field_;
    QPushButton* remove_ = nullptr;
    QPushButton* save_;
};

}  // namespace quillory::reader

Q_DECLARE_METATYPE(quillory::reader::ReaderAnnotationComposerResult)
