/*
 * Stands in for the user and the app around a flow. services() and tokens() give the flow its
 * surroundings, showing() waits for a panel's content by object name, and the other helpers look
 * up, read, click or type in that content. The callbacks write into this object and the URL
 * resolver reads from it, so it has to outlive the flow's use of them.
 */
#pragma once
// A rhythm workspace with the gateway fake and a page on a shown window,
// for the two rhythm generation flows: the notices they give, the sign-ins
// they open, the panels they show and the summary answers they get.

#include "../summary_ladder/ladder_space.h"
#include "open_panel.h"
#include "screenshots.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/application/rhythm_hierarchy_reader.h"
#include "features/ai/presentation/rhythm_generation_flow_kit.h"
#include "features/story/domain/rhythm_generation_prompts.h"
#include "shared/controls/app_chips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace quillory::ai::test {

struct RhythmGenerationSpace : LadderSpace {
    QWidget window;
    // Owned by the window. The QPointer turns null when a test deletes the page early, and the
    // window then no longer deletes it. It must be declared after `window`, its parent.
    QPointer<QWidget> page = new QWidget(&window);
    QStringList messages;
    int signIns = 0;
    QString base;

    RhythmGenerationSpace() {
        base = gateway.server.apiBaseUrl();
        // The resolver captures this object, so the destructor replaces it with an empty one
        // before `base` is gone.
        installApiBaseUrlResolver([this] { return base; });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(1100, 760);
        window.show();
        // The result is dropped, so a platform that never reports exposure does not fail here.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    }
    ~RhythmGenerationSpace() { installApiBaseUrlResolver({}); }

    RhythmGenerationFlowServices services() {
        RhythmGenerationFlowServices given;
        given.db = db;
        given.openSignIn = [this] { ++signIns; };
        given.showMessage = [this](const QString& text) { messages << text; };
        given.network = gateway.network.get();
        given.timers = gateway.timers;
        return given;
    }
    AiAccessTokenReader tokens() {
        auto token = gateway.token;
        return [token] { return gatewayRigReadToken(token); };
    }
    // Loads the outline afresh and returns a copy; later changes to the database do not reach it.
    // The label has to be in the outline, as the lookup is dereferenced unchecked.
    story::RhythmTreeOutlineNode node(const QString& label) {
        const RhythmHierarchy hierarchy = run(RhythmHierarchyReader(repository).load(kWork));
        return *hierarchy.outline->node(nodes[label]);
    }
    void summariseNode(const QString& label, const QString& summary) { setBlock(label, std::nullopt, std::nullopt, summary); }
    // A summary answer holding the text.
    void answer(const QString& text) { reply(ladderReply(text)); }

    // Searches again on each poll, for up to 10 seconds, since the open panel changes as the flow
    // moves on. Null means no such content turned up.
    QWidget* showing(const QString& key) {
        QWidget* found = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                app::AppPanelLayer* layer = quillory::test::openPanel(window);
                found = layer != nullptr ? layer->findChild<QWidget*>(key) : nullptr;
                return found != nullptr && found->isVisible();
            },
            10000);
        return found;
    }
    // Passes null content on as null, so lookups can be chained after a failed showing().
    template <class W = QPushButton>
    W* in(QWidget* content, const QString& name) {
        return content != nullptr ? content->findChild<W*>(name) : nullptr;
    }
    QString textOf(QWidget* content, const QString& name) {
        QLabel* label = in<QLabel>(content, name);
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    bool visible(QWidget* content, const QString& name) {
        QWidget* child = in<QWidget>(content, name);
        return child != nullptr && child->isVisibleTo(content);
    }
    // Clicking a disabled button does nothing in Qt, so tests wait for it to be enabled first.
    void click(QWidget* content, const QString& name) {
        QAbstractButton* target = in<QAbstractButton>(content, name);
        QVERIFY2(target != nullptr, qPrintable(name));
        target->click();
    }
    void type(QWidget* content, const QString& name, const QString& text) {
        QPlainTextEdit* field = in<QPlainTextEdit>(content, name);
        QVERIFY2(field != nullptr, qPrintable(name));
        field->setPlainText(text);
    }
    bool noPanel() { return quillory::test::openPanel(window) == nullptr; }
    // Fires the AI step's limit once the request is waiting.
    void runOutOfTime() {
        // The order matters: firing before the request is out and its timer pending would leave
        // the limit unfired.
        QVERIFY(gateway.server.waitForRequests(u"POST"_qs, kLadderJsonPath, 1));
        QTRY_VERIFY(!gateway.timers->pending.empty());
        gateway.timers->fireAll();
    }
    void shoot(const QString& picture) {
        // Lets pending layout and painting finish before the window is grabbed.
        QTest::qWait(150);
        QVERIFY(window.grab().save(quillory::test::screenshotPath(u"ai/rhythm_generation/"_qs + picture + u".png"_qs)));
    }
};

}  // namespace quillory::ai::test
