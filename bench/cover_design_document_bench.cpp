// The cover design text codec: reading and writing back a design whose page
// holds 200 free layers (text, shape and picture layers with styles), as every
// save, undo snapshot and backup of a busy cover does.

#include "features/cover/domain/cover_design_draft.h"
#include "core/json.h"

#include <benchmark/benchmark.h>

using namespace quillory;
using namespace quillory::cover;

namespace {

json::Json benchLayout(int i) {
    return {{"align", "none"},
            {"show", i % 7 != 0},
            {"draggable", true},
            {"transform",
             {{"x", (i % 10) * 0.05 - 0.25}, {"y", (i % 13) * 0.04 - 0.25}, {"scale", 1.0 + (i % 3) * 0.25},
              {"rotation", double(i % 30)}}}};
}

// The remainder by 3 picks the kind: of 200 layers, 67 are text, 67 are shapes and 66 are
// pictures. Each kind has its own keys, so the codec meets absent fields as well as present ones.
json::Json benchLayer(int i) {
    json::Json layer = {{"layout", benchLayout(i)}};
    switch (i % 3) {
    case 0:
        layer["style"] = {{"fontSize", 18 + i % 20},
                          {"fontFamily", "lxgwwenkai"},
                          {"bold", i % 2 == 0},
                          {"textAlign", "center"},
                          {"color", {{"hex", "#222222"}, {"alpha", 0.9}}},
                          {"shadow", {{"blur", 4.0}, {"offset", {1.0, 2.0}}}}};
        layer["text"] = "第" + std::to_string(i) + "层 The quiet mountain";
        break;
    case 1:
        // Width is written as a floating-point number and height as an integer, so the reader has
        // to take both forms.
        layer["style"] = {{"shape", "rect"},
                          {"width", 120.0},
                          {"height", 40},
                          {"gradient", {{"colors", {"#F8F1E7", "#D9C7A3", "#8A6F4D"}}, {"angle", 45}}}};
        break;
    default:
        layer["style"] = {{"opacity", 0.8}, {"fit", "cover"}};
        layer["image"] = {{"path", "assets/cover/legacy/images/picture/p" + std::to_string(i) + ".png"}};
        // Only picture layers carry this key; the other kinds leave it out.
        layer["locked"] = false;
        break;
    }
    return layer;
}

QString benchDesignText() {
    json::Json layers = json::Json::array();
    for (int i = 0; i < 200; ++i) {
        layers.push_back(benchLayer(i));
    }
    // Title and author reuse the layouts of layers 1 and 2, both shown. The page repeats the
    // root's design size and adds a type.
    json::Json page = {{"id", "page-1"},
                       {"design", {{"width", 300}, {"height", 400}, {"rate", 0.75}, {"type", "project"}}},
                       {"title", {{"text", "山海"}, {"layout", benchLayout(1)}, {"style", {{"fontSize", 60}}}}},
                       {"author", {{"text", "佚名"}, {"layout", benchLayout(2)}, {"style", {{"fontSize", 24}}}}},
                       {"background", {{"style", {{"color", {{"hex", "#F8F1E7"}}}}}}},
                       {"bgItems", layers},
                       {"changeCount", 41}};
    const json::Json root = {{"title", "山海"},
                             {"author", "佚名"},
                             {"design", {{"width", 300}, {"height", 400}, {"rate", 0.75}}},
                             {"currentCover", page}};
    return json::dumpCompactText(root);
}

void BM_ReadAndWrite200Layers(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    const QString text = benchDesignText();
    for (auto _ : state) {
        // Reading and writing are timed together, along with destroying the draft; the text is
        // built once before the loop.
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(text);
        benchmark::DoNotOptimize(CoverLegacyJsonAdapter::toJsonString(draft));
    }
    // Converted to UTF-8 because QString counts UTF-16 units: the two characters of the title are
    // 2 units but 6 bytes. It runs after the loop, so it isn't timed.
    state.counters["text_kb"] = double(text.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_ReadAndWrite200Layers)->Unit(benchmark::kMillisecond);

}  // namespace
