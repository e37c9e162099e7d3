#pragma once
// The parts the review and confirmation steps of both rhythm generation
// flows are made of: one proposal's card (its check box, label, optional
// tag, title and summary fields, enabled only while it is selected) and the
// confirmation dialog's content with its lines.

#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace quillory::app {
class AppPanel;
}

namespace quillory::ai {

struct RhythmReviewCardSpec {
    QString label;
    // A small primary-coloured tag beside the label; none when empty.
    QString tag;
    QString titleLabel;
    QString summaryLabel;
    QString title;
    QString summary;
    // A title that is kept as it is stays disabled, with this hint.
    bool titleEditable = true;
    QString titleHint;
    QString checkKey;
    QString titleKey;
    QString summaryKey;
    // The summary field's least and most visible lines.
    std::pair<int, int> summaryLines{2, 5};
};

class RhythmReviewCard final : public QFrame {
    Q_OBJECT

public:
    explicit RhythmReviewCard(RhythmReviewCardSpec spec, QWidget* parent = nullptr);

    bool isSelected() const;
    QString title() const;
    QString summary() const;

private:
    void refreshEnabled();

    RhythmReviewCardSpec spec_;
    QCheckBox* check_ = nullptr;
    QPlainTextEdit* title_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
};

// A confirmation's body: the intro, one line each, Cancel (false) and the
// primary confirm button (true).
std::function<QWidget*(app::AppPanel&)> rhythmConfirmationContent(QString key, QString intro, QStringList lines,
                                                                  QString confirmText);

}  // namespace quillory::ai
