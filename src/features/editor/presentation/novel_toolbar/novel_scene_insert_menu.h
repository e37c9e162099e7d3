#pragma once
// The "#" menu of the novel toolbar: the scene tags to insert as chips, in
// groups (this chapter's tags, then the time presets), inside a scrollable
// menu panel. A tap on a chip hands its tag (without "#") to onPicked.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace quillory::editor {

class NovelToolbarMenuPanel;

class NovelSceneInsertMenu : public QWidget {
    Q_OBJECT

public:
    // The objectName of the menu's scroll area.
    static QString scrollKey() { return QStringLiteral("novel-scene-insert-scroll-view"); }

    // languageCode picks the time presets: "zh" the Chinese ones.
    NovelSceneInsertMenu(QStringList sceneTags, std::function<void(const QString& tag)> onPicked,
                         QString languageCode, QWidget* parent = nullptr);

    // The twelve time presets in their order: Chinese for "zh", else English.
    static QStringList timePresetsForLanguage(const QString& languageCode);

    NovelToolbarMenuPanel* panel() const { return panel_; }

private:
    NovelToolbarMenuPanel* panel_;
};

}  // namespace quillory::editor
