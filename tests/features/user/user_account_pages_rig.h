/*
 * Keeps one page at a time in an exposed window and drives it by object name. The plain lookups
 * search the whole window, while the layer lookups search just the panel that is open at that
 * moment. Server answers are queued before the step that sends the request, and both sign-in and
 * restore queue a token answer followed by the account record.
 */
#pragma once
// The session rig with a shown window for the account security, profile and
// legacy card pages: sign-in and restore against the local server, the
// toasts of the window and the panels opened over it.

#include "product_look.h"
#include "scoped_language.h"
#include "user_session_rig.h"

#include "core/json.h"
#include "features/user/data/secure_user_token_store.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace user_account_pages_rig {

using namespace quillory;
using quillory::test::FakeQuilloryServer;

// The parse result is dereferenced unchecked, so the text has to be valid JSON.
inline json::Json pageJson(const char* text) { return *json::parse(QByteArrayView(text)); }
inline json::Json pageBody(const QByteArray& body) { return *json::parse(QByteArrayView(body)); }
inline QString pageKey(const char* key) { return l10n::textOf(QLatin1String(key)); }

struct AccountPagesRig : user_session_rig::UserSessionRig {
    explicit AccountPagesRig(const QString& language = QStringLiteral("en"))
        : UserSessionRig(language), scopedLanguage(language) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(720, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // The page goes first, while the window, the language and the session of the base rig that it
    // may use still exist. If it is already gone, the pointer is null and the delete does nothing.
    ~AccountPagesRig() { delete page.data(); }

    template <class Page>
    Page* show(Page* built) {
        // The new page is already built here, so both exist for a moment. Removing the old one
        // keeps lookups by name from finding its widgets.
        delete page.data();
        page = built;
        window.layout()->addWidget(built);
        built->show();
        return built;
    }

    std::shared_ptr<app::AppToastService> toast() {
        // The service asks for the window through the captured rig, so it must not be used after
        // the rig is gone.
        return std::make_shared<app::AppToastService>([this] { return &window; });
    }

    // Signs in with the account record the server answers for "/user/me".
    void signIn(const char* user, const char* jwt = "j1") {
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/login"),
                       FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QString::fromUtf8(jwt)));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(pageJson(user)));
        bool signedIn = false;
        QCoro::connect(
            session.signInWithPassword(QStringLiteral("mira@example.com"), QStringLiteral("secret-1")),
            &window, [&signedIn](bool done) { signedIn = done; });
        // A sign-in that ends with false leaves the flag down, so it fails here by timeout just
        // like one that never ends.
        QTRY_VERIFY(signedIn);
    }
    // The start-up restore with a stored refresh token, answered with the user.
    void restore(const char* user) {
        // The token has to be stored before the restore starts, since that is what it reads; the
        // refresh answer then replaces "r0" with "r1".
        quillory::test::run(
            secure->write(user::SecureUserTokenStore::refreshTokenKey(), QStringLiteral("r0")));
        server.enqueue(QStringLiteral("POST"), QStringLiteral("/auth/refresh"),
                       FakeQuilloryServer::authAnswer(QStringLiteral("r1"), QStringLiteral("j1")));
        server.enqueue(QStringLiteral("GET"), QStringLiteral("/user/me"),
                       FakeQuilloryServer::userRecord(pageJson(user)));
        // Checks just that the restore began. Callers wait for its outcome themselves.
        QVERIFY(controller->startBackgroundRestore());
    }

    app::AppPanelLayer* openLayer() const {
        // A finished or hidden layer can still be a child of the window, so being found is not
        // enough to count as open.
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished() && layer->isVisible()) return layer;
        }
        return nullptr;
    }
    // Null both when no panel is open and when the open one has no such button, so tests can poll
    // it while a panel is on its way.
    QAbstractButton* layerButton(const char* name) const {
        app::AppPanelLayer* layer = openLayer();
        return layer != nullptr ? layer->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
    }
    QLineEdit* layerInput(const char* name) const {
        app::AppPanelLayer* layer = openLayer();
        return layer != nullptr ? layer->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }
    // The note under a dialog's field: its error, else its helper, empty when hidden.
    QString layerNote(const char* inputName) const {
        // The field must exist in the open panel. Its note is searched for under the field's own
        // parent because the notes of different fields share one object name.
        QLineEdit* input = layerInput(inputName);
        QLabel* label = input->parentWidget()->findChild<QLabel*>(QStringLiteral("user-form-field-note"));
        return label->isVisibleTo(&window) ? label->text() : QString();
    }

    QAbstractButton* button(const char* name) const {
        return window.findChild<QAbstractButton*>(QLatin1String(name));
    }
    QLineEdit* input(const char* name) const { return window.findChild<QLineEdit*>(QLatin1String(name)); }
    QLabel* label(const char* name) const { return window.findChild<QLabel*>(QLatin1String(name)); }
    bool shown(const char* name) const {
        QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
        // Asks whether the widget or a parent below the window is hidden, so a part scrolled out
        // of view still counts as shown.
        return widget != nullptr && widget->isVisibleTo(&window);
    }
    void click(QWidget* widget) const {
        QVERIFY(widget != nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QStringList toasts() const { return quillory::test::toastTexts(window); }
    // The picture once the layouts that the last changes asked for have run.
    QString screenshot(const QString& name) {
        return quillory::test::saveProductScreenshot(window, name);
    }

    // Declared before the window, so it is set up first and outlives the window on destruction.
    quillory::test::ScopedLanguage scopedLanguage;
    QWidget window;
    QPointer<QWidget> page;
};

}  // namespace user_account_pages_rig
