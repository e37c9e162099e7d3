#pragma once
// One bond event as a full page: the event form without its own save
// button, saved from the page's check button; a successful save closes the
// page with true.

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quillory::story {
class BondEventInspectorSheet;
class StoryRepository;
}  // namespace quillory::story

namespace quillory::story_bible {

struct LibraryBondEventEditPageInputs {
    std::shared_ptr<story::StoryRepository> repository;
    QString graphId;
    QString eventId;
    // Closes the page with the saved flag.
    std::function<void(bool saved)> close;
    std::function<void(const QString&)> showError;
    std::function<void()> onBack;
};

class LibraryBondEventEditPage final : public QWidget {
    Q_OBJECT

public:
    explicit LibraryBondEventEditPage(LibraryBondEventEditPageInputs inputs, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // The embedded form; null while loading or when the event was not found.
    story::BondEventInspectorSheet* form() const { return form_; }
    // The not-found or failure text, while it shows.
    QString message() const;
    void save();

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<void> load();

    LibraryBondEventEditPageInputs inputs_;
    bool loading_ = true;
    QStackedWidget* body_ = nullptr;
    QLabel* message_ = nullptr;
    story::BondEventInspectorSheet* form_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace quillory::story_bible
