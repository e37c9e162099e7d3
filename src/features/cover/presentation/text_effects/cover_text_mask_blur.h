#pragma once
// The soft edge of cover text shadows and glows: a separable box blur run
// three times, which comes close to a Gaussian of the given sigma.

#include <QImage>

namespace quillory::cover {

// The sigma of a shadow's blur radius, as the text engine of the design tool reads it.
inline double coverTextBlurSigma(double blurRadius) { return blurRadius > 0 ? 0.57735 * blurRadius + 0.5 : 0; }

// Blurs an Alpha8 mask in place, sigma in its own pixels; pixels outside count as clear.
void blurCoverTextMask(QImage& mask, double sigma);

}  // namespace quillory::cover
