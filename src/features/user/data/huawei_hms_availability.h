#pragma once
// Whether Huawei mobile services can sign the author in. This build runs on
// no device that has them, so the answer is always no.

#include <QCoroTask>

namespace quillory::user {

class HuaweiHmsAvailability {
public:
    static HuaweiHmsAvailability& instance();

    // The instance's flag; asks no platform service.
    QCoro::Task<bool> check() const;

private:
    HuaweiHmsAvailability() = default;

    bool available_ = false;
};

}  // namespace quillory::user
