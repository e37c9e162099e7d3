#pragma once
// How a submission's status and notes look: the label, icon and tone of each
// status, the status chip and the note timeline. Each draws through one paint
// function, so the widgets and the list delegates agree.

#include "features/submission/domain/submission_display_work.h"
#include "features/submission/domain/submission_status.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon_role.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QPainter;

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::submission {

// The app's two accent colours; an invalid colour is unset and the tone falls
// back to the scheme.
struct SubmissionAccents {
    QColor first;
    QColor second;
};

QString submissionStatusLabel(const l10n::AppLocalizations& texts, SubmissionStatus status);
QColor submissionStatusTone(const appearance::AppColorScheme& scheme, SubmissionStatus status,
                            const SubmissionAccents& accents = {});
appearance::AppIconRole submissionStatusIcon(SubmissionStatus status);
// The current theme's scheme and tone.
appearance::AppColorScheme submissionScheme();
QColor submissionStatusTone(SubmissionStatus status);

class SubmissionStatusChip final : public QWidget {
    Q_OBJECT

public:
    explicit SubmissionStatusChip(SubmissionStatus status, QWidget* parent = nullptr);

    SubmissionStatus status() const { return status_; }
    QString label() const;

    static QSize sizeFor(SubmissionStatus status, const QFont& font);
    // Draws the pill with its top left at origin.
    static void paint(QPainter& painter, const QPoint& origin, SubmissionStatus status, const QFont& font);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SubmissionStatus status_;
};

class SubmissionNoteTimeline final : public QWidget {
    Q_OBJECT

public:
    explicit SubmissionNoteTimeline(const SubmissionItem& submission, QWidget* parent = nullptr);

    // The rows' texts as shown.
    QStringList rowTexts() const;

    static QStringList rowTexts(const std::vector<SubmissionNoteEntry>& entries);
    // 0 without entries.
    static int heightFor(const std::vector<SubmissionNoteEntry>& entries, int width, const QFont& font);
    static void paint(QPainter& painter, const QRect& box, const std::vector<SubmissionNoteEntry>& entries,
                      const QFont& font);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SubmissionNoteEntry> entries_;
};

}  // namespace quillory::submission
