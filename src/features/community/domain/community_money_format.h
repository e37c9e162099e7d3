#pragma once
// How the academy promotion pages write share rates; money goes through
// l10n::formatMoneyFen like every page's.

#include <QString>
#include <QtGlobal>

namespace quillory::community {

// The rate as a percent: no decimal when rate × 100 lies within 1e-9 of a
// whole number (0.07 → "7%"), else one (0.125 → "12.5%").
QString communityPercent(double rate);

}  // namespace quillory::community
