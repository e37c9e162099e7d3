#pragma once
// The two small forms that take a rhythm node's title and summary: one for
// a new stage or beat, one for an existing node. They write nothing; a
// blank title keeps the form open, and both texts come back trimmed.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quillory::library {

struct RhythmNodeSheetResult {
    QString title;
    QString summary;

    friend bool operator==(const RhythmNodeSheetResult&, const RhythmNodeSheetResult&) = default;
};

// The title line, a three-line summary, and cancel beside the submit button.
class RhythmNodeSheet final : public QWidget {
    Q_OBJECT

public:
    RhythmNodeSheet(const QString& submitLabel, const QString& initialTitle, const QString& initialSummary,
                    std::function<void(const RhythmNodeSheetResult&)> onSubmit, std::function<void()> onCancel,
                    QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* summaryField() const { return summary_; }
    QPushButton* submitButton() const { return submit_; }
    // Nothing with a blank title.
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void(const RhythmNodeSheetResult&)> onSubmit_;
    QLineEdit* title_;
    QPlainTextEdit* summary_;
    QPushButton* submit_;
};

// Over anchor's window; nothing when dismissed, cancelled or anchor goes.
QCoro::Task<std::optional<RhythmNodeSheetResult>> showRhythmNodeCreateSheet(QWidget* anchor, QString sheetTitle);
QCoro::Task<std::optional<RhythmNodeSheetResult>> showRhythmNodeEditSheet(QWidget* anchor, QString title,
                                                                          QString summary);

}  // namespace quillory::library
