#pragma once
// The circular badge of a growth level: the level's writing motif drawn in
// the theme's on-primary-container colour inside a thin circle of the
// surface colour. The drawing is kept as a picture and redrawn only when
// the motif or the colour changes (a new level, a theme change); the circle
// is kept the same way.

#include "features/invite/presentation/growth_literary_motif_painter.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quillory::invite {

class GrowthLiteraryEmblem : public QWidget {
    Q_OBJECT

public:
    // size: the circle's diameter in logical pixels.
    GrowthLiteraryEmblem(int level, double size, QWidget* parent = nullptr);

    void setLevel(int level);
    int level() const { return level_; }
    GrowthLiteraryMotif motif() const { return growthLiteraryMotifForLevel(level_); }
    // The drawing colour of the current theme.
    static QColor drawingColour();
    // How many times the motif was drawn anew, for the check that a rebuild reuses it.
    int motifPaints() const { return motifPaints_; }
    // Takes the theme's colours again, as a theme change does.
    void rebuild();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintMotif();
    void paintFrame(const QColor& fill, const QColor& border, qreal ratio);

    int level_;
    double size_;
    std::optional<LiteraryMotifPainter> painter_;
    QImage motif_;
    // The circle and its border, kept while the size, the ratio and the colours stay.
    QImage frame_;
    QColor frameFill_;
    QColor frameBorder_;
    int motifPaints_ = 0;
};

}  // namespace quillory::invite
