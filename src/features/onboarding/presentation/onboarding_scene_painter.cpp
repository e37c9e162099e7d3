#include "features/onboarding/presentation/onboarding_scene_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace quillory::onboarding {

namespace {

// Enough samples that the polyline is indistinguishable from the curve at
// the sizes the pictures are shown.
constexpr int kTraceSamples = 240;

const QColor kInk(0x60, 0x46, 0x38);
const QColor kPencilBody(0x8B, 0x9D, 0x73);
const QColor kPencilOutline(0x64, 0x74, 0x4F);
const QColor kBranch(0xAC, 0x8B, 0x6D);
const QColor kClue(0xB3, 0x6B, 0x4B);
const QColor kCardFill(0xFF, 0xF1, 0xE1);
const QColor kBubbleFill(0xF3, 0xCC, 0xAE);

QPointF lerp(QPointF from, QPointF to, double t) {
    return from + (to - from) * t;
}

// A hop between two points lifts by 12 units at its middle.
QPointF hop(QPointF from, QPointF to, double x) {
    QPointF point = lerp(from, to, x);
    point.ry() -= 48.0 * x * (1.0 - x);
    return point;
}

QPen roundPen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawTrace(QPainter& painter, const TracedPath& path, double fraction, const QColor& color) {
    const QPolygonF traced = path.tracedTo(fraction);
    if (traced.isEmpty()) return;
    painter.setPen(roundPen(color, kTraceStrokeWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(traced);
}

void drawPencil(QPainter& painter, QPointF tip) {
    painter.save();
    painter.translate(tip);
    const QPolygonF body{{0, 0}, {3, -12}, {27, -43}, {36, -36}, {12, -5}};
    QPen outline(kPencilOutline, 1.5);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(kPencilBody);
    painter.drawPolygon(body);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawPolygon(QPolygonF{{0, 0}, {3, -12}, {12, -5}});
    painter.restore();
}

void paintWriting(QPainter& painter, double progress) {
    drawTrace(painter, writingFirstStroke(), onboardingPhase(progress, 0.12, 0.40), kInk);
    drawTrace(painter, writingSecondStroke(), onboardingPhase(progress, 0.64, 0.85), kInk);
    drawPencil(painter, writingPencilTip(progress));
}

void paintMap(QPainter& painter, double progress) {
    const QPointF centre(150, 106);
    const QPointF ends[] = {{75, 61}, {72, 149}, {226, 151}};
    painter.setPen(roundPen(kBranch, 2.5));
    for (int i = 0; i < 3; ++i) {
        const double grown = onboardingPhase(progress, 0.08 + 0.08 * i, 0.32 + 0.08 * i);
        if (grown <= 0.0) continue;
        painter.drawLine(centre, lerp(centre, ends[i], grown));
    }
    drawTrace(painter, mapClueLine(), onboardingPhase(progress, 0.51, 0.94), kClue);
}

void paintSuggestion(QPainter& painter, double progress) {
    const double p = onboardingPhase(progress, 0.12, 0.68);
    if (p <= 0.0) return;
    painter.save();
    painter.translate(12.0 * (1.0 - p), 8.0 * (1.0 - p));
    painter.setOpacity(p);
    painter.setPen(QPen(kBranch, 1.6));
    painter.setBrush(kCardFill);
    painter.drawRoundedRect(QRectF(QPointF(149, 75), QPointF(261, 158)), 13, 13);
    painter.setPen(roundPen(kBranch, 4));
    painter.drawLine(QPointF(167, 116), QPointF(234, 116));
    painter.drawLine(QPointF(167, 128), QPointF(213, 128));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kClue);
    painter.drawPolygon(QPolygonF{{172, 86}, {175, 93}, {182, 96}, {175, 99}, {172, 106}, {169, 99}, {162, 96}, {169, 93}});

    painter.setOpacity(onboardingPhase(progress, 0.62, 1.0));
    painter.setPen(roundPen(kInk, 1.7));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(236, 140), 5, 5);
    painter.drawLine(QPointF(240, 144), QPointF(244, 148));
    painter.restore();
}

void paintReply(QPainter& painter, double progress) {
    const double p = onboardingPhase(progress, 0.16, 0.84);
    if (p <= 0.0) return;
    painter.save();
    painter.translate(0, 12.0 * (1.0 - p));
    painter.setOpacity(p);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(QPointF(170, 52), QPointF(252, 93)), 13, 13);
    QPainterPath tail;
    tail.addPolygon(QPolygonF{{214, 89}, {227, 89}, {215, 102}});
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBubbleFill);
    painter.drawPath(bubble.united(tail));

    painter.setOpacity(onboardingPhase(progress, 0.39, 0.96));
    painter.setPen(roundPen(kInk, 3.2));
    painter.drawLine(QPointF(184, 68), QPointF(237, 68));
    painter.drawLine(QPointF(184, 78), QPointF(220, 78));
    painter.restore();
}

}  // namespace

