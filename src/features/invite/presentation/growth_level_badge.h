#pragma once
// The level chip: the literary emblem and "LV<level>", with " · <title>" when
// a title is given, on one line that ends in an ellipsis when short of room.
// With an action the chip is a button named by its text.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::invite {

class GrowthLiteraryEmblem;

class GrowthLevelBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCompactEmblem = 25;
    static constexpr int kFullEmblem = 29;

    GrowthLevelBadge(int level, std::optional<QString> title, std::function<void()> onTap, bool compact,
                     QWidget* parent = nullptr);

    // "LV<level> · <title>", or "LV<level>" without a title.
    static QString badgeText(int level, const std::optional<QString>& title);
    QString text() const;
    GrowthLiteraryEmblem* emblem() const { return emblem_; }
    // The tappable area; null without an action.
    QAbstractButton* button() const { return button_; }

private:
    GrowthLiteraryEmblem* emblem_ = nullptr;
    cards::ElidedLabel* label_ = nullptr;
    QAbstractButton* button_ = nullptr;
};

}  // namespace quillory::invite
