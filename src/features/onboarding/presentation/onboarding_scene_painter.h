#pragma once
// The short animated scene of each introduction picture, drawn in a design
// space of 300 x 210 units. progress runs from 0 to 1 over one play; 1 is
// the finished scene.

#include "features/onboarding/presentation/onboarding_illustration_kind.h"

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

class QPainter;

namespace quillory::onboarding {

inline constexpr QSizeF kOnboardingDesignSize{300.0, 210.0};
inline constexpr int kOnboardingSceneDurationMs = 1500;
inline constexpr double kTraceStrokeWidth = 2.6;

// The ease-out cubic curve over the part of progress between a and b:
// 0 before a, 1 after b.
double onboardingPhase(double progress, double a, double b);

// A path that is drawn progressively from its start, measured by length.
class TracedPath {
public:
    explicit TracedPath(QPainterPath path);

    // The point a trace to fraction (0..1) has reached.
    QPointF pointAt(double fraction) const;
    // The first fraction of the path as a polyline; empty at 0.
    QPolygonF tracedTo(double fraction) const;

private:
    QPainterPath path_;
    QPolygonF samples_;  // equally spaced by length, first and last included
};

// The traced paths of the scenes, for painting and for checks.
const TracedPath& writingFirstStroke();
const TracedPath& writingSecondStroke();
const TracedPath& mapClueLine();

// Where the pencil's tip is at progress.
QPointF writingPencilTip(double progress);

// The map scene lies beneath its picture; the others in front of it.
bool sceneBehindPicture(OnboardingIllustrationKind kind);

// Paints the scene in design units; the caller scales the painter.
void paintOnboardingScene(QPainter& painter, OnboardingIllustrationKind kind, double progress);

}  // namespace quillory::onboarding
