// Reading a 5 MB backup manifest through the entry for outside documents
// (`ParseOutside`, which refuses nesting past its limit while parsing)
// against the plain parse (`ParsePlain`): the depth check's cost.

#include "core/json.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the whole manifest as a Json tree and returns its compact text: 15,500 chapters at some
// 330 bytes come to about 5.1 MB.
QByteArray outsideBenchManifest() {
    quillory::json::Json chapters = quillory::json::Json::array();
    // Some 330 bytes a chapter.
    for (int i = 0; i < 15'500; ++i) {
        quillory::json::Json chapter = quillory::json::Json::object();
        chapter["id"] = "0f8f27ad-" + std::to_string(i);
        chapter["title"] = "第" + std::to_string(i) + "章 夜色沉沉";
        chapter["wordCount"] = 3200 + i % 97;
        chapter["updatedAt"] = 1766900000000LL + i;
        chapter["summary"] = "城门外的风裹着细雪，一路吹进了长街尽头那间不起眼的茶馆。";
        chapter["tags"] = quillory::json::Json::array({"雨", "门", i % 7});
        // This is the deepest path in the text: manifest, chapters, chapter, cover, layout and
        // transform lie inside one another, so the depth check has real nesting to follow.
        chapter["cover"] = {{"layout", {{"transform", {{"x", 1.5}, {"y", -2.0}, {"scale", 1.0}}}}}};
        chapters.push_back(std::move(chapter));
    }
    quillory::json::Json manifest = {{"kind", "portable_work"}, {"formatVersion", 1}, {"chapters", chapters}};
    return quillory::json::dumpCompact(manifest);
}

const QByteArray& outsideBenchText() {
    // The text is built on the first call and kept. Both benchmarks fetch it before their loops,
    // so they parse the same bytes and building it is never timed.
    static const QByteArray text = outsideBenchManifest();
    return text;
}

void ParsePlain(benchmark::State& state) {
    const QByteArray& text = outsideBenchText();
    for (auto _ : state) benchmark::DoNotOptimize(quillory::json::parse(QByteArrayView(text)));
    // The total bytes over all iterations let the library report throughput, which makes the two
    // parses comparable as bytes per second.
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void ParseOutside(benchmark::State& state) {
    const QByteArray& text = outsideBenchText();
    for (auto _ : state) benchmark::DoNotOptimize(quillory::json::parseOutside(QByteArrayView(text)));
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

}  // namespace

BENCHMARK(ParsePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOutside)->Unit(benchmark::kMillisecond);
