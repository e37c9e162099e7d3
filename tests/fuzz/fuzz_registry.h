#pragma once
// The fuzz targets the replay executable holds, by name.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillory::fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};

const std::vector<Target>& targets();

}  // namespace quillory::fuzz
