/*
 * Takes cover generation from prompt text to decoded picture bytes, one stage per group of cases.
 * Prompt cases call the static builder and compare its text with golden files. Generation cases
 * each build a GatewayRig, stub its fake server and run a DirectCoverImageGenerator on its
 * service. Variants are sent at once, so the stub picks its answer from the prompt and not from
 * the order of arrival. The other cases hand JSON or URIs straight to the parser and the decoder;
 * decoding yields a QFuture that has to finish before its result is compared.
 */
#include "test_registry.h"
#include "../ai_gateway_test_rig.h"
#include "golden_file.h"
#include "task_runner.h"

#include "features/ai/application/direct_cover_image_generator.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_gateway_exceptions.h"

#include <QFuture>
#include <QTest>

#include <algorithm>

// Data tables carry these inputs as a column, which goes through Qt's meta-type system. The macro
// specialises a Qt template and so has to stand outside the namespaces below.
Q_DECLARE_METATYPE(quillory::ai::CoverPromptInputs)

namespace quillory::ai::test {

namespace {

using quillory::test::FakeQuilloryServer;
using quillory::test::run;

const QString kGeneratePath = u"/ai/images/generate"_qs;

// One image twice (the second time with spaces), one without an address and
// one more with the first id but another address.
const char* const kTwiceListedReply =
    "{\"images\":[{\"candidateId\":\"a\",\"assetUri\":\"https://x/1.png\",\"width\":\"512\",\"height\":1536.9},"
    "\"not an object\",{\"candidateId\":\"a\",\"assetUri\":\" https://x/1.png \"},"
    "{\"candidateId\":\"b\",\"assetUri\":\"  \"},{\"candidateId\":\"a\",\"assetUri\":\"https://x/2.png\",\"mimeType\":null}]}";
// The id is a number where text is expected, which the parser answers with an error instead of
// skipping the entry.
const char* const kMistypedReply = "{\"images\":[{\"candidateId\":7,\"assetUri\":\"https://x/1.png\"}]}";
// An object in place of the list counts as no images at all and raises nothing.
const char* const kNoListReply = "{\"images\":{}}";
// A gateway reply up to its one image address.
const QByteArray kUrlReplyStart = "{\"ok\":true,\"requestId\":\"r1\",\"data\":[{\"url\":\"";

// The title and the author have outer spaces and the introduction a line break, so the goldens
// also pin what the builder makes of white space.
CoverPromptInputs coverFacts() {
    CoverPromptInputs inputs;
    inputs.workTitle = u" 长夜将明 "_qs;
    inputs.intro = u"边城少女在长夜里守着最后一盏灯，\n等一个不会回来的人。"_qs;
    inputs.typeLabel = u"玄幻"_qs;
    inputs.genreLabel = u"长篇小说"_qs;
    inputs.authorName = u"  青岚 "_qs;
    return inputs;
}

// Takes its inputs by value, so the caller's copy stays without a protagonist. The blank second
// world setting and the line break in the summary are there on purpose: the goldens show how such
// entries come out.
CoverPromptInputs withProtagonist(CoverPromptInputs inputs) {
    inputs.protagonistName = u" 林照 "_qs;
    inputs.protagonistGender = u"女"_qs;
    inputs.protagonistTags = {u"剑修"_qs, u"冷静"_qs, u"孤傲"_qs};
    inputs.protagonistStage = u" 筑基 "_qs;
    inputs.protagonistSummary = u"  沉默寡言，\n  心里藏着旧城的火  "_qs;
    inputs.worldSettings = {u"灵脉枯竭，城邦以灯火为界"_qs, u"  "_qs, u"夜里有影兽游荡!"_qs};
    return inputs;
}

// Which visual direction a sent prompt carries: 0 to 3.
int variantOf(const FakeQuilloryServer::Request& request) {
    // Works only for a request whose body is a JSON object with a text under "prompt"; at() throws
    // when the key is absent.
    const QString prompt = json::toQString(json::parse(QByteArrayView(request.body))->at("prompt").get<std::string>());
    // The position in this list is the variant number and the first match wins, so a marker must
    // not turn up in the prompt of a later variant. When the prompt wording changes, these phrases
    // have to change with it.
    const QStringList markers{u"立体艺术字"_qs, u"书法艺术字"_qs, u"设计字体"_qs, u"材质质感"_qs};
    for (int i = 0; i < markers.size(); ++i) {
        if (prompt.contains(markers[i])) return i;
    }
    return -1;
}

FakeQuilloryServer::Reply imageReply(int variant) {
    // Request id and address both count from 1: variant 0 answers with "r1" and "1.png", variant 2
    // with "r3" and "3.png". A test can thus tell from a candidate which variant it came from.
    return FakeQuilloryServer::answerJson(
        200, json::Json{{"ok", true},
                        {"requestId", "r" + std::to_string(variant + 1)},
                        {"data", json::Json::array({json::Json{{"url", "https://cdn.example/" +
                                                                        std::to_string(variant + 1) + ".png"}}})}});
}

// How each variant answers: "ok", "credits" (402) or "timeout" (never).
void answerVariants(GatewayRig& rig, QStringList outcomes) {
    // The outcomes are captured by copy because the handler is called long after this function has
    // returned.
    rig.server.respond(u"POST"_qs, kGeneratePath, [outcomes](const FakeQuilloryServer::Request& request, int) {
        const int variant = variantOf(request);
        // value() gives an empty text for an index outside the list, so a prompt without a marker
        // (-1) or a variant beyond the listed outcomes falls through to the image reply.
        const QString outcome = outcomes.value(variant);
        if (outcome == u"credits"_qs) return FakeQuilloryServer::answerJson(402, json::Json{{"code", "insufficient_credits"}});
        if (outcome == u"timeout"_qs) return FakeQuilloryServer::neverAnswered();
        return imageReply(variant);
    });
}

// Fires the time limits once only the never-answered requests still wait.
void timeOutTheSilent(GatewayRig& rig, int silent, int total) {
    // A request that has not yet reached the server would have its time limit fired too early or
    // not at all, so all of them must have arrived first.
    QVERIFY(rig.server.waitForRequests(u"POST"_qs, kGeneratePath, total));
    // A timer whose context is gone belongs to a request that is already settled. With three
    // requests and one silent, this waits until two contexts have vanished; firing sooner could
    // time out a variant whose answer is still on its way.
    QTRY_COMPARE(int(std::count_if(rig.timers->pending.begin(), rig.timers->pending.end(),
                                   [](const auto& timer) { return !timer.context.isNull(); })),
                 silent);
    rig.timers->fireAll();
}

QStringList idsOf(const std::vector<CoverImageCandidate>& candidates) {
    QStringList ids;
    for (const CoverImageCandidate& candidate : candidates) ids << candidate.candidateId;
    return ids;
}

// The payload length counts Base64 characters after the comma, not the bytes they decode to.
QString dataUri(qsizetype payload) { return u"data:image/png;base64,"_qs + QString(payload, u'A'); }

// Bytes whose Base64 holds many a "/" and "+", long enough to be read as a long text.
QByteArray coverPicture() {
    QByteArray picture;
    // 37 is odd, so the values pass through all 256 bytes before they repeat. 60,000 bytes divide
    // by three and become exactly 80,000 Base64 characters without padding.
    for (int i = 0; i < 60'000; ++i) picture.append(char(i * 37 % 256));
    return picture;
}

}  // namespace

// Qt Test runs a slot once for each row its "_data" partner adds, and once if it has no partner.
// The class has no fields, so nothing passes from one case to the next.
class CoverImageGenerationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values are streamed in the order the columns were added and must have exactly the column's
    // type, hence QString() for an empty note. Together the rows reach all four variants.
    void promptsMatchTheirGoldens_data() {
        QTest::addColumn<CoverPromptInputs>("inputs");
        QTest::addColumn<bool>("drawAuthor");
        QTest::addColumn<bool>("excludePeople");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("golden");
        QTest::newRow("protagonist") << withProtagonist(coverFacts()) << true << false << QString() << 0
                                     << u"protagonist"_qs;
        CoverPromptInputs mystery = coverFacts();
        mystery.typeLabel = u"推理悬疑"_qs;
        QTest::newRow("no protagonist, mystery") << mystery << false << false << QString() << 1 << u"mystery"_qs;
        CoverPromptInputs plain = coverFacts();
        plain.typeLabel = u"轻小说"_qs;
        plain.genreLabel = QString();
        QTest::newRow("no table key") << plain << false << false << QString() << 2 << u"no_key"_qs;
        QTest::newRow("people excluded") << withProtagonist(coverFacts()) << false << true << QString() << 3
                                         << u"no_people"_qs;
        CoverPromptInputs nameless = coverFacts();
        // The author is to be drawn but the name is only spaces, so the flag and the missing name
        // meet in one prompt.
        nameless.authorName = u"  "_qs;
        QTest::newRow("author drawn without a name") << nameless << true << false << QString() << 0
                                                     << u"nameless_author"_qs;
        CoverPromptInputs longIntro = coverFacts();
        // One character 300 times, with no space or line end at which a text could be cut more
        // kindly.
        longIntro.intro = QString(300, u'夜');
        longIntro.typeLabel = QString();
        longIntro.genreLabel = QString();
        QTest::newRow("long introduction and a note") << longIntro << false << false << u" 暖色调 "_qs << 0
                                                      << u"long_intro"_qs;
    }
    void promptsMatchTheirGoldens() {
        QFETCH(CoverPromptInputs, inputs);
        QFETCH(bool, drawAuthor);
        QFETCH(bool, excludePeople);
        QFETCH(QString, note);
        QFETCH(int, variant);
        QFETCH(QString, golden);
        const QString prompt = DirectCoverImageGenerator::buildPrompt(drawAuthor, excludePeople, inputs, note, variant);
        // Only the golden is trimmed. A line end that closes the file does not count, while stray
        // white space at either end of the prompt is a mismatch.
        const QString expected = quillory::test::readGoldenFile(u"ai/cover_prompts/"_qs + golden + u".txt"_qs);
        const QString mismatch = quillory::test::goldenMismatch(expected.trimmed(), prompt);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void aBlankTitleOrABadVariantIsRefused() {
        CoverPromptInputs inputs = coverFacts();
        // Variants run from 0 to 3, so 4 is the first one refused. The title is still good here,
        // which leaves the variant as the only possible cause.
        QVERIFY_THROWS_EXCEPTION(AiArgumentError, DirectCoverImageGenerator::buildPrompt(false, false, inputs, {}, 4));
        // An ideographic space is not ASCII white space, yet a title made of it counts as blank.
        inputs.workTitle = u"\u3000"_qs;
        try {
            DirectCoverImageGenerator::buildPrompt(false, false, inputs, {}, 0);
            QFAIL("a blank title was taken");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), u"Work title is required"_qs);
        }
    }

