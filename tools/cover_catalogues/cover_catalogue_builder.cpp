// Build step: writes the built-in cover catalogues (novel templates,
// gradients, gradient presets, font lists, icon names and slot layouts) into
// the cover data folder, with the layout previews drawn by the cover
// renderer. Every list is made from fixed tables, so each build writes the
// same files.
// Usage: cover_catalogue_builder <asset folder> <icon name list>

#include "core/json.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using quillory::json::Json;
namespace cover = quillory::cover;

// The program reads the font list, the picture list and the icon names, builds each catalogue in
// memory as a Json list and writes it to the data folder. One page object, taken from the default
// cover, is the pattern that the novel templates and the layout previews copy and change.
// Unreadable or empty input is thrown as an exception, while a failed catalogue write comes back
// as false; main turns both into a message and exit code 1. Files written before a failure stay in
// place.
constexpr const char* kDataFolder = "cover/legacy/data";
constexpr const char* kLayoutPictureFolder = "cover/legacy/images/layout";

// The background picker's solid palette, eight groups of six.
constexpr std::array<const char*, 48> kPalette = {
    "#ffffff", "#eeeeee", "#cccccc", "#999999", "#555555", "#202020",  //
    "#ffcdd2", "#ef9a9a", "#e57373", "#ef5350", "#c62828", "#b71c1c",  //
    "#f8bbd0", "#f48fb1", "#f06292", "#ec407a", "#ad1457", "#880e4f",  //
    "#e1bee7", "#ce93d8", "#ab47bc", "#8e24aa", "#6a1b9a", "#4a148c",  //
    "#bbdefb", "#90caf9", "#42a5f5", "#1e88e5", "#1565c0", "#0d47a1",  //
    "#b2ebf2", "#80deea", "#4dd0e1", "#26c6da", "#00838f", "#006064",  //
    "#c8e6c9", "#a5d6a7", "#66bb6a", "#43a047", "#2e7d32", "#1b5e20",  //
    "#ffe0b2", "#ffcc80", "#ffa726", "#fb8c00", "#ef6c00", "#e65100"};
// Groups times shades must equal the size of kPalette, 8 * 6 = 48, because paletteColour()
// computes a flat index from the two.
constexpr int kPaletteGroups = 8;
constexpr int kPaletteShades = 6;

// Group 2, shade 3 is entry 2 * 6 + 3 = 15, "#ec407a". at() only guards the end of the whole
// table: shade 6 of group 0 would quietly give the first colour of group 1.
const char* paletteColour(int group, int shade) { return kPalette.at(std::size_t(group * kPaletteShades + shade)); }

// The renderer's trace lines would flood the build log; warnings still show.
void dropDebugLines(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const QString& message) {
    std::fprintf(stderr, "cover_catalogue_builder: %s\n", qPrintable(message));
    return 1;
}

