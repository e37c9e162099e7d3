#pragma once
// Writing statistics for the benchmarks' workspaces: the real provider,
// booking into preferences that live in memory.

#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "platform/preferences/preference_store.h"

#include <memory>

namespace quillory::bench {

inline std::shared_ptr<stats::WritingStatProvider> memoryWritingStats() {
    return std::make_shared<stats::WritingStatProvider>(
        std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
}

}  // namespace quillory::bench
