#pragma once
// The message panel of the store's pages when a load fails or finds
// nothing: centred, the title in bold, the message below and, only when
// both the label and the action are given, a filled button running it.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::online_store {

class OnlineStoreStatePanel final : public QWidget {
    Q_OBJECT

public:
    OnlineStoreStatePanel(const QString& title, const QString& message,
                          std::optional<QString> actionLabel = std::nullopt, std::function<void()> onAction = nullptr,
                          QWidget* parent = nullptr);
};

}  // namespace quillory::online_store