    // Fifty characters are enough by themselves, and a word count of 60 is enough even beside an
    // empty introduction.
    void storyContextNeedsFiftyCharacters_data() {
        QTest::addColumn<int>("introLength");
        QTest::addColumn<int>("wordCount");
        QTest::addColumn<bool>("enough");
        QTest::newRow("40 characters, no words") << 40 << 0 << false;
        QTest::newRow("40 characters, 60 words") << 40 << 60 << true;
        QTest::newRow("no introduction, 60 words") << 0 << 60 << true;
        QTest::newRow("50 characters") << 50 << 0 << true;
    }
    void storyContextNeedsFiftyCharacters() {
        QFETCH(int, introLength);
        QFETCH(int, wordCount);
        QFETCH(bool, enough);
        CoverPromptInputs inputs;
        // The padding lifts no row over the limit: 40 characters become 44 with it, still short of
        // fifty.
        inputs.intro = u"  "_qs + QString(introLength, u'字') + u"  "_qs;
        inputs.wordCount = wordCount;
        QCOMPARE(inputs.hasEnoughStoryContext(), enough);
        QVERIFY(!inputs.hasProtagonist());
    }

    void variantsRunAtOnceAndKeepTheirPrefixes() {
        GatewayRig rig;
        answerVariants(rig, {u"ok"_qs, u"credits"_qs, u"ok"_qs});
        DirectCoverImageGenerator generator(*rig.service);
        const CoverImageGeneration made =
            run(generator.generate(3, false, false, coverFacts(), u"standard"_qs, QString()));
        // An id is made of the variant, the request id and the image's index in its reply. The
        // third variant stays "v3" although it is second in the result, because the refused one
        // leaves a gap and does not renumber the rest.
        QCOMPARE(idsOf(made.candidates), (QStringList{u"v1-r1-0"_qs, u"v3-r3-0"_qs}));
        QCOMPARE(made.candidates[1].assetUri, QByteArray("https://cdn.example/3.png"));
        QVERIFY(made.timedOutOperationIds.isEmpty());
        const auto sent = rig.requestsTo(kGeneratePath);
        // The refused variant was sent as well: one failure neither stops the others nor fails the
        // whole call.
        QCOMPARE(sent.size(), 3);
        for (const auto& request : sent) {
            const json::Json body = *json::parse(QByteArrayView(request.body));
            // Each variant is a request of its own for a single image, so the number of variants
            // shows in the number of requests and not in this field.
            QCOMPARE(body["imageCount"].get<int>(), 1);
            QCOMPARE(body["size"].get<std::string>(), std::string("1024x1536"));
        }
    }

