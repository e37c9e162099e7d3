/*
 * Serves one shared object, built on first use, whose check returns a stored flag without awaiting
 * anything.
 */
#include "features/user/data/huawei_hms_availability.h"

namespace quillory::user {

HuaweiHmsAvailability& HuaweiHmsAvailability::instance() {
    static HuaweiHmsAvailability availability;
    return availability;
}

QCoro::Task<bool> HuaweiHmsAvailability::check() const {
    const bool available = available_;
    co_return available;
}

}  // namespace quillory::user
