#pragma once
// The measures and fonts the submission card delegates share.

#include <QFont>

namespace quillory::submission::card_metrics {

inline constexpr int kPad = 14;
inline constexpr int kCoverWidth = 72;
inline constexpr int kCoverHeight = 100;
inline constexpr int kGap = 6;
inline constexpr int kButtonHeight = 32;
inline constexpr int kTagPadX = 8;
QFont titleFont(const QFont& base);
QFont smallFont(const QFont& base);

}  // namespace quillory::submission::card_metrics
