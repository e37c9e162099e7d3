#pragma once
// The message centre's tabs, each with an unread dot just after its label.
// Tab buttons sit at the far edge of a stretched tab, away from the centred
// label, so the dots are placed by the bar itself.

#include <QTabBar>

#include <array>

namespace quillory::message {

class MessageCenterTabBar final : public QTabBar {
    Q_OBJECT

public:
    static constexpr int kTabCount = 3;
    static constexpr int kDotGap = 4;

    explicit MessageCenterTabBar(const std::array<QString, kTabCount>& labels, QWidget* parent = nullptr);

    void setUnread(int index, bool unread);
    QWidget* dot(int index) const { return dots_.at(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void tabLayoutChange() override;

private:
    void placeDots();

    std::array<QWidget*, kTabCount> dots_{};
};

}  // namespace quillory::message
