#pragma once
// The texts of the toasts shown in a window, for tests that check what the author was told.

#include "shell/toast_overlay.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace quillory::test {

// Every label of every toast card in the window, in order.
inline QStringList toastTexts(const QWidget& window) {
    QStringList texts;
    for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
        for (const QLabel* label : card->findChildren<QLabel*>()) texts.append(label->text());
    }
    return texts;
}

}  // namespace quillory::test
