/*
 * Lays out a progress label, a slider and two chapter buttons, and keeps the chosen position as a
 * draft between 0 and 1. Slider movement goes through moveDraft, which changes the draft and the
 * label and nothing else. Letting go calls release, which hands the draft to the seek callback, so
 * one drag seeks once however far it travels.
 */
#include "features/reader/presentation/reader_reading_controls_sheet.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_setting_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {

// params_ is declared before draft_ and so is initialised first; draft_ depends on that order
// because it reads params_.progress.
ReaderReadingControlsSheet::ReaderReadingControlsSheet(ReaderReadingControlsParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), draft_(std::clamp(params_.progress, 0.0, 1.0)) {
    setObjectName(QStringLiteral("reader-reading-controls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("reader-reading-controls-label"));
    label_->setAlignment(Qt::AlignCenter);
    QFont font = label_->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, params_.colors.text);
    label_->setPalette(palette);
    column->addWidget(label_);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("reader-reading-controls-slider"));
    slider_->setRange(0, kSliderSteps);
    // Set before valueChanged is connected, so the draft keeps its exact start: 0.12345 puts the
    // slider on step 123 while draft_ stays 0.12345 until the slider moves.
    slider_->setValue(int(std::lround(draft_ * kSliderSteps)));
    slider_->setStyleSheet(readerSliderStyle(params_.colors));
    // The conversion to double matters: step 250 gives 0.25, where integer division would give 0
    // for every step below the last.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) { moveDraft(double(value) / kSliderSteps); });
    connect(slider_, &QSlider::sliderReleased, this, &ReaderReadingControlsSheet::release);
    column->addWidget(slider_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    previous_ = new QPushButton(ReaderCopy::previousChapter(), this);
    previous_->setObjectName(QStringLiteral("reader-reading-controls-previous"));
    previous_->setEnabled(bool(params_.previousChapter));
    connect(previous_, &QPushButton::clicked, this, [this] {
        if (params_.previousChapter) params_.previousChapter();
    });
    next_ = new QPushButton(ReaderCopy::nextChapter(), this);
    next_->setObjectName(QStringLiteral("reader-reading-controls-next"));
    next_->setEnabled(bool(params_.nextChapter));
    connect(next_, &QPushButton::clicked, this, [this] {
        if (params_.nextChapter) params_.nextChapter();
    });
    buttons->addWidget(previous_, 1);
    buttons->addWidget(next_, 1);
    column->addLayout(buttons);
    // Nothing above has gone through moveDraft, so the first label text has to be set here.
    label_->setText(readerDraftProgressLabel(draft_, params_.mode, params_.pageCount));
}

// Leaves the slider where it is: a direct caller changes only the draft and the label.
void ReaderReadingControlsSheet::moveDraft(double progress) {
    draft_ = std::clamp(progress, 0.0, 1.0);
    label_->setText(readerDraftProgressLabel(draft_, params_.mode, params_.pageCount));
}

void ReaderReadingControlsSheet::release() {
    if (params_.seek) params_.seek(draft_);
}

}  // namespace quillory::reader

#include "moc_reader_reading_controls_sheet.cpp"
