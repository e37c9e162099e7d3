/*
 * Turns generated proposals into editable cards and hands the author's choices back to the flow. A
 * RhythmReviewView builds its cards from the specs, and apply() reads them back as drafts and
 * passes them to the spec's take callback. The sheet closes with true only when take accepts; a
 * refusal or a format error appears in the error line and leaves the edits in place. The
 * confirmation content is independent of the cards and only answers its panel with true or false.
 */
#include "features/ai/presentation/rhythm_generation_review_card.h"

#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/ai/presentation/rhythm_node_summary_dialogs.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "shell/app_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::ai {

namespace {

// Bounds the height by whole text lines plus the frame on both sides and 10 pixels of slack. With
// a line spacing of 20 and a frame width of 1, limits of 2 and 5 lines give 52 and 112 pixels.
QPlainTextEdit* rgrcField(const QString& text, const QString& name, int minLines, int maxLines, QWidget* parent) {
    auto* field = new QPlainTextEdit(text, parent);
    field->setObjectName(name);
    const int line = field->fontMetrics().lineSpacing();
    const int frame = 2 * field->frameWidth() + 10;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    return field;
}

}  // namespace

// The spec is moved into the member first, so the body must read spec_ and not the emptied
// parameter.
RhythmReviewCard::RhythmReviewCard(RhythmReviewCardSpec spec, QWidget* parent) : QFrame(parent), spec_(std::move(spec)) {
    setObjectName(u"rhythm-review-card"_qs);
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    check_ = new QCheckBox(spec_.label, this);
    check_->setObjectName(spec_.checkKey);
    // Checked before the signal is connected: refreshEnabled() uses both text fields, which are
    // still null here. The call at the end of the constructor sets the first state instead.
    check_->setChecked(true);
    connect(check_, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
    head->addWidget(check_);
    if (!spec_.tag.isEmpty()) {
        QLabel* tag = rhythmGenerationLabel(spec_.tag, u"labelSmall"_qs, this, spec_.checkKey + u"-tag"_qs);
        tag->setWordWrap(false);
        QPalette colours = tag->palette();
        colours.setColor(QPalette::WindowText, rhythmGenerationPrimaryColour());
        tag->setPalette(colours);
        head->addWidget(tag);
    }
    head->addStretch();
    column->addLayout(head);
    column->addWidget(rhythmGenerationLabel(spec_.titleLabel, u"labelMedium"_qs, this));
    title_ = rgrcField(spec_.title, spec_.titleKey, 1, 2, this);
    if (!spec_.titleHint.isEmpty()) title_->setPlaceholderText(spec_.titleHint);
    column->addWidget(title_);
    if (!spec_.titleHint.isEmpty()) {
        QLabel* hint = rhythmGenerationLabel(spec_.titleHint, u"bodySmall"_qs, this, spec_.titleKey + u"-hint"_qs);
        hint->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(hint);
    }
    column->addWidget(rhythmGenerationLabel(spec_.summaryLabel, u"labelMedium"_qs, this));
    summary_ = rgrcField(spec_.summary, spec_.summaryKey, spec_.summaryLines.first, spec_.summaryLines.second, this);
    column->addWidget(summary_);
    refreshEnabled();
}

bool RhythmReviewCard::isSelected() const { return check_->isChecked(); }
QString RhythmReviewCard::title() const { return title_->toPlainText(); }
QString RhythmReviewCard::summary() const { return summary_->toPlainText(); }

void RhythmReviewCard::refreshEnabled() {
    // A disabled title still returns its text, so the draft of a kept title carries the original
    // wording.
    title_->setEnabled(isSelected() && spec_.titleEditable);
    summary_->setEnabled(isSelected());
}

std::function<QWidget*(app::AppPanel&)> rhythmConfirmationContent(QString key, QString intro, QStringList lines,
                                                                  QString confirmText) {
    // The strings are captured by value because the panel may build the content after this
    // function has returned.
    return [key, intro, lines, confirmText](app::AppPanel& panel) -> QWidget* {
        auto* root = new QWidget;
        root->setObjectName(key);
        root->setFixedWidth(420);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        rows->addWidget(rhythmGenerationLabel(intro, u"bodyMedium"_qs, body, key + u"-intro"_qs));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Rows are named by position, so the first line under key "k" is "k-line-0".
            rows->addWidget(rhythmGenerationLabel(lines[i], u"bodyMedium"_qs, body, key + u"-line-"_qs + QString::number(i)));
        }
        rows->addStretch();
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(body);
        scroll->setMaximumHeight(360);
        column->addWidget(scroll);
        auto* foot = new QHBoxLayout;
        foot->addStretch();
        app::AppPanel* handle = &panel;
        QPushButton* cancel = rhythmGenerationButton(rhythmSummaryText(u"取消"_qs, u"Cancel"_qs), key + u"-cancel"_qs,
                                                     RhythmButtonKind::text, root);
        QObject::connect(cancel, &QPushButton::clicked, root, [handle] { handle->close(false); });
        QPushButton* confirm = rhythmGenerationButton(confirmText, key + u"-accept"_qs, RhythmButtonKind::primary, root);
        QObject::connect(confirm, &QPushButton::clicked, root, [handle] { handle->close(true); });
        foot->addWidget(cancel);
        foot->addWidget(confirm);
        column->addLayout(foot);
        return root;
    };
}

// The panel is held by reference and must outlive the view.
RhythmReviewView::RhythmReviewView(RhythmReviewViewSpec spec, app::AppPanel& panel)
    : spec_(std::move(spec)), panel_(panel) {
    setObjectName(spec_.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Cards keep the order of the specs, so draft i in apply() belongs to proposal i.
    for (const RhythmReviewCardSpec& cardSpec : spec_.cards) {
        auto* card = new RhythmReviewCard(cardSpec, this);
        cards_.push_back(card);
        column->addWidget(card);
    }
    error_ = rhythmGenerationErrorLabel(this, spec_.errorName);
    error_->hide();
    column->addWidget(error_);
    // Only the row is used; Cancel is already wired to the panel by the helper.
    column->addLayout(rhythmSheetButtons(this, spec_.cancelName, spec_.applyName,
                                         rhythmSummaryText(u"采用选中"_qs, u"Use selected"_qs), panel_,
                                         [this] { apply(); })
                          .row);
    column->addStretch();
}

// Unselected cards are sent too, with selected set to false, so the positions still match the
// proposals. A false result from take means nothing was chosen. Other exception types than
// RhythmAiFormatError pass through to the caller.
void RhythmReviewView::apply() {
    std::vector<RhythmProposalDraft> drafts;
    for (const RhythmReviewCard* card : cards_) drafts.push_back({card->isSelected(), card->title(), card->summary()});
    try {
        if (!spec_.take(drafts)) {
            showError(spec_.noneChosen);
            return;
        }
    } catch (const story::RhythmAiFormatError& error) {
        showError(error.message());
        return;
    }
    panel_.close(true);
}

// The label stays hidden until the first message, and a later one replaces its text.
void RhythmReviewView::showError(const QString& text) {
    error_->setText(text);
    error_->show();
}

}  // namespace quillory::ai

#include "moc_rhythm_generation_review_card.cpp"
