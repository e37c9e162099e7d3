/*
 * Holds the cover catalogue lists as JSON texts, in which well-formed entries stand beside
 * incomplete ones and values of the wrong type.
 */
#pragma once
// Catalogue files of the fake asset folder.

namespace cover_catalog_fixtures {

// The entries differ in the key that carries the picture: preview, image, picture or src. The bare
// 7 is no object, and the id 5 and the preview 3 are numbers where other entries have text.
inline constexpr const char* kPictures = R"([
 {"id":"a","name":"A","preview":"assets/images/cover/a.png"},
 7,
 {"name":"N","image":"assets/cover/legacy/images/picture/n.png"},
 {"picture":"https://example.com/y.png","src":"assets/images/extra.png"},
 {"id":5,"src":"assets/images/picture/pic1.png"},
 {"preview":3,"image":"assets/images/extra.png"}
])";

inline constexpr const char* kGradients = R"([{"id":"g1","name":"Dusk","colors":["#000","#fff"]},{"name":"Only"},"x"])";

inline constexpr const char* kIcons = R"([{"name":"star"},{"id":"ignored"}])";

inline constexpr const char* kLayouts = R"([
 {"name":"L1","picture":"assets/images/layout/l1.png","layout":{}},
 {"picture":"assets/images/picture/pic2.png"}
])";

inline constexpr const char* kNovelLayouts = R"([
 {"id":"n1","title":"Classic","previewAssetPath":"assets/anything/as-is.png"},
 {"id":"n2"},
 {"title":7}
])";

// The entries differ in what leads to a preview: a code, an explicit preview path without a code,
// an empty code, and a code under another language.
inline constexpr const char* kChineseFonts = R"([
 {"id":"kai","name":"楷体","language":"cn","code":"kai"},
 {"id":"song","language":"cn","sname":"song","preview":"assets/images/font/song/p.svg"},
 {"id":"hei","language":"cn","code":""},
 {"id":"en-code","language":"en","code":"x"}
])";

inline constexpr const char* kOtherFonts = R"([{"name":"Lora","code":"lora"}])";

// p1 gives stops and an angle; p2 leaves both out and adds keys that p1 lacks.
inline constexpr const char* kGradientPresets = R"([
 {"id":"p1","gradients":[{"gradientType":"linear","colors":["#111","#222"],"stops":[0,1],"angle":45}]},
 {"id":"p2","type":"radial","blendModes":["multiply"],"rawData":{"k":1},
  "gradients":[{"gradientType":"radial","colors":["#333"],"cx":0.5,"cy":0.25,"direction":"to top"}]}
])";

}  // namespace cover_catalog_fixtures
