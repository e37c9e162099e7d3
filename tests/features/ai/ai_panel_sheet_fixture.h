/*
 * Shows a real AiPanelSheet in a window that talks to a fake server, so a test can drive it from
 * opening to closing. A test queues replies with streams(), calls open(), which waits for the
 * session to be ready, then works the sheet and reads the requests sent or the closing value. The
 * rig owns the story space, the server and the window, and only watches the sheet. Its constructor
 * installs the API base URL resolver and its destructor clears it, so rigs should live one at a
 * time.
 */
#pragma once
// One AI panel sheet shown over a window, over the mapper's chapter and the
// fake gateway, with what its opener and callbacks received.

#include "ai_gateway_events.h"
#include "suggestion_mapper_fixture.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/ai_chapter_analysis_result_view.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/ai/presentation/ai_result_actions.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_chips.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace quillory::ai::test {

using json::Json;
using quillory::test::FakeQuilloryServer;
namespace aigateway = quillory::test::aigateway;

inline const QString kSheetStreamRoute = QStringLiteral("/ai/text/stream");
inline const QString kSheetJsonRoute = QStringLiteral("/ai/text/json");

// One panel shown over a window, over the mapper's chapter and the fake gateway.
struct SheetRig {
    // Members are destroyed in reverse order, so the window goes before the server and the story
    // space that its sheet uses.
    MapperSpace space;
    FakeQuilloryServer server;
    QWidget window;
    std::shared_ptr<const app::AppToastService> toasts =
        std::make_shared<const app::AppToastService>([this] { return &window; });
    // Holds a task from open() until closedWith() takes it; the destructor reads this to know
    // whether a sheet is still pending.
    std::optional<QCoro::Task<std::optional<QVariant>>> shown;
    QPointer<AiPanelSheet> sheet;
    QList<AiPanelInputScope> scopesReported;

    SheetRig() {
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        window.resize(1000, 900);
        window.show();
    }
    ~SheetRig() {
        // A sheet left open is finished first, because the task run on the next line completes
        // only once the sheet has closed.
        if (app::AppPanelLayer* layer = window.findChild<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        if (shown) run(std::move(*shown));
        // The installed resolver captures this rig, so it has to be dropped before the server goes
        // away.
        installApiBaseUrlResolver({});
    }

    AiPanelSheetServices services() {
        AiPanelSheetServices services;
        services.toasts = toasts;
        services.accessTokenReader = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("jwt-1"));
        };
        return services;
    }

    AiPanelSheet& open(AiFunctionType action, std::vector<AiPanelInputTarget> targets = {},
                       std::optional<QString> selected = std::nullopt,
                       const std::function<void(AiPanelSheetServices&)>& adjust = {}) {
        // The adjust callback edits this copy before the sheet is built, so a test can swap one
        // service and keep the other defaults.
        AiPanelSheetServices given = services();
        if (adjust) adjust(given);
        AiPanelRequest request;
        request.chapterId = space.chapterId;
        request.anchor = &window;
        request.action = action;
        request.workId = story::test::kWork;
        request.selectedText = std::move(selected);
        request.inputTargets = std::move(targets);
        request.onScopeChanged = [this](AiPanelInputScope scope) { scopesReported.append(scope); };
        // The repository belongs to space, so the shared pointer gets a deleter that does nothing.
        auto story = std::shared_ptr<story::StoryRepository>(&space.repository, [](story::StoryRepository*) {});
        app::AppSheetConfig config;
        config.showHeader = false;
        // Equal minimum and maximum fractions pin the sheet to one height for the action.
        config.minHeightFraction = aiPanelHeightFraction(action);
        config.maxHeightFraction = aiPanelHeightFraction(action);
        // The builder copies story, request and services, so it doesn't depend on the locals of
        // open(); sheet is reached through the rig.
        shown.emplace(app::AppSheet::show(app::AppSurfaceContext::of(&window), config,
                                          [&, story, request, services = given](app::AppPanel& panel) {
                                              auto* made = new AiPanelSheet(panel, story, request, services);
                                              sheet = made;
                                              return made;
                                          }));
        // QTRY_VERIFY contains a bare return, which needs a void function, hence the lambda. It
        // keeps processing events until the sheet exists and its session is ready.
        [&] { QTRY_VERIFY(sheet && sheet->controller().snapshot().phase == AiSessionPhase::ready); }();
        return *sheet;
    }
    // Needs an earlier open() and something that closes the sheet. Resetting shown afterwards
    // keeps the destructor from running the moved-from task again.
    std::optional<QVariant> closedWith() {
        std::optional<QVariant> value = run(std::move(*shown));
        shown.reset();
        return value;
    }
    // Reads the last message of the POST numbered n on the route, counting from zero; that request
    // must already have arrived.
    QString userMessage(const QString& route, int n = 0) {
        const QList<FakeQuilloryServer::Request> sent = server.requestsTo(QStringLiteral("POST"), route);
        const Json body = Json::parse(sent.at(n).body.toStdString());
        return json::toQString(body["messages"].back()["content"].get<std::string>());
    }
    // Queue this before the action that sends the request. Two chunks become three events, the
    // last one marking the end of the stream.
    void streams(const QStringList& chunks) {
        QList<QByteArray> pieces;
        for (const QString& chunk : chunks) pieces.append(aigateway::chunkEvent(chunk));
        pieces.append(aigateway::doneEvent());
        server.enqueue(u"POST"_qs, kSheetStreamRoute, FakeQuilloryServer::eventStream(aigateway::parts(pieces)));
    }
};

inline AiPanelInputTarget sheetTarget(AiPanelInputScope scope, const QString& text) {
    return AiPanelInputTarget{.scope = scope, .text = text, .localContext = {}};
}

// Searches all descendants by object name and returns null if the sheet has no such widget.
inline QWidget* section(AiPanelSheet& sheet, const QString& name) { return sheet.findChild<QWidget*>(name); }

// A chapter analysis whose summary, event and world rule quote the chapter.
inline Json sheetAnalysis() {
    Json analysis = Json::object();
    analysis["chapter"] = {{"summary", "林舟雨夜出城。"}};
    // The extra braces make this an array holding one object, whereas chapter above is a single
    // object.
    analysis["events"] = {{{"title", "雨夜交手"}, {"summary", "交手三招"}, {"evidence", "与黑衣人交手三招"}}};
    analysis["worldElements"] = {{{"type", "rule"},
                                  {"name", "夜禁"},
                                  {"summary", "夜里关城"},
                                  {"importance", "minor"},
                                  {"evidence", "今夜封城"}}};
    return analysis;
}

// Matches the whole text of a label exactly, and counts hidden labels too.
inline bool windowShowsText(QWidget& window, const QString& text) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

}  // namespace quillory::ai::test