// QFile does not create folders, so the parent is made first. The result of mkpath is not looked
// at because a missing folder makes open() fail just after. A short write also counts as a
// failure.
bool writeText(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

bool writeJson(const QString& assetFolder, const char* fileName, const Json& list) {
    const std::string text = list.dump(2) + "\n";
    return writeText(assetFolder + u'/' + QString::fromLatin1(kDataFolder) + u'/' + QString::fromLatin1(fileName),
                     QByteArray::fromStdString(text));
}

// The default cover's current page as its stored object.
Json defaultPage() {
    const cover::CoverDesignDraft draft = cover::CoverDefaultDraftFactory::create(
        QStringLiteral("作者"), QStringLiteral("书名"), QStringLiteral("作者"));
    const Json stored = Json::parse(cover::CoverLegacyJsonAdapter::toJsonString(draft).toStdString());
    return stored.at("currentCover");
}

Json cssColour(const std::string& hex) { return {{"hex", hex}, {"text", "background-color:" + hex}, {"type", "css"}}; }

// One row of the novel template table: the look of one template.
struct NovelTemplate {
    const char* id;
    const char* name;
    const char* top;     // background colour, or the gradient's first colour
    const char* bottom;  // the gradient's second colour; nullptr for a solid background
    const char* fill;
    const char* effect;
    const char* accent;  // the effect's stroke, shadow or label colour
    const char* layout;  // "horizontal" or "vertical"
    double titleY;
    double subtitleY;
    double authorY;
};

// The array size must match the number of rows. A larger size would still compile and add rows of
// null pointers, which the code below turns into strings.
constexpr std::array<NovelTemplate, 14> kNovelTemplates = {{
    {"minimal-literary", "极简文艺", "#f8f1e7", nullptr, "#1f1a17", "plain", "#2B120A", "horizontal", -0.2, -0.06, 0.34},
    {"urban-sweet", "都市轻甜", "#f8bbd0", "#ffe0b2", "#ad1457", "shadow", "#f48fb1", "horizontal", -0.24, -0.1, 0.32},
    {"mystic-moon", "玄门孤月", "#1f1a17", "#4a148c", "#ffffff", "neon", "#ce93d8", "vertical", -0.04, 0.3, 0.38},
    {"cold-case", "冷案档案", "#202020", nullptr, "#eeeeee", "label", "#c62828", "horizontal", -0.18, -0.04, 0.36},
    {"deep-space", "深空坐标", "#0d47a1", "#202020", "#b2ebf2", "glitch", "#000000", "horizontal", -0.26, -0.12, 0.34},
    {"shonen", "热血轻小说", "#ff6b22", "#ffeb3b", "#ffffff", "doubleStroke", "#2B120A", "horizontal", -0.28, -0.12, 0.34},
    {"historical", "历史书卷", "#ffe0b2", "#d97f54", "#5a3f2e", "emboss", "#000000", "vertical", -0.06, 0.28, 0.38},
    {"obsidian-rift", "黑曜裂隙", "#202020", "#6a1b9a", "#FFF1BA", "sliced", "#FF8B54", "horizontal", -0.22, -0.08, 0.34},
    {"riverside", "雨后河岸", "#b2ebf2", "#c8e6c9", "#006064", "plain", "#2B120A", "horizontal", -0.3, -0.16, 0.32},
    {"glass-garden", "玻璃花园", "#e1bee7", "#bbdefb", "#4a148c", "glossy", "#ffffff", "horizontal", -0.24, -0.1, 0.34},
    {"cold-blade", "冷峻剑主", "#607d8b", "#202020", "#eeeeee", "metallic", "#000000", "vertical", -0.04, 0.3, 0.38},
    {"moonlit-muse", "月下妖姬", "#880e4f", "#1f1a17", "#f8bbd0", "gradient", "#000000", "horizontal", -0.22, -0.08, 0.34},
    {"minimal-dark", "通用极简·深", "#1f1a17", nullptr, "#f8f1e7", "plain", "#2B120A", "horizontal", -0.2, -0.06, 0.34},
    {"minimal-light", "通用极简·浅", "#ffffff", nullptr, "#202020", "plain", "#2B120A", "horizontal", -0.2, -0.06, 0.34},
}};

// The effect colour goes under the key the effect reads.
const char* accentKeyOf(const std::string& effect) {
    if (effect == "shadow" || effect == "neon" || effect == "emboss") return "shadowColor";
    if (effect == "label") return "labelBackgroundColor";
    if (effect == "gradient" || effect == "sliced") return "gradientEndColor";
    return "strokeColor";
}

// Copies the base slot and changes only its y, style and text, so the rest of its layout carries
// over. The style is replaced as a whole, not merged: a key that the caller leaves out is gone
// even if the base had it.
Json textSlot(const Json& base, const std::string& text, double y, Json style) {
    Json slot = base;
    slot["layout"]["transform"]["y"] = y;
    slot["style"] = std::move(style);
    slot["text"] = text;
    return slot;
}

// Picks one background in a fixed order: a picture wins over a gradient, and a gradient over a
// solid colour. An empty picture string means that the row's own colours are used.
Json novelPage(const Json& page, const NovelTemplate& row, const std::string& picture) {
    Json next = page;
    Json& background = next["background"]["style"];
    // Emptied first, so that the default page's background does not remain beside the new one.
    background = Json::object();
    if (!picture.empty()) {
        background["image"] = {{"image", picture}};
    } else if (row.bottom != nullptr) {
        background["gradientLayers"] =
            Json::array({{{"gradientType", "linear"}, {"colors", {row.top, row.bottom}}, {"direction", "toBottom"}}});
    } else {
        background["color"] = cssColour(row.top);
    }
    const std::string effect = row.effect;
    Json titleStyle = {{"locked", true},     {"fontSize", 56},        {"bold", true},
                       {"textAlign", "center"}, {"fill", row.fill},   {"layoutPreset", row.layout},
                       {"effectPreset", effect}, {"shapePreset", "straight"}};
    // For a "label" row this sets "labelBackgroundColor", for a "neon" row "shadowColor".
    titleStyle[accentKeyOf(effect)] = row.accent;
    // Taken from the untouched page, not from next. The subtitle is built on this title slot as
    // well, so apart from its y it shares the title's layout.
    const Json& titleBase = page.at("title");
    next["title"] = textSlot(titleBase, "书名", row.titleY, titleStyle);
    next["subtitle"] = textSlot(titleBase, "长篇小说", row.subtitleY,
                                {{"fontSize", 18}, {"textAlign", "center"}, {"fill", row.fill}});
    next["author"] = textSlot(page.at("author"), "作者", row.authorY,
                              {{"locked", true}, {"fontSize", 20}, {"textAlign", "center"}, {"fill", row.fill}});
    return next;
}

// Returns two entries for each row, first all the plain templates and then all the picture ones.
Json novelLayouts(const Json& page, const QStringList& pictures) {
    Json list = Json::array();
    for (const NovelTemplate& row : kNovelTemplates) {
        list.push_back({{"id", row.id}, {"title", row.name}, {"pages", Json::array({novelPage(page, row, {})})}});
    }
    for (std::size_t i = 0; i < kNovelTemplates.size(); ++i) {
        const NovelTemplate& row = kNovelTemplates.at(i);
        // Pictures are handed out in turn and start again when they run out: with 5 pictures, row
        // 6 gets picture 1. The list must not be empty, or the remainder would divide by zero;
        // shippedPictures() throws in that case.
        const std::string picture = pictures.at(qsizetype(i) % pictures.size()).toStdString();
        // Pictures are busy: the texts read in white over a dark shadow.
        NovelTemplate onPicture = row;
        onPicture.fill = "#ffffff";
        onPicture.effect = "shadow";
        onPicture.accent = "#000000";
        list.push_back({{"id", std::string("image-") + row.id},
                        {"title", std::string("图片·") + row.name},
                        {"templateKind", "image"},
                        {"pages", Json::array({novelPage(page, onPicture, picture)})}});
    }
    return list;
}

// The palette's pairs that read well together: within a group, light to dark.
std::vector<std::pair<const char*, const char*>> palettePairs() {
    std::vector<std::pair<const char*, const char*>> pairs;
    for (int group = 0; group < kPaletteGroups; ++group) {
        pairs.emplace_back(paletteColour(group, 0), paletteColour(group, 3));
        pairs.emplace_back(paletteColour(group, 2), paletteColour(group, 5));
        pairs.emplace_back(paletteColour(group, 1), paletteColour((group + 1) % kPaletteGroups, 2));
    }
    return pairs;
}

Json gradientCss() {
    Json list = Json::array();
    int index = 0;
    for (const auto& [from, to] : palettePairs()) {
        const std::string a = from;
        const std::string b = to;
        // Raised before use, so ids start at 1 and the linear and radial entries of one pair share
        // a number.
        const std::string number = std::to_string(++index);
        list.push_back({{"id", "linear-" + number},
                        {"name", "线性 " + number},
                        {"css", "linear-gradient(135deg, " + a + " 0%, " + b + " 100%)"}});
        // Moves the circle's centre from entry to entry: index 1 gives 35% 45%, index 2 gives 50%
        // 70%, and index 4 has x back at 20%. The remainder keeps x within 20 to 65 and y within
        // 20 to 75.
        const int x = 20 + (index * 15) % 60;
        const int y = 20 + (index * 25) % 60;
        list.push_back({{"id", "radial-" + number},
                        {"name", "径向 " + number},
                        {"css", "radial-gradient(circle at " + std::to_string(x) + "% " + std::to_string(y) + "%, " + a +
                                    " 0%, " + b + " 100%)"}});
    }
    return list;
}

Json gradientPresets() {
    Json list = Json::array();
    // Kept in a variable because the composite entries below also look up a neighbouring pair.
    const auto pairs = palettePairs();
    int index = 0;
    for (const auto& [from, to] : pairs) {
        const std::string number = std::to_string(++index);
        // The angle goes round in steps of 45 degrees: pair 1 gets 45, pair 7 gets 315 and pair 8
        // gets 0.
        list.push_back({{"id", "linear-" + number},
                        {"type", "linear"},
                        {"gradients",
                         Json::array({{{"gradientType", "linear"},
                                       {"colors", {from, to}},
                                       {"stops", {0.0, 1.0}},
                                       {"angle", double(45 * (index % 8))}}})}});
        // The centre's height cycles through four values: 0.4, 0.5 and 0.6 for pairs 1 to 3, then
        // 0.3 for pair 4.
        list.push_back({{"id", "radial-" + number},
                        {"type", "radial"},
                        {"gradients", Json::array({{{"gradientType", "radial"},
                                                    {"colors", {from, to}},
                                                    {"stops", {0.0, 1.0}},
                                                    {"cx", 0.5},
                                                    {"cy", 0.3 + 0.1 * (index % 4)}}})}});
        // index was already raised, so as a zero-based position it names the next pair:
        // "composite-1" lays pair 2 over pair 1. For the last pair, 24 % 24 = 0 leads back to the
        // first.
        const auto& [otherFrom, otherTo] = pairs.at(std::size_t(index) % pairs.size());
        list.push_back({{"id", "composite-" + number},
                        {"type", "composite"},
                        {"gradients",
                         Json::array({{{"gradientType", "linear"}, {"colors", {from, to}}, {"direction", "toBottom"}},
                                      {{"gradientType", "radial"},
                                       {"colors", {otherFrom, otherTo}},
                                       {"stops", {0.0, 1.0}},
                                       {"cx", 0.7},
                                       {"cy", 0.25}}})},
                        {"blendModes", {"normal", "screen"}}});
    }
    return list;
}

// The font lists: "font.json"'s fonts under their own ids, the first entry
// standing for the default font.
std::pair<Json, Json> fontLists(const QString& assetFolder) {
    QFile file(assetFolder + QStringLiteral("/cover/legacy/data/font.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read font.json");
    const Json catalogue = Json::parse(file.readAll().toStdString());
    Json chinese = Json::array({{{"name", "Font"}}});
    Json latin = Json::array();
    for (const Json& entry : catalogue) {
        // An entry without the flag counts as a shipped font and is kept.
        if (entry.value("isSystem", false)) continue;
        const std::string id = entry.value("id", "");
        const std::string zhPreview = entry.value("previewSvgZh", "");
        // The Chinese preview alone decides the list, so a font lands in exactly one of the two. A
        // font that has both previews goes to the Chinese list, and its Latin preview is not
        // carried over.
        if (!zhPreview.empty()) {
            chinese.push_back({{"id", id},
                               {"name", entry.value("name", id)},
                               {"language", "cn"},
                               {"code", id},
                               {"preview", zhPreview}});
        } else {
            // A missing name falls back to the id, and a missing preview is stored as an empty
            // string.
            latin.push_back({{"id", id},
                             {"name", entry.value("englishName", id)},
                             {"language", "en"},
                             {"preview", entry.value("previewSvgEn", "")}});
        }
    }
    return {chinese, latin};
}

// Icon names from the icon font's list of code points, "name": code lines.
Json iconNames(const QString& listPath) {
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the icon list");
    // The multiline option lets ^ match at each line start. A line such as "arrow_back": 1 gives
    // arrow_back, while a name that begins with a digit or a capital is skipped.
    static const QRegularExpression entry(QStringLiteral("^\\s*\"([a-z][a-z0-9_]*)\"\\s*:"),
                                          QRegularExpression::MultilineOption);
    Json list = Json::array();
    for (const QRegularExpressionMatch& match : entry.globalMatch(QString::fromUtf8(file.readAll()))) {
        list.push_back({{"name", match.captured(1).toStdString()}});
    }
    // Without this check, a file in another format would produce an empty catalogue and still
    // count as a success.
    if (list.empty()) throw std::runtime_error("the icon list names no icon");
    return list;
}

// One slot arrangement: the vertical places of the four text slots.
struct SlotLayout {
    const char* id;
    const char* name;
    double title;
    double subtitle;
    double author;
    double section;
};

constexpr std::array<SlotLayout, 6> kSlotLayouts = {{
    {"classic", "经典", -0.22, -0.08, 0.34, 0.42},
    {"top", "顶部标题", -0.36, -0.24, 0.4, 0.46},
    {"centre", "居中", -0.04, 0.08, 0.3, 0.4},
    {"low", "底部标题", 0.18, 0.28, -0.38, -0.44},
    {"split", "上下分列", -0.3, 0.36, 0.42, -0.42},
    {"compact", "紧凑", -0.12, -0.02, 0.08, 0.4},
}};

Json layoutOf(const Json& base, double y) {
    Json layout = base;
    layout["transform"]["y"] = y;
    return layout;
}

Json slotLayouts(const QString& assetFolder, const Json& page) {
    // All four slots start from the title's layout and differ only in y, so the author and section
    // texts take over the title's other placement values.
    const Json& base = page.at("title").at("layout");
    Json list = Json::array();
    for (const SlotLayout& row : kSlotLayouts) {
        // The catalogue keeps this path with its "assets/" prefix. Writing the file below cuts off
        // those seven characters with substr(7), leaving "cover/legacy/images/layout/top.png"
        // under the asset folder, so prefix and number must change together.
        const std::string picture = std::string("assets/") + kLayoutPictureFolder + "/" + row.id + ".png";
        Json layout = {{"title", {{"layout", layoutOf(base, row.title)}}},
                       {"subtitle", {{"layout", layoutOf(base, row.subtitle)}}},
                       {"author", {{"layout", layoutOf(base, row.author)}}},
                       {"section", {{"layout", layoutOf(base, row.section)}}}};
        // The preview: the default cover with a subtitle, in this layout.
        Json previewPage = page;
        // The 0 is not the row's position: the real ones are in layout, which is handed to
        // applyLayout() below.
        previewPage["subtitle"] = textSlot(page.at("title"), "副标题", 0, {{"fontSize", 18}});
        previewPage["section"] = textSlot(page.at("author"), "第一卷", 0, {{"fontSize", 14}});
        // Made anew for each row, so no preview builds on the one before. Only "currentCover" is
        // exchanged; the other stored fields remain those of the default cover.
        Json stored = Json::parse(cover::CoverLegacyJsonAdapter::toJsonString(
                                      cover::CoverDefaultDraftFactory::create(QStringLiteral("作者"),
                                                                              QStringLiteral("书名")))
                                      .toStdString());
        stored["currentCover"] = previewPage;
        const cover::CoverDesignDraft draft = cover::CoverDraftWorkflow::applyLayout(
            cover::CoverLegacyJsonAdapter::fromJsonMap(stored), Json{{"layout", layout}});
        const QByteArray png = cover::CoverStaticPreview::captureSizedPng(draft, 150, 200);
        // The entry joins the list only after its picture is on disk, so the finished catalogue
        // never names a preview that failed to be written.
        if (png.isEmpty() || !writeText(assetFolder + u'/' + QString::fromStdString(picture.substr(7)), png)) {
            throw std::runtime_error("cannot write the preview of layout " + std::string(row.id));
        }
        list.push_back({{"name", row.name}, {"picture", picture}, {"layout", layout}});
    }
    return list;
}

QStringList shippedPictures(const QString& assetFolder) {
    QFile file(assetFolder + QStringLiteral("/cover/legacy/data/pictures.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read pictures.json");
    QStringList pictures;
    for (const Json& entry : Json::parse(file.readAll().toStdString())) {
        const std::string picture = entry.value("picture", "");
        // Entries without a picture path are passed over; only a list with none at all is an
        // error.
        if (!picture.empty()) pictures << QString::fromStdString(picture);
    }
    if (pictures.isEmpty()) throw std::runtime_error("pictures.json names no picture");
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qInstallMessageHandler(dropDebugLines);
    if (argc != 3) {
        return fail(QStringLiteral("usage: cover_catalogue_builder <asset folder> <icon name list>"));
    }
    const QString assetFolder = QString::fromLocal8Bit(argv[1]);
    try {
        const Json page = defaultPage();
        // Read before the first write, so a bad font.json leaves the folder unchanged.
        const auto [chineseFonts, latinFonts] = fontLists(assetFolder);
        // && runs the steps in order and stops at the first failed write. Each list is built just
        // before it is written, so an unreadable icon list is noticed only after the five files
        // before it exist.
        const bool written = writeJson(assetFolder, "novel-layouts.json", novelLayouts(page, shippedPictures(assetFolder))) &&
                             writeJson(assetFolder, "gradientcss.json", gradientCss()) &&
                             writeJson(assetFolder, "gradients_parsed.json", gradientPresets()) &&
                             writeJson(assetFolder, "zhfonts.json", chineseFonts) &&
                             writeJson(assetFolder, "gfonts.json", latinFonts) &&
                             writeJson(assetFolder, "icons.json", iconNames(QString::fromLocal8Bit(argv[2]))) &&
                             writeJson(assetFolder, "layouts.json", slotLayouts(assetFolder, page));
        if (!written) return fail(QStringLiteral("cannot write a catalogue file"));
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    }
    return 0;
}
