#pragma once
// A feed of the day-by-day statistics.

#include <QString>

namespace quillory::stats {

class StatProvider {
public:
    virtual ~StatProvider() = default;
    virtual QString id() const = 0;
};

}  // namespace quillory::stats
