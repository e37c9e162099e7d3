#pragma once
// A battery reading for the page header: level in percent and whether the
// device is charging.

namespace quillory::reader {

struct ReaderBatterySnapshot {
    int level = 100;
    bool charging = false;
    bool operator==(const ReaderBatterySnapshot&) const = default;
};

}  // namespace quillory::reader
