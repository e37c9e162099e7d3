#pragma once
// The message panel of the store's pages when a load fails or finds
// nothing: centred, the title in bold, the message below and, only when
// both the label and the action are given, a filled button running it.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quillory::controls {
class AppPrimaryActionButton;
}

namespace quillory::social {
struct SocialErrorNotice;
}

namespace quillory::online_store {

class OnlineStoreStatePanel final : public QWidget {
    Q_OBJECT

public:
    OnlineStoreStatePanel(const QString& title, const QString& message,
                          std::optional<QString> actionLabel = std::nullopt, std::function<void()> onAction = nullptr,
                          QWidget* parent = nullptr);

    // A failed load as the social error presenter words it, with its details
    // line. A page that failed may always be asked again, so the button
    // retries, or signs in when the failure needs it and signIn is given.
    static OnlineStoreStatePanel* forFailure(const social::SocialErrorNotice& notice, std::function<void()> retry,
                                             std::function<void()> signIn = nullptr, QWidget* parent = nullptr);

    void present(const QString& title, const QString& message, std::optional<QString> actionLabel = std::nullopt,
              std::function<void()> onAction = nullptr);
    void presentFailure(const social::SocialErrorNotice& notice, std::function<void()> retry,
                     std::function<void()> signIn = nullptr);

private:
    QLabel* heading_ = nullptr;
    QLabel* body_ = nullptr;
    controls::AppPrimaryActionButton* action_ = nullptr;
};

}  // namespace quillory::online_store
