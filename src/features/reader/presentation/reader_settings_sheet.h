#pragma once
// The reader's full settings sheet: the typesetting tab and, only when read
// aloud is turned on, the read-aloud tab, with a tab switch only when both
// show. A change of tab cross-fades; the body scrolls inside the sheet.

#include "features/reader/presentation/reader_tts_settings_tab.h"
#include "shared/controls/shared_panel_colors.h"

#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace quillory::reader {

class ReaderStyleController;

enum class ReaderSettingsTab { typeset, tts };

// The tabs the sheet shows: typeset, then tts with read-aloud on.
QList<ReaderSettingsTab> readerVisibleSettingsTabs(bool readAloudEnabled);

struct ReaderSettingsSheetInputs {
    bool readAloudEnabled = false;
    ReaderSettingsTab initialTab = ReaderSettingsTab::typeset;
    // Called after every change of the typesetting tab.
    std::function<void()> onChanged;
    // The read-aloud tab's state, asked each time the tab is built.
    std::function<ReaderTtsTabInputs()> ttsInputs;
    ReaderTtsTabActions ttsActions;
};

class ReaderSettingsSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 160;

    ReaderSettingsSheet(const controls::SharedPanelColors& colors, ReaderStyleController& style,
                        ReaderSettingsSheetInputs inputs, QWidget* parent = nullptr);

    ReaderSettingsTab selectedTab() const { return selected_; }
    // Null with a single tab.
    QWidget* tabBar() const { return tabBar_; }
    void selectTab(ReaderSettingsTab tab);
    // Builds the read-aloud tab again, after the read-aloud state moved.
    void refreshReadAloud();

private:
    QWidget* buildTab(ReaderSettingsTab tab);

    controls::SharedPanelColors colors_;
    ReaderStyleController& style_;
    ReaderSettingsSheetInputs inputs_;
    QList<ReaderSettingsTab> tabs_;
    ReaderSettingsTab selected_;
    QWidget* tabBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace quillory::reader
