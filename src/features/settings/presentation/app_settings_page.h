#pragma once
// The settings screen. Below 760 logical px of its own width it is a list of
// cards whose groups open as pages of their own ("settings-group"); from 760
// px a 248 px navigation column of groups sits beside the selected group.
// It follows the settings holder and keeps only the selected group's id.
// Inside a desktop utility panel its list has no app bar of its own.

#include "features/settings/presentation/app_settings_page_services.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::settings {

class AppSettingsTiles;
struct SettingsGroupData;

class AppSettingsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTwoPaneMinWidth = 760;
    static constexpr int kNavigationWidth = 248;

    // initialGroupId: the group of a "settings-group" location.
    AppSettingsPage(AppSettingsPageServices services, std::optional<QString> initialGroupId,
                    QWidget* parent = nullptr);
    ~AppSettingsPage() override;

    bool isTwoPane() const;
    // The group shown, or empty when the list is shown.
    QString selectedGroupId() const;
    // Builds the page again now rather than on the next turn of the loop.
    void rebuildNow();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRebuild();
    void handleGroupTap(const SettingsGroupData& group);
    QWidget* buildBar(const SettingsGroupData* selected, bool twoPane);
    QWidget* buildPhoneList(const std::vector<SettingsGroupData>& groups);
    QWidget* buildSplit(const std::vector<SettingsGroupData>& groups, const SettingsGroupData* selected);
    QWidget* buildGroupDetail(const SettingsGroupData& group) const;
    void relayout();

    AppSettingsPageServices services_;
    std::optional<QString> initialGroupId_;
    // Until a group is tapped in two panes, the initial group wins.
    bool followsInitialGroup_ = true;
    std::optional<QString> selectedGroupId_;
    QString shownGroupId_;
    bool shownTwoPane_ = false;
    bool shownInsidePanel_ = false;
    bool rebuildPending_ = false;
    std::unique_ptr<AppSettingsTiles> tiles_;
    QWidget* bar_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace quillory::settings
