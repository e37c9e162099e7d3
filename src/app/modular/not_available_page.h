#pragma once
// Stands in for a page whose feature is not built yet, so every route leads
// somewhere honest.

#include <QWidget>

namespace quillory::app {

class NotAvailablePage : public QWidget {
public:
    NotAvailablePage(const QString& routeName, QWidget* parent = nullptr);
};

}  // namespace quillory::app
