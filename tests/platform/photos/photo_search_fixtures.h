/*
 * Holds the JSON replies whose totals, counts and addresses online_photo_search_test.cpp expects,
 * so an edit here has to be matched there.
 */
#pragma once
// Reply bodies of the photo services, kept apart from the test class.

namespace photo_fixtures {

inline constexpr const char* kEmptyUnsplash = R"json({"results":[]})json";
inline constexpr const char* kEmptyPixabay = R"json({"hits":[]})json";
// Only the first entry is complete. The others each lack a field or carry an address that is not a
// web address, and their order fixes the indexes in the test.
inline constexpr const char* kUnsplashEntries = R"json({"total":9,"results":[
            {"urls":{"regular":"https://img/1","thumb":"https://img/1t"},"user":{"name":"Mei","links":{"html":"https://u/mei"}},
             "links":{"html":"https://p/1"}},
            {"urls":{"regular":"https://img/2"},"user":{"links":{"html":"https://u/x"}}},
            {"urls":{"regular":"https://img/3","thumb":"file:///etc/passwd"}},
            {"urls":{"thumb":"https://img/4t"},"user":{"name":"NoPicture"}},
            {"urls":{"regular":"javascript:alert(1)"}},
            {"urls":{"regular":"https://img/6"},"links":{"html":"file:///x"}}
        ]})json";
// total and totalHits differ, so reading the wrong one shows.
inline constexpr const char* kPixabayEntries = R"json({"total":500,"totalHits":40,"hits":[
            {"largeImageURL":"https://px/1l","webformatURL":"https://px/1w","previewURL":"https://px/1p","user":"Lin","pageURL":"https://px/page1"},
            {"webformatURL":"https://px/2w"},
            {"previewURL":"https://px/3p"}
        ]})json";
// Has neither totalHits nor a hits list.
inline constexpr const char* kPixabayTotalOnly = R"json({"total":7})json";

}  // namespace photo_fixtures
