// The pure part of a sample-novel import: read the shipped Chinese edition,
// parse, normalise (two scans), the import's own scan and the signature.

#include "features/story/data/sample_novel_asset_reader.h"
#include "features/story/domain/sample_novel_analysis_seed.h"
#include "features/story/domain/sample_novel_editions.h"
#include "features/story/domain/sample_novel_import_signature.h"
#include "features/story/domain/sample_novel_manifest.h"
#include "features/story/domain/sample_novel_manifest_normalizer.h"
#include "features/story/domain/sample_novel_semantic_scanner.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quillory::story;

void prepareChineseEdition(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    const ModelEssayAssetReader reader(QStringLiteral(QUILLORY_SOURCE_ASSET_DIR));
    // Picks the edition by position, so the benchmark depends on the Chinese one staying first in
    // the list.
    const ModelEssayBundledEdition& edition = ModelEssayBundledEdition::all().at(0);
    const ModelEssayManifestNormalizer normalizer;
    for (auto _ : state) {
        // Both files are read again in each pass, so file access is part of the time. The raw text
        // is kept because the signature below is computed from it, not from the parsed manifest.
        const QString text = reader.readText(edition.assetPath);
        const ModelEssayManifest manifest = normalizer.normalize(ModelEssayManifest::fromJson(text));
        const ModelEssayAnalysisSeed seed = ModelEssayAnalysisSeed::fromJson(reader.readText(edition.analysisSeedAssetPath));
        // The scanner takes its characters and chapters from the normalised manifest, so it must
        // come after normalisation.
        const ModelEssaySemanticScanResult scan =
            ModelEssaySemanticScanner(manifest.characters).scanChapters(manifest.chapters);
        benchmark::DoNotOptimize(scan.mentions.size());
        // Joins the text with the seed's own signature, which also depends on the manifest's work
        // id. Handing over the result keeps the calculation from being optimised away.
        benchmark::DoNotOptimize(
            ModelEssayImportSignature::compute(text, buildAnalysisSeedSignature(seed, manifest.workId)));
    }
}
BENCHMARK(prepareChineseEdition)->Unit(benchmark::kMillisecond);

}  // namespace
