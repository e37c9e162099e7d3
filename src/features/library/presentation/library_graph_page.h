#pragma once
// The design graph page: a bar with the graph's title, the outline button of
// a rhythm outline and the overflow menu over the graph's body. Embedded in a
// desktop panel it has no back button, the panel's title and a close button.

#include "features/library/presentation/library_work_detail_content.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;

namespace quillory::platform {
class PreferenceStore;
}
namespace quillory::story {
class StoryRepository;
}

namespace quillory::library {

class LibraryGraphDetailBody;

struct LibraryGraphPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    std::shared_ptr<platform::PreferenceStore> preferences;
    QString workId;
    QString graphId;
    // Shown in place of the graph's own title.
    std::optional<QString> title;
    bool embedded = false;
    std::function<void()> onClose;
    // True when it popped the page.
    std::function<bool()> pop;
    std::function<void(const QString& name, const QHash<QString, QString>& pathParameters,
                       const LibraryWorkRouteQuery& query)>
        push;
    // The host's notice; the rhythm workspace's next notice replaces it by its handle.
    std::function<app::ToastHandle(const QString& text)> showMessage;
    // The AI panel's chapter analysis, for the chapter detail sheet; completes when it closes.
    std::function<QCoro::Task<void>(QString chapterId)> openAiPanel;
};

// By kind: the outline, relationship and world titles of the catalogue, else
// the stored title, else the generic one.
QString resolveGraphPageTitle(const QString& kind, const QString& storedTitle);

class LibraryGraphPage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryGraphPage(LibraryGraphPageInputs inputs, QWidget* parent = nullptr);

    LibraryGraphDetailBody* body() const { return body_; }
    QString titleText() const;
    // The overflow menu's entries for the kind known now, by id.
    QStringList menuIds() const;
    void runMenuEntry(const QString& id);
    QCoro::Task<void> exportPng();

private:
    void onGraphLoaded(const QString& kind, const QString& title);
    QWidget* buildBar();
    void fillMenu(QMenu& menu);
    void openChapter(const QString& chapterId);
    void goBack();
    void refreshBar();

    LibraryGraphPageInputs inputs_;
    QString graphKind_;
    QString graphTitle_;
    QLabel* title_ = nullptr;
    QWidget* outlineButton_ = nullptr;
    LibraryGraphDetailBody* body_ = nullptr;
};

}  // namespace quillory::library