    void whenEveryVariantFailsTheFirstErrorIsRaised() {
        GatewayRig rig;
        answerVariants(rig, {u"credits"_qs, u"timeout"_qs, u"timeout"_qs});
        DirectCoverImageGenerator generator(*rig.service);
        // A QCoro task starts running when it is called, so the requests go out while the test
        // merely holds the task. Running it right here would block before the time limits could be
        // fired.
        QCoro::Task<CoverImageGeneration> generating =
            generator.generate(3, false, false, coverFacts(), u"standard"_qs, QString());
        timeOutTheSilent(rig, 2, 3);
        // The first variant's 402 is what comes out, not the time-outs of the two that follow it.
        QVERIFY_THROWS_EXCEPTION(AiInsufficientPointsException, run(std::move(generating)));
    }

    void aTimedOutVariantIsReportedAndFetchedLater() {
        GatewayRig rig;
        answerVariants(rig, {u"ok"_qs, u"timeout"_qs, u"ok"_qs});
        // Sets what the server hands out when the timed-out operation is asked for later; it is no
        // answer to the generate request itself.
        rig.server.keepGeneratedImages(json::Json::array({json::Json{{"url", "https://cdn.example/late.png"}}}));
        DirectCoverImageGenerator generator(*rig.service);
        QCoro::Task<CoverImageGeneration> generating =
            generator.generate(3, false, false, coverFacts(), u"standard"_qs, QString());
        timeOutTheSilent(rig, 1, 3);
        const CoverImageGeneration made = run(std::move(generating));
        QCOMPARE(idsOf(made.candidates), (QStringList{u"v1-r1-0"_qs, u"v3-r3-0"_qs}));
        QCOMPARE(made.timedOutOperationIds.size(), 1);
        // The operation id reported with the result is all that is needed to ask again, and the
        // JSON that comes back goes through the same parser as a direct reply.
        const std::optional<json::Json> fetched =
            run(rig.service->fetchCoverImagesByOperation(made.timedOutOperationIds.first()));
        QVERIFY(fetched);
        const std::vector<CoverImageCandidate> late = CoverImageCandidateParser::parse(*fetched);
        QCOMPARE(late.size(), std::size_t(1));
        QCOMPARE(late[0].assetUri, QByteArray("https://cdn.example/late.png"));
    }

