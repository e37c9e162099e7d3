#pragma once
// The design graph page: a bar with the graph's title, the outline button of
// a story outline and the overflow menu of the kind, the kind's guide card,
// the graph's body and, for graphs without a view of their own, a bottom
// toolbar. Embedded in a desktop panel it has no back button, the panel's
// title and a close button.

#include "features/library/presentation/library_work_detail_content.h"
#include "shell/app_toast_service.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace quillory::platform {
class PictureGallerySaver;
class PreferenceStore;
}
namespace quillory::app {
class AppShareService;
}
namespace quillory::story {
class StoryGraphViewRegistry;
class StoryRepository;
}

namespace quillory::library {

class LibraryGraphDetailBody;

struct LibraryGraphPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    std::shared_ptr<platform::PreferenceStore> preferences;
    std::shared_ptr<const story::StoryGraphViewRegistry> viewRegistry;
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
    // The stored AI switch; true while unread or without it.
    std::function<QCoro::Task<bool>()> loadAiEnabled;
    std::shared_ptr<platform::PictureGallerySaver> gallerySaver;
    std::shared_ptr<app::AppShareService> share;
};

// By kind: the relationship and outline titles, else the stored title, else
// the generic one for a kind outside the catalogue, else the catalogue's.
QString resolveGraphPageTitle(const QString& kind, const QString& storedTitle);

// One entry of the overflow menu; the read-only notice has no id and is disabled.
struct LibraryGraphMenuEntry {
    QString id;
    QString label;
    bool enabled = true;
};

class LibraryGraphPage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryGraphPage(LibraryGraphPageInputs inputs, QWidget* parent = nullptr);

    LibraryGraphDetailBody* body() const { return body_; }
    QString titleText() const;
    const QString& graphKind() const { return graphKind_; }
    bool isReadOnly() const { return readOnly_; }
    bool aiEnabled() const { return aiEnabled_; }
    bool showsGuide() const { return guide_ != nullptr; }
    bool showsBottomToolbar() const { return toolbar_ != nullptr; }
    // The overflow menu's entries for what is known now.
    std::vector<LibraryGraphMenuEntry> menuEntries() const;
    void runMenuEntry(const QString& id);

private:
    QCoro::Task<void> loadAiEnabled();
    QCoro::Task<void> loadGraphKind();
    QCoro::Task<void> dismissGuideCard();
    void onTitleChanged(const QString& title);
    void handleActiveGraphKindChanged(const QString& kind);
    QString effectiveGuideKind() const;
    bool guideDismissed(const QString& kind) const;
    QWidget* buildBar();
    void fillMenu(QMenu& menu);
    void openChapter(const QString& chapterId);
    void goBack();
    // Title, bar buttons, guide card, margins and bottom toolbar from the state.
    void rebuild();

    LibraryGraphPageInputs inputs_;
    QString graphKind_;
    QString activeGraphKind_;
    QString graphTitle_;
    bool readOnly_ = false;
    bool showGuide_ = false;
    bool aiEnabled_ = true;
    QLabel* title_ = nullptr;
    QWidget* outlineButton_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* bodyArea_ = nullptr;
    QWidget* guide_ = nullptr;
    QWidget* toolbar_ = nullptr;
    LibraryGraphDetailBody* body_ = nullptr;
    bool framed_ = false;
};

}  // namespace quillory::library
