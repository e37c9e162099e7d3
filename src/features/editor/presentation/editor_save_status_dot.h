#pragma once
// The small round save indicator beside the save text: the theme's outline
// colour when saved, its error colour otherwise, pulsing between 0.28 and
// full opacity (900 ms each way, ease in-out) while saving. The label is the
// surrounding screen's.

#include "features/editor/presentation/editor_save_status.h"
#include "shared/appearance/app_color_scheme.h"

#include <QWidget>

class QVariantAnimation;

namespace quillory::editor {

class EditorSaveStatusDot : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPulseMs = 900;
    static constexpr double kMinOpacity = 0.28;

    EditorSaveStatusDot(EditorSaveStatus status, const appearance::AppColorScheme& scheme, int size = 8,
                        QWidget* parent = nullptr);

    void setStatus(EditorSaveStatus status);
    void setScheme(const appearance::AppColorScheme& scheme);
    EditorSaveStatus status() const { return status_; }
    QColor color() const;
    double opacity() const { return opacity_; }
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncAnimation();

    EditorSaveStatus status_;
    appearance::AppColorScheme scheme_;
    int size_;
    double opacity_ = 1.0;
    QVariantAnimation* pulse_;
};

}  // namespace quillory::editor
