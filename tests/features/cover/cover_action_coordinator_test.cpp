/*
 * Exercises the flow that gives a work its cover: opening the AI sheet, generating or recovering
 * pictures, downloading the chosen one, fitting it to the cover size and saving it. Space supplies
 * a workspace with one work, a fake AI gateway, a window and a list of shown messages, and hands
 * out coordinators bound to them. Where the AI sheet appears depends on what the coordinator is
 * given: a host panel, a rail popup or, with neither, a panel layer in the window. Remote
 * downloads run against a local HTTP server with fake timers, so a timeout needs no real waiting.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"
#include "fake_picture_gallery_saver.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"
#include "local_http_server.h"

#include "core/api_base_url_resolver.h"
#include "core/json.h"
#include "core/time_limit.h"
#include "features/cover/application/cover_flat_cover.h"
#include "features/cover/application/cover_prompt_inputs_collector.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/cover/data/cover_candidate_download.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/cover/presentation/cover_action_coordinator.h"
#include "features/cover/presentation/cover_ai_options_sheet.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace cover_action_coordinator_test {

// This id also appears inside the patterns for cover ids and saved file names below, so those must
// change with it.
const QString kWork = QStringLiteral("w");

// Encodes a one-colour picture in memory. The format has to be named because a buffer has no file
// extension to take it from.
QByteArray png(int width, int height, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QImage decoded(const QByteArray& bytes) { return QImage::fromData(bytes); }

ai::CoverImageCandidate candidateAt(const QString& uri) {
    ai::CoverImageCandidate candidate;
    candidate.candidateId = QStringLiteral("v1-c");
    candidate.assetUri = uri.toUtf8();
    return candidate;
}

// What a download ended with: its bytes or its failure's message and type.
struct Outcome {
    bool done = false;
    QByteArray bytes;
    // Holds the message of an AppError; a success or a timeout leaves it empty.
    QString failure;
    bool timedOut = false;
};

// Turns the end of a download into values a test can compare. The candidate is taken by value
// since callers pass a temporary and the coroutine may be suspended long after; the timers and the
// outcome are held by reference and pointer and must outlive it.
QCoro::Task<void> download(ai::CoverImageCandidate candidate, SingleShotTimer& timers, Outcome* outcome) {
    try {
        QCoro::Task<QByteArray> fetching = cover::downloadCoverCandidate(std::move(candidate), timers);
        outcome->bytes = co_await fetching;
    } catch (const TimeLimitError&) {
        outcome->timedOut = true;
    } catch (const AppError& failure) {
        outcome->failure = failure.message();
    }
    // Reached after success and after both handled failures, so a test can wait for it; another
    // exception type leaves it false and goes to the awaiting caller.
    outcome->done = true;
}

struct Space {
    WorkspaceSpace space;
    // Opened from space, so it must be declared after it. Members are destroyed in reverse order,
    // so this hold on the workspace is dropped first.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    test::FakeQuilloryServer gateway;
    QStringList messages;
    QWidget window;

    Space() {
        space.insertWork(kWork, 100);
        // The resolver may be called at a later time, so it copies the address instead of pointing
        // into this object. The destructor takes it out again, or the next test would inherit a
        // gateway that is gone.
        installApiBaseUrlResolver([url = gateway.apiBaseUrl()] { return url; });
        window.resize(900, 800);
        window.show();
    }
    ~Space() { installApiBaseUrlResolver({}); }

    void setStory(const QString& summary, int words) {
        space.sql(QStringLiteral("UPDATE story_works SET summary = ?, word_count = ? WHERE id = ?"),
                  {summary, qint64(words), kWork});
    }
    cover::CoverActionServices services() {
        cover::CoverActionServices made;
        // This captures the Space itself, so it must stay in place and outlive the coordinators
        // that use it.
        made.showMessage = [this](const QString& text) { messages << text; };
        return made;
    }
    cover::CoverActionCoordinator coordinator(cover::CoverPanelHost host = {}, cover::CoverActionServices given = {}) {
        if (!given.showMessage) given.showMessage = [this](const QString& text) { messages << text; };
        return cover::CoverActionCoordinator(workspace, kWork, [] {
            // A coroutine lambda keeps its captures in the closure, and this closure is gone as
            // soon as the call returns. It captures nothing, so a suspended coroutine refers to
            // nothing that has died.
            return [] () -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); }();
        }, std::move(host), std::move(given));
    }
    std::optional<database::StoryWorkCover> row() { return run(workspace->getWorkCoverIndex(kWork)); }
};

}  // namespace cover_action_coordinator_test

using namespace cover_action_coordinator_test;

class CoverActionCoordinatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storyContextIsCountedInCodePoints_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("opens");
        // 49 emoji are 98 UTF-16 units, and with the three spaces around them 52 code points.
        // Counting units, or leaving the spaces in, would carry this row over the minimum of 50.
        QTest::newRow("49") << 49 << false;
        QTest::newRow("50") << 50 << true;
    }
    void storyContextIsCountedInCodePoints() {
        QFETCH(int, points);
        QFETCH(bool, opens);
        Space space;
        // Each emoji is two UTF-16 units but one code point.
        space.setStory(QStringLiteral("  ") + QString(QStringLiteral("🌙")).repeated(points) + QStringLiteral(" "), 0);
        bool hosted = false;
        cover::CoverActionCoordinator coordinator = space.coordinator(
            [&hosted](QString, std::function<QWidget*(std::function<void(bool)>)> builder, QString,
                      std::function<bool()>) -> QCoro::Task<std::optional<bool>> {
                hosted = true;
                // The builder gives its widget to the host, which has to delete it.
                delete builder([](bool) {});
                co_return std::nullopt;
            });
        run(coordinator.openAi(&space.window, true));
        QCOMPARE(hosted, opens);
        const QString refusal =
            l10n::textOf(QStringLiteral("coverAiNeedStoryContext"), {{QStringLiteral("min"), QStringLiteral("50")}});
        // The story check comes before the panel: a story that is too short shows one message and
        // the host is not called.
        QCOMPARE(space.messages, opens ? QStringList() : QStringList{refusal});
    }

    void hostPanelShowsTheSheetAndTheGatewayGoesAfterwards() {
        Space space;
        space.setStory(QString(60, u'字'), 0);
        QString key;
        QString title;
        const ai::BackendAiService* during = nullptr;
        // The host lambda needs the coordinator it is passed to, which does not exist yet. The
        // pointer is filled in before openAi runs.
        cover::CoverActionCoordinator* running = nullptr;
        cover::CoverActionCoordinator coordinator = space.coordinator(
            [&](QString shownTitle, std::function<QWidget*(std::function<void(bool)>)> builder, QString panelKey,
                std::function<bool()> guard) -> QCoro::Task<std::optional<bool>> {
                key = panelKey;
                title = shownTitle;
                QWidget* content = builder([](bool) {});
                const bool hasSheet = content->findChild<cover::CoverAiOptionsSheet*>() != nullptr;
                delete content;
                // Read after the content is gone but with the panel call still running: the
                // gateway lasts as long as openAi, not as long as the widget.
                during = running->openGateway();
                // True if the sheet was there and the guard agrees; that answer leads to the saved
                // message checked at the end.
                co_return hasSheet && guard();
            });
        running = &coordinator;
        run(coordinator.openAi(&space.window, true));
        QCOMPARE(key, QStringLiteral("desktop-cover-ai-dialog"));
        QCOMPARE(title, l10n::textOf(QStringLiteral("i18nCoverSourceAi")));
        QVERIFY(during != nullptr);
        QVERIFY(coordinator.openGateway() == nullptr);
        QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("i18nCoverSavedAi"))});
    }

    void aBilledPictureSettlesTheBilling() {
        Space space;
        space.setStory(QString(60, u'字'), 0);
        const QString uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(20, 30).toBase64());
        space.gateway.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"),
                              test::FakeQuilloryServer::answerJson(
                                  200, {{"ok", true}, {"requestId", "r1"}, {"billing", {{"billedUnits", 7.5}, {"balance", 92.5}}},
                                        {"data", json::Json::array({{{"url", json::toUtf8(uri)}}})}}));
        cover::CoverActionCoordinator coordinator = space.coordinator(
            [](QString, std::function<QWidget*(std::function<void(bool)>)> builder, QString,
               std::function<bool()>) -> QCoro::Task<std::optional<bool>> {
                const std::unique_ptr<QWidget> content(builder([](bool) {}));
                QCoro::Task<void> generating = content->findChild<cover::CoverAiOptionsSheet*>()->generate();
                // The sheet must live until its generate() has finished, so it is awaited before
                // content goes out of scope.
                co_await generating;
                co_return false;
            });
        run(coordinator.openAi(&space.window, true));
        // The provider is shared state outside the coordinator. It now holds billedUnits and
        // balance as they stood in the reply's billing object.
        QCOMPARE(ai::aiBillingSettlementProvider().state(), std::optional<ai::AiBillingResult>(ai::AiBillingResult{7.5, 92.5}));
    }

    void aFailingHostStillDisposesTheGateway() {
        Space space;
        space.setStory(QString(60, u'字'), 0);
        cover::CoverActionCoordinator coordinator =
            space.coordinator([](QString, std::function<QWidget*(std::function<void(bool)>)>, QString,
                                 std::function<bool()>) -> QCoro::Task<std::optional<bool>> {
                throw StateError(QStringLiteral("panel gone"));
                // This line is not reached, but it makes the lambda a coroutine. Without it the
                // throw would leave the call directly instead of arriving through the awaited
                // task.
                co_return std::nullopt;
            });
        QVERIFY_THROWS_EXCEPTION(StateError, run(coordinator.openAi(&space.window, true)));
        QVERIFY(coordinator.openGateway() == nullptr);
    }

    void railPopupWithoutHostPanel() {
        Space space;
        space.setStory(QString(60, u'字'), 0);
        cover::CoverActionServices services = space.services();
        QString popupTitle;
        // With no host panel but a railPopup service, the sheet goes to the popup. Its close
        // callback and answer carry a QVariant instead of a bool.
        services.railPopup = [&](QWidget*, QString shownTitle, std::function<QWidget*(std::function<void(QVariant)>)> builder,
                                 std::function<bool()>) -> QCoro::Task<std::optional<QVariant>> {
            popupTitle = shownTitle;
            delete builder([](QVariant) {});
            co_return std::nullopt;
        };
        cover::CoverActionCoordinator coordinator = space.coordinator({}, services);
        run(coordinator.openAi(&space.window, true));
        QCOMPARE(popupTitle, l10n::textOf(QStringLiteral("i18nCoverSourceAi")));
        QVERIFY(space.messages.isEmpty());
    }

    void appSheetIsBoundedAndNotDismissedByATapOutside() {
        Space space;
        space.setStory(QString(60, u'字'), 0);
        cover::CoverActionCoordinator coordinator = space.coordinator();
        bool finished = false;
        // openAi ends only when the panel closes, so it is started here and finished later. The
        // lambda is a named local because the coroutine reads its captures from it; a temporary
        // would be gone while the panel is open.
        const auto opening = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> showing = coordinator.openAi(&space.window);
            co_await showing;
            finished = true;
        };
        QCoro::Task<void> flow = opening();
        app::AppPanelLayer* layer = nullptr;
        QTRY_VERIFY((layer = space.window.findChild<app::AppPanelLayer*>()) != nullptr &&
                    layer->findChild<cover::CoverAiOptionsSheet*>() != nullptr);
        QCOMPARE(layer->options().maxWidth, 640.0);
        // A tap outside or a drag does not close the sheet, but dismiss() from code does.
        QVERIFY(!layer->options().barrierDismissible);
        QVERIFY(!layer->options().enableDrag);
        QVERIFY(coordinator.openGateway() != nullptr);
        QVERIFY(layer->dismiss());
        QTRY_VERIFY(finished);
        QVERIFY(coordinator.openGateway() == nullptr);
    }

    void promptInputsTakeTheLabelsAndTheFirstLead() {
        Space space;
        space.space.sql(QStringLiteral("UPDATE story_works SET summary = ?, word_count = ?, author = ? WHERE id = ?"),
                  {QStringLiteral("  海上的灯塔  "), qint64(1200), QStringLiteral("林"), kWork});
        story::StoryCharacterStore& characters = space.workspace->storyRepository()->characters();
        // Saved first and without setting a role tier, so taking the first character instead of
        // the first lead would give the wrong name.
        story::StoryCharacterDraft side;
        side.name = QStringLiteral("配角");
        run(characters.saveCharacter(side, kWork));
        story::StoryCharacterDraft lead;
        lead.name = QStringLiteral("  守夜人 ");
        lead.roleTier = story::StoryCharacterRoleTier::lead;
        lead.gender = QStringLiteral("female");
        // Four tags go in and three come out: the fourth is cut.
        lead.tags = {QStringLiteral("沉默"), QStringLiteral("固执"), QStringLiteral("善良"), QStringLiteral("孤独")};
        lead.powerStageName = QStringLiteral(" 初醒 ");
        lead.summary = QStringLiteral(" 守着灯的人 ");
        run(characters.saveCharacter(lead, kWork));
        library::NouvraWork work = run(space.workspace->getWork(kWork)).value();
        // The tag is trimmed before the label lookup; otherwise the spaces would show up in the
        // label text.
        work.typeTag = QStringLiteral(" fantasy ");
        cover::CoverWorkLabels labels;
        labels.typeTag = [](const QString& tag) { return QStringLiteral("label of ") + tag; };
        labels.genre = [](const QString& genre) { return QStringLiteral("genre ") + genre; };
        const ai::CoverPromptInputs inputs = run(cover::collectCoverPromptInputs(*space.workspace, work, labels));
        QCOMPARE(inputs.workTitle, work.title);
        QCOMPARE(inputs.intro, work.summary);
        QCOMPARE(inputs.typeLabel, QStringLiteral("label of fantasy"));
        QCOMPARE(inputs.genreLabel, QStringLiteral("genre ") + work.genre);
        QCOMPARE(inputs.protagonistName, QStringLiteral("守夜人"));
        // The stored "female" is turned into the word used in the prompt.
        QCOMPARE(inputs.protagonistGender, QStringLiteral("女"));
        QCOMPARE(inputs.protagonistTags, (QStringList{QStringLiteral("沉默"), QStringLiteral("固执"), QStringLiteral("善良")}));
        QCOMPARE(inputs.protagonistStage, QStringLiteral("初醒"));
        QCOMPARE(inputs.protagonistSummary, QStringLiteral("守着灯的人"));
        QVERIFY(inputs.worldSettings.isEmpty());
        QCOMPARE(inputs.wordCount, 1200);
    }

    void generateAndRecoverGoThroughTheGateway() {
        Space space;
        const QString uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(20, 30).toBase64());
        space.gateway.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/images/generate"),
                              test::FakeQuilloryServer::answerJson(
                                  200, {{"ok", true}, {"requestId", "r1"}, {"data", json::Json::array({{{"url", json::toUtf8(uri)}}})}}));
        space.gateway.keepGeneratedImages(json::Json::array({{{"url", json::toUtf8(uri)}}}));
        cover::CoverActionCoordinator coordinator = space.coordinator();
        ai::BackendAiService gateway(space.gateway.apiBaseUrl(), [] {
            return [] () -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); }();
        });
        ai::CoverPromptInputs inputs;
        inputs.workTitle = QStringLiteral("灯塔");
        inputs.intro = QString(60, u'海');
        const cover::CoverAiSheetOperations operations = coordinator.sheetOperations(gateway, inputs);
        const ai::CoverImageGeneration made = run(operations.onGenerate(1, false, true, QStringLiteral("冷色")));
        QCOMPARE(made.candidates.size(), 1u);
        QCOMPARE(made.candidates.front().candidateId, QStringLiteral("v1-r1-0"));
        // The idempotency key sent with the generate request doubles as the operation id for
        // recovery: a known key finds its picture again, and an unknown key gives an empty list,
        // not an error.
        const QString operation =
            space.gateway.requestsTo(QStringLiteral("POST"), QStringLiteral("/ai/images/generate")).front().headers.value(
                QStringLiteral("idempotency-key"));
        QCOMPARE(run(operations.onRecover(operation)).size(), 1u);
        QVERIFY(run(operations.onRecover(QStringLiteral("unknown"))).empty());
    }

    void coverIdsComeFromTheRowOrTheWorkAndTheTime() {
        Space space;
        cover::CoverActionCoordinator coordinator = space.coordinator();
        run(coordinator.saveFlatCoverOf(png(100, 100), QStringLiteral("upload")));
        const std::optional<database::StoryWorkCover> first = space.row();
        QVERIFY(first);
        // A first save builds the id from the work id, an underscore and sixteen digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^w_\\d{16}$")).match(first->coverId).hasMatch(),
                 qPrintable(first->coverId));
        // The metadata is searched as raw text, so these checks also depend on JSON written
        // without spaces after the colon. The source is stored under two keys, coverSource and
        // source.
        QVERIFY(first->metadataJson.contains(QStringLiteral("\"coverSource\":\"upload\"")));
        QVERIFY(first->metadataJson.contains(QStringLiteral("\"source\":\"upload\"")));
        QVERIFY(first->metadataJson.contains(QStringLiteral("\"updatedAt\"")));
        QCOMPARE(run(space.workspace->readWorkCoverDesignJson(kWork)), std::optional<QString>(QStringLiteral("{}")));
        run(coordinator.saveFlatCoverOf(png(100, 100), QStringLiteral("ai")));
        const std::optional<database::StoryWorkCover> second = space.row();
        QVERIFY(second && second->coverId != first->coverId);
        QVERIFY(second->metadataJson.contains(QStringLiteral("\"coverSource\":\"ai\"")));
    }

    void picturesAreFittedOnTheDarkCanvas() {
        // Height comes before width in the arguments. The square shrinks to 512 by 512 and is
        // centred, leaving (768 - 512) / 2 = 128 dark rows above and below, so red covers rows 128
        // to 639. The samples nearest the edges keep about two rows away, clear of any smoothing.
        const QImage square = decoded(cover::renderCoverPngNow(png(1000, 1000), 768, 512));
        QCOMPARE(square.size(), QSize(512, 768));
        const QRgb dark = cover::kFlatCoverBackground;
        QCOMPARE(square.pixel(256, 10), dark);
        QCOMPARE(square.pixel(256, 126), dark);
        QCOMPARE(square.pixel(256, 130), QColor(Qt::red).rgb());
        QCOMPARE(square.pixel(256, 637), QColor(Qt::red).rgb());
        QCOMPARE(square.pixel(256, 642), dark);
        QCOMPARE(square.pixel(256, 760), dark);
        // 1024 by 1536 has the same 2:3 shape as the cover, so it fills the canvas to the corners.
        const QImage exact = decoded(cover::renderCoverPngNow(png(1024, 1536, Qt::blue), 768, 512));
        for (const QPoint corner : {QPoint(0, 0), QPoint(511, 0), QPoint(0, 767), QPoint(511, 767)}) {
            QCOMPARE(exact.pixel(corner), QColor(Qt::blue).rgb());
        }
        QVERIFY_THROWS_EXCEPTION(cover::CoverPictureError, cover::renderCoverPngNow("no picture", 768, 512));
    }

    void savedFlatCoverHasBothPictures() {
        Space space;
        run(space.coordinator().saveFlatCoverOf(png(1000, 1000), QStringLiteral("upload")));
        // A missing picture becomes empty bytes and a null image, so it fails on size instead of
        // on an empty optional. The thumbnail is half the cover in both directions.
        QCOMPARE(decoded(run(space.workspace->readWorkCoverImageBytes(kWork)).value_or(QByteArray())).size(),
                 QSize(512, 768));
        QCOMPARE(decoded(run(space.workspace->readWorkCoverThumbnailBytes(kWork)).value_or(QByteArray())).size(),
                 QSize(256, 384));
    }

    void dataUrisUpToTheCap() {
        test::FakeSingleShotTimer timers;
        const QString full = QStringLiteral("data:image/png;base64,") +
                             QString::fromLatin1(QByteArray(cover::kMaxCoverPictureBytes, '\x01').toBase64());
        // The prefix is 22 characters long. Base64 uses 4 characters for each started group of 3
        // bytes, so 27,962,028 characters are 6,990,507 groups, room for at most 20,971,521 bytes.
        QCOMPARE(full.size() - 22, 27'962'028);
        QCOMPARE(run(cover::downloadCoverCandidate(candidateAt(full), timers)).size(), cover::kMaxCoverPictureBytes);
        // One more group of four characters goes over the cap. The test uses try and catch because
        // it checks the message as well as the type: kCoverUnsupportedUri, the same as for plain
        // HTTP below.
        const QString over = full + QStringLiteral("AAAA");
        try {
            run(cover::downloadCoverCandidate(candidateAt(over), timers));
            QFAIL("an oversized data URI was taken");
        } catch (const cover::CoverPictureError& failure) {
            QCOMPARE(failure.message(), cover::kCoverUnsupportedUri);
        }
    }

    void plainHttpIsRefusedWithoutARequest() {
        test::LocalHttpServer server;
        // The route would answer with a valid picture, so an empty request list shows that the
        // refusal was made before a request was sent.
        server.route(QStringLiteral("GET"), QStringLiteral("/p.png"), [](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{200, png(10, 10), "image/png"};
        });
        test::FakeSingleShotTimer timers;
        Outcome outcome;
        run(download(candidateAt(server.baseUrl().toString() + QStringLiteral("/p.png")), timers, &outcome));
        QCOMPARE(outcome.failure, cover::kCoverUnsupportedUri);
        QVERIFY(server.requests().isEmpty());
    }

    void httpsDownloads_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("picture") << 200 << QByteArray("picture bytes") << QString();
        QTest::newRow("server error") << 500 << QByteArray("oops") << cover::kCoverDownloadFailed;
        QTest::newRow("empty") << 200 << QByteArray() << cover::kCoverEmptyImage;
    }
    void httpsDownloads() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        // Remote pictures are taken over https, so this server speaks TLS.
        test::LocalHttpServer server(test::LocalHttpServer::Transport::tls);
        server.route(QStringLiteral("GET"), QStringLiteral("/p.png"), [status, body](const test::LocalHttpServer::Request&) {
            return test::LocalHttpServer::Response{status, body, "image/png"};
        });
        test::FakeSingleShotTimer timers;
        Outcome outcome;
        run(download(candidateAt(server.baseUrl().toString() + QStringLiteral("/p.png")), timers, &outcome));
        QCOMPARE(outcome.failure, failure);
        if (failure.isEmpty()) QCOMPARE(outcome.bytes, body);
    }

    void anUndeclaredOversizedBodyIsCutAtThePassingChunk() {
        test::LocalHttpServer server(test::LocalHttpServer::Transport::tls);
        server.route(QStringLiteral("GET"), QStringLiteral("/big"), [](const test::LocalHttpServer::Request&) {
            test::LocalHttpServer::Response response;
            response.contentType = "image/png";
            // Sixty parts of 1 MiB come to 60 MiB, well past the cap. The response is streamed
            // without a declared size, so the client learns it only by counting what arrives.
            for (int i = 0; i < 60; ++i) response.stream.append({QByteArray(1024 * 1024, 'x'), std::chrono::milliseconds(5)});
            return response;
        });
        test::FakeSingleShotTimer timers;
        Outcome outcome;
        run(download(candidateAt(server.baseUrl().toString() + QStringLiteral("/big")), timers, &outcome));
        QCOMPARE(outcome.failure, cover::kCoverTooLarge);
        // The server may notice the closed connection later than the client fails, hence the long
        // wait. Fewer than 60 parts written shows that the client left midway.
        QTRY_VERIFY_WITH_TIMEOUT(!server.streams().isEmpty() && server.streams().front().clientLeft, 30000);
        QVERIFY(server.streams().front().partsWritten < 60);
    }

    void aStalledDownloadTimesOut() {
        test::LocalHttpServer server(test::LocalHttpServer::Transport::tls);
        server.route(QStringLiteral("GET"), QStringLiteral("/slow"), [](const test::LocalHttpServer::Request&) {
            test::LocalHttpServer::Response response;
            // A picture type: the server compresses JSON, which holds back small chunks.
            response.contentType = "image/png";
            response.stream = {{QByteArray("first"), std::chrono::milliseconds(0)},
                               {QByteArray("rest"), std::chrono::milliseconds(0), true}};
            return response;
        });
        test::FakeSingleShotTimer timers;
        Outcome outcome;
        // Kept as a task and not run to its end here, since the time limit expires only when the
        // timers are fired below.
        QCoro::Task<void> fetching =
            download(candidateAt(server.baseUrl().toString() + QStringLiteral("/slow")), timers, &outcome);
        // The first chunk re-armed the limit: 45 s more from then.
        QTRY_VERIFY(timers.pending.size() >= 2);
        QCOMPARE(timers.pending.back().delay, std::chrono::milliseconds(cover::kCoverDownloadStallLimit));
        timers.fireAll();
        QTRY_VERIFY(outcome.done);
        QVERIFY(outcome.timedOut);
    }

    void savingTheOriginalLeavesTheCover() {
        Space space;
        auto saver = std::make_shared<test::FakePictureGallerySaver>(QVariantMap{{QStringLiteral("isSuccess"), true}});
        cover::CoverActionServices services = space.services();
        services.gallerySaver = saver;
        cover::CoverActionCoordinator coordinator = space.coordinator({}, services);
        ai::BackendAiService gateway(space.gateway.apiBaseUrl(), [] {
            return [] () -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        });
        const cover::CoverAiSheetOperations operations = coordinator.sheetOperations(gateway, {});
        const QString uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(30, 45).toBase64());
        run(operations.onSaveOriginal(candidateAt(uri)));
        QCOMPARE(saver->handed.size(), 1);
        // The pattern is tied to the end only, so a folder may come before the file name.
        QVERIFY2(QRegularExpression(QStringLiteral("cover_w_\\d{13}\\.png$")).match(saver->handed.front()).hasMatch(),
                 qPrintable(saver->handed.front()));
        // Saving to the gallery writes no cover row; applying the same candidate does.
        QVERIFY(!space.row());
        run(operations.onApply(candidateAt(uri)));
        QVERIFY(space.row()->metadataJson.contains(QStringLiteral("\"source\":\"ai\"")));
    }

    // The sheet holding the operations, and the page behind it, may go while
    // the chosen picture downloads: the choice is still saved.
    void anApplyOutlivedByItsSheetSavesTheChosenCover() {
        Space space;
        test::LocalHttpServer server(test::LocalHttpServer::Transport::tls);
        const QByteArray picture = png(40, 60);
        server.route(QStringLiteral("GET"), QStringLiteral("/held.png"), [picture](const test::LocalHttpServer::Request&) {
            test::LocalHttpServer::Response response;
            response.contentType = "image/png";
            response.body = picture;
            response.ending = test::LocalHttpServer::Ending::heldUntilReleased;
            return response;
        });
        // Both objects live on the heap so that the test can destroy them while the apply is still
        // running.
        auto coordinator = std::make_unique<cover::CoverActionCoordinator>(space.coordinator());
        ai::BackendAiService gateway(space.gateway.apiBaseUrl(), [] {
            return [] () -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        });
        auto operations = std::make_unique<cover::CoverAiSheetOperations>(coordinator->sheetOperations(gateway, {}));
        QCoro::Task<void> applying = operations->onApply(candidateAt(server.baseUrl().toString() + QStringLiteral("/held.png")));
        // The response is being held at this point, so the download is surely under way.
        // Destroying the two objects earlier might miss the suspended case.
        QTRY_COMPARE(server.heldCount(), 1);
        operations.reset();
        coordinator.reset();
        server.releaseHeld();
        // The task must by now own or share what it still needs from the coordinator and the
        // operations; the workspace and the gateway stay alive in this test.
        run(std::move(applying));
        QVERIFY(space.row()->metadataJson.contains(QStringLiteral("\"source\":\"ai\"")));
    }
};

QUILLORY_TEST_CLASS(CoverActionCoordinatorTest)
#include "cover_action_coordinator_test.moc"