    void aCountOutsideOneToThreeSendsNothing_data() {
        QTest::addColumn<int>("count");
        // 0 and 4 are the nearest counts on either side of the accepted range.
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
    }
    void aCountOutsideOneToThreeSendsNothing() {
        QFETCH(int, count);
        GatewayRig rig;
        DirectCoverImageGenerator generator(*rig.service);
        try {
            run(generator.generate(count, false, false, coverFacts(), u"standard"_qs, QString()));
            QFAIL("the count was taken");
        } catch (const AiArgumentError& error) {
            // The argument's name shows that the count was refused and not one of the other
            // parameters.
            QCOMPARE(error.argumentName(), u"count"_qs);
        }
        // No handler was set up for this rig, and none is needed: the check on the count comes
        // before anything is sent.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void aReplyKeepsEachImageOnce() {
        const json::Json reply = gatewayRigJson(kTwiceListedReply);
        const std::vector<CoverImageCandidate> candidates = CoverImageCandidateParser::parse(reply);
        // Of five entries two remain. The first is kept, the bare string is skipped, the third
        // equals the first once its address is trimmed, "b" has a blank address, and the last
        // repeats the id "a" but has an address of its own.
        QCOMPARE(candidates.size(), std::size_t(2));
        // The width arrives as the text "512" and is read as a number; the height 1536.9 is cut to
        // 1536, not rounded up.
        QCOMPARE(candidates[0].width, 512);
        QCOMPARE(candidates[0].height, 1536);
        QCOMPARE(candidates[1].assetUri, QByteArray("https://x/2.png"));
        // A null type and an absent mode both fall back to their defaults.
        QCOMPARE(candidates[1].mimeType, u"image/png"_qs);
        QCOMPARE(candidates[1].applicationMode, u"background_replace"_qs);
        QCOMPARE(CoverImageCandidate::fromJson(candidates[0].toJson()), candidates[0]);
        QVERIFY(CoverImageCandidateParser::parse(gatewayRigJson(kNoListReply)).empty());
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError, CoverImageCandidateParser::parse(gatewayRigJson(kMistypedReply)));
    }

    void aRepliedDataUriDecodesWhateverItsJsonSpelling_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<bool>("decodes");
        const QByteArray uri = "data:image/png;base64," + coverPicture().toBase64();
        QByteArray escapedSlashes = uri;
        // The C++ literal puts a backslash before each slash, which JSON reads back as the plain
        // slash. The decoded address is therefore the same as in the first row.
        escapedSlashes.replace("/", "\\/");
        QByteArray brokenLine = uri;
        // This inserts the JSON escape and not a raw line end, so the reply stays valid JSON. Only
        // after unescaping does a line break stand in the middle of the payload, and there it is
        // not forgiven.
        brokenLine.insert(40'000, "\\n");
        QTest::newRow("as it stands") << uri << true;
        QTest::newRow("escaped slashes") << escapedSlashes << true;
        QTest::newRow("spaces around") << ("  " + uri + " ") << true;
        // Both escapes become white space once the JSON is read, and white space around an address
        // is dropped just like plain spaces.
        QTest::newRow("escaped white space around") << ("\\u3000" + uri + "\\t") << true;
        QTest::newRow("a line break inside") << brokenLine << false;
        QTest::newRow("not Base64") << (uri + "*") << false;
    }
    void aRepliedDataUriDecodesWhateverItsJsonSpelling() {
        QFETCH(QByteArray, url);
        QFETCH(bool, decodes);
        GatewayRig rig;
        // The body is joined from raw bytes, since building it with the JSON library would replace
        // the very spelling under test.
        rig.server.enqueue(u"POST"_qs, kGeneratePath,
                           FakeQuilloryServer::answer(200, kUrlReplyStart + url + "\"}]}"));
        DirectCoverImageGenerator generator(*rig.service);
        const CoverImageGeneration made =
            run(generator.generate(1, false, false, coverFacts(), u"standard"_qs, QString()));
        // A data URI that cannot be decoded still makes a candidate; the failure shows only when
        // its bytes are asked for, as an empty optional.
        QCOMPARE(made.candidates.size(), std::size_t(1));
        QFuture<std::optional<QByteArray>> decoding = made.candidates[0].assetBytes();
        decoding.waitForFinished();
        QCOMPARE(decoding.result(), decodes ? std::optional(coverPicture()) : std::optional<QByteArray>());
    }

    void aMalformedReplyAroundADataUriStaysMalformed_data() {
        QTest::addColumn<QByteArray>("body");
        const QByteArray uri = "data:image/png;base64," + coverPicture().toBase64();
        // Here the tab is a raw byte within the JSON string, where JSON allows control characters
        // only in escaped form.
        QTest::newRow("a control character inside") << (kUrlReplyStart + uri + "\t\"}]}");
        QTest::newRow("cut short") << (kUrlReplyStart + uri);
        // The address is complete and closed; the fault is the comma after the last entry, so the
        // text behind a long data URI has to be checked too.
        QTest::newRow("broken after") << (kUrlReplyStart + uri + "\"},]}");
    }
    void aMalformedReplyAroundADataUriStaysMalformed() {
        QFETCH(QByteArray, body);
        GatewayRig rig;
        rig.server.enqueue(u"POST"_qs, kGeneratePath, FakeQuilloryServer::answer(200, body));
        DirectCoverImageGenerator generator(*rig.service);
        try {
            run(generator.generate(1, false, false, coverFacts(), u"standard"_qs, QString()));
            QFAIL("the reply was accepted");
        } catch (const AiGatewayReplyError& error) {
            // All three rows end in the same message, whichever side of the address is broken.
            QCOMPARE(error.message(), u"The AI gateway's reply is not a JSON object."_qs);
        }
    }

    void dataUrisDecodeOnlyInTheirForm_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("decodes");
        // The limit is inclusive: a payload of exactly that many characters decodes and one more
        // does not.
        QTest::newRow("at the limit") << dataUri(kMaxCoverDataUriPayload) << true;
        QTest::newRow("one past the limit") << dataUri(kMaxCoverDataUriPayload + 1) << false;
        QTest::newRow("no comma") << u"data:image/png;base64"_qs << false;
        // A comma in first place leaves no header before it, which is refused although the payload
        // is good.
        QTest::newRow("comma first") << u",aGk="_qs << false;
        QTest::newRow("nothing after the comma") << u"data:image/png;base64,"_qs << false;
        QTest::newRow("not Base64") << u"data:image/png;base64,aGk*"_qs << false;
        QTest::newRow("a web address") << u"https://cdn.example/1.png"_qs << false;
        // The header need not name a type or Base64: the payload after "data:," is decoded as
        // Base64 all the same.
        QTest::newRow("small") << u"data:,aGk="_qs << true;
    }
    void dataUrisDecodeOnlyInTheirForm() {
        QFETCH(QString, uri);
        QFETCH(bool, decodes);
        QFuture<std::optional<QByteArray>> decoding = decodeCoverDataUri(uri.toUtf8());
        decoding.waitForFinished();
        const std::optional<QByteArray> bytes = decoding.result();
        QCOMPARE(bytes.has_value(), decodes);
        // "aGk=" is Base64 for "hi". The row at the limit ends in "A" and is checked only for
        // having decoded.
        if (bytes && uri.endsWith(u"aGk="_qs)) QCOMPARE(*bytes, QByteArray("hi"));
    }

    void previewFallsBackToTheAsset() {
        CoverImageCandidate candidate;
        candidate.assetUri = "data:image/png;base64,aGk=";
        QFuture<std::optional<QByteArray>> preview = candidate.previewBytes();
        preview.waitForFinished();
        QCOMPARE(preview.result(), std::optional(QByteArray("hi")));
        // Once a thumbnail is set it is the only source. A web address gives no bytes, and the
        // preview does not go back to the asset, which would still decode.
        candidate.thumbnailUri = "https://cdn.example/t.png";
        QFuture<std::optional<QByteArray>> none = candidate.previewBytes();
        none.waitForFinished();
        QCOMPARE(none.result(), std::optional<QByteArray>());
    }
};

QUILLORY_TEST_CLASS(CoverImageGenerationTest)

}  // namespace quillory::ai::test

#include "cover_image_generation_test.moc"
