#pragma once
// One candidate of the AI cover sheet: its number, a 2:3 preview (from the
// candidate's own bytes, else its https thumbnail), and the apply and export
// buttons. The sheet owns the state; the card shows it.

#include "features/ai/domain/cover_image_candidate.h"

#include <QCoroTask>
#include <QFrame>
#include <QImage>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace quillory::controls {
class AppBusyIndicator;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::cover {

struct CoverAiSheetState;

class CoverAiCandidateCard final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kPreviewWidth = 160;
    static constexpr int kPreviewHeight = 240;

    CoverAiCandidateCard(ai::CoverImageCandidate candidate, int index, std::shared_ptr<images::ImageLoader> loader,
                         std::function<void()> onApply, std::function<void()> onSaveOriginal,
                         QWidget* parent = nullptr);

    const ai::CoverImageCandidate& candidate() const { return candidate_; }
    // The text the preview shows in place of a picture; empty while it shows one.
    QString previewText() const;
    bool hasPreviewPicture() const;
    void showState(const CoverAiSheetState& state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadPreview();
    void showPicture(const QImage& picture);

    ai::CoverImageCandidate candidate_;
    std::shared_ptr<images::ImageLoader> loader_;
    bool applying_ = false;
    QLabel* label_ = nullptr;
    QLabel* savingLabel_ = nullptr;
    controls::AppBusyIndicator* savingRing_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    controls::AppBusyIndicator* exportRing_ = nullptr;
    QLabel* exportNotice_ = nullptr;
};

}  // namespace quillory::cover
