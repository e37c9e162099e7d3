#pragma once
// What the user meets when nothing on the desktop could open an address: a
// notice naming it with "Copy address", so the address still reaches a
// browser by hand. One such notice shows at a time; a newer one replaces it.

#include "shell/app_toast_service.h"

#include <QString>

#include <memory>

class QUrl;

namespace quillory::app {

class AppClipboardService;

class UnopenedAddressNotice {
public:
    UnopenedAddressNotice(std::shared_ptr<const AppToastService> toasts, std::shared_ptr<AppClipboardService> clipboard);

    void show(const QUrl& address) const;

    // Long addresses are cut in the middle on screen; the copy is whole.
    static QString shownAddress(const QUrl& address);

private:
    std::shared_ptr<const AppToastService> toasts_;
    std::shared_ptr<AppClipboardService> clipboard_;
    // The notice on screen, taken away for the next.
    std::shared_ptr<ToastHandle> shown_ = std::make_shared<ToastHandle>();
};

}  // namespace quillory::app
