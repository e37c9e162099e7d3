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
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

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

// One proposal as the author left it in the review sheet.
struct RhythmProposalDraft {
    bool selected = true;
    QString title;
    QString summary;
};

struct RhythmReviewViewSpec {
    QString objectName;
    QString errorName;
    QString cancelName;
    QString applyName;
    // The error line when nothing was chosen.
    QString noneChosen;
    std::vector<RhythmReviewCardSpec> cards;
    // Keeps what the drafts choose and says whether they chose anything;
    // throws RhythmAiFormatError with the message to show.
    std::function<bool(const std::vector<RhythmProposalDraft>& drafts)> take;
};

// The review step of both flows: one card per proposal, the error line, and
// Cancel and "Use selected", which closes the sheet with true once the
// selected drafts were taken.
class RhythmReviewView final : public QWidget {
    Q_OBJECT

public:
    RhythmReviewView(RhythmReviewViewSpec spec, app::AppPanel& panel);

private:
    void apply();
    void showError(const QString& text);

    RhythmReviewViewSpec spec_;
    app::AppPanel& panel_;
    std::vector<RhythmReviewCard*> cards_;
    QLabel* error_ = nullptr;
};

// A confirmation's body: the intro, one line each, Cancel (false) and the
// primary confirm button (true).
std::function<QWidget*(app::AppPanel&)> rhythmConfirmationContent(QString key, QString intro, QStringList lines,
                                                                  QString confirmText);

}  // namespace quillory::ai
