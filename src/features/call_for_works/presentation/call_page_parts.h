#pragma once
// What the board's pages share: their services, the app bar, the centred
// state panel and the list view that draws calls with one of the delegates.

#include "features/call_for_works/data/call_repository.h"
#include "shell/app_panel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QListView>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QLabel;

class QScrollArea;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::controls {
class SharedPageAppBar;
}

namespace quillory::images {
class ImageLoader;
}

namespace quillory::calls {

class CallCardDelegate;
class CallListModel;

struct CallPageServices {
    std::shared_ptr<CallRepository> repository;
    // Badge logos; none shows the verified icon.
    std::shared_ptr<images::ImageLoader> images;
    // Opens a route by name on top of the page.
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters,
                        const QList<std::pair<QString, QString>>& queryParameters)>
        push;
    // Going back; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    // One short notice at the bottom of the window.
    std::function<void(const QString& text)> snack;
};

// A caught failure in the user's words: what happened and what to do, never a
// status or the server's own text.
QString callFailureText(const social::SocialApiException& failure);
QString callFailureText(const CallRepository& repository, const std::exception_ptr& error);

// Flips a listed call's favourite mark, replaces its row in the list and tells
// how it went; once the page is gone nothing more is touched.
QCoro::Task<void> toggleListedCallFavorite(QPointer<QWidget> page, CallListModel* list, CallPageServices services,
                                           CallItem item);

// The board's app bar ("call-app-bar"): back while the navigator can pop, the title, then actions.
controls::SharedPageAppBar* newCallAppBar(const QString& title, const CallPageServices& services,
                                          QWidget* parent = nullptr);

// An alert-style dialog of the call pages, in the theme's palette.
app::AppPanelOptions callDialogOptions(const QString& contentKey, const QString& title, double maxWidth = 440);

// A question answered with a text: a label, a three-line field and cancel and
// confirm. Its parts are named "<prefix>-dialog", "-label", "-text",
// "-cancel" and "-confirm". The text typed, or none when cancelled.
QCoro::Task<std::optional<QString>> askCallText(QWidget* anchor, QString prefix, QString title, QString label);

// A scrolling page body that never scrolls sideways.
QScrollArea* newCallScrollArea(const QString& objectName, QWidget* content);

// The extended floating button's place: the page's bottom-right corner.
QWidget* callFloatingButtonRow(QWidget* button);

// A centred title, description and, with an action text, a filled button.
class CallStatePanel final : public QWidget {
    Q_OBJECT

public:
    CallStatePanel(const QString& objectName, QWidget* parent = nullptr);
    void show(const QString& title, const QString& description, const QString& actionText = QString(),
              std::function<void()> action = {});

private:
    QLabel* title_;
    QLabel* description_;
    QWidget* button_;
    std::function<void()> action_;
};

// A list of calls drawn by a delegate. fitted: as tall as its rows, with no
// scrolling of its own (the home page's sections).
class CallListView final : public QListView {
    Q_OBJECT

public:
    CallListView(CallListModel* model, CallCardDelegate* delegate, bool fitted, QWidget* parent = nullptr);
    CallCardDelegate* cardDelegate() const { return delegate_; }
    // The rectangle of the row's star in viewport coordinates.
    QRect starRect(int row) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight() const;
    CallListModel* calls_;
    CallCardDelegate* delegate_;
    bool fitted_;
};

}  // namespace quillory::calls