double onboardingPhase(double progress, double a, double b) {
    if (progress <= a) return 0.0;
    if (progress >= b) return 1.0;
    const double x = 1.0 - (progress - a) / (b - a);
    return 1.0 - x * x * x;
}

TracedPath::TracedPath(QPainterPath path) : path_(std::move(path)) {
    samples_.reserve(kTraceSamples + 1);
    for (int i = 0; i <= kTraceSamples; ++i) {
        samples_.append(path_.pointAtPercent(static_cast<double>(i) / kTraceSamples));
    }
}

QPointF TracedPath::pointAt(double fraction) const {
    return path_.pointAtPercent(std::clamp(fraction, 0.0, 1.0));
}

QPolygonF TracedPath::tracedTo(double fraction) const {
    if (fraction <= 0.0) return {};
    const double clamped = std::min(fraction, 1.0);
    const int whole = static_cast<int>(std::floor(clamped * kTraceSamples));
    QPolygonF traced = samples_.mid(0, whole + 1);
    if (whole < kTraceSamples) traced.append(pointAt(clamped));
    return traced;
}

const TracedPath& writingFirstStroke() {
    static const TracedPath stroke = [] {
        QPainterPath path(QPointF(113, 111));
        path.cubicTo(QPointF(122, 104), QPointF(126, 114), QPointF(134, 110));
        path.cubicTo(QPointF(146, 104), QPointF(150, 113), QPointF(157, 110));
        path.quadTo(QPointF(164, 107), QPointF(174, 109));
        return TracedPath(path);
    }();
    return stroke;
}

const TracedPath& writingSecondStroke() {
    static const TracedPath stroke = [] {
        QPainterPath path(QPointF(113, 127));
        path.cubicTo(QPointF(122, 121), QPointF(125, 130), QPointF(133, 125));
        path.quadTo(QPointF(142, 121), QPointF(151, 125));
        return TracedPath(path);
    }();
    return stroke;
}

const TracedPath& mapClueLine() {
    static const TracedPath line = [] {
        QPainterPath path(QPointF(224, 58));
        path.cubicTo(QPointF(201, 14), QPointF(146, 26), QPointF(146, 64));
        path.quadTo(QPointF(146, 86), QPointF(150, 106));
        return TracedPath(path);
    }();
    return line;
}

QPointF writingPencilTip(double progress) {
    const TracedPath& first = writingFirstStroke();
    const TracedPath& second = writingSecondStroke();
    if (progress < 0.12) {
        QPointF tip = first.pointAt(0.0);
        tip.ry() -= 10.0 * (1.0 - onboardingPhase(progress, 0.0, 0.12));
        return tip;
    }
    if (progress < 0.49) return first.pointAt(onboardingPhase(progress, 0.12, 0.40));
    if (progress < 0.64) return hop(first.pointAt(1.0), second.pointAt(0.0), onboardingPhase(progress, 0.49, 0.64));
    if (progress < 0.85) return second.pointAt(onboardingPhase(progress, 0.64, 0.85));
    return hop(second.pointAt(1.0), QPointF(217, 160), onboardingPhase(progress, 0.85, 1.0));
}

bool sceneBehindPicture(OnboardingIllustrationKind kind) {
    return kind == OnboardingIllustrationKind::GraphCompanion;
}

void paintOnboardingScene(QPainter& painter, OnboardingIllustrationKind kind, double progress) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case OnboardingIllustrationKind::WritingStudio:
        paintWriting(painter, progress);
        break;
    case OnboardingIllustrationKind::GraphCompanion:
        paintMap(painter, progress);
        break;
    case OnboardingIllustrationKind::AiCompanion:
        paintSuggestion(painter, progress);
        break;
    case OnboardingIllustrationKind::AllianceCircle:
        paintReply(painter, progress);
        break;
    }
    painter.restore();
}

}  // namespace quillory::onboarding
