/*
 * Holds canned JSON search replies in the layouts of two photo services and a record of one picked
 * picture, so tests can share them without reaching a real service.
 */
#pragma once
// Replies of the fake photo services, and a picture the picker handed back.

#include <QString>

#include <optional>

namespace picker_fixtures {

struct Pick {
    QString reference;
    std::optional<QString> credit;
    std::optional<QString> creditUrl;
};

// One complete entry and two partial ones: the second has no regular address, the third has
// neither author nor links.
inline constexpr const char* kUnsplashPage1 = R"({"total":3,"results":[
 {"urls":{"regular":"https://img/u1.jpg","thumb":"https://img/u1t.jpg"},"user":{"name":"Ann","links":{"html":"https://u/ann"}},"links":{"html":"https://p/u1"}},
 {"urls":{"thumb":"https://img/none.jpg"},"user":{"name":"Nobody"}},
 {"urls":{"regular":"https://img/u2.jpg"}}
]})";

inline constexpr const char* kUnsplashPage2 = R"({"total":3,"results":[
 {"urls":{"regular":"https://img/u3.jpg"},"user":{"name":"Cy"}}
]})";

// The total promises 99 pictures while the page brings none, so the two disagree on purpose.
inline constexpr const char* kUnsplashEmptyPage = R"({"total":99,"results":[]})";

inline constexpr const char* kPixabayPage = R"({"totalHits":1,"hits":[
 {"largeImageURL":"https://img/p1.jpg","previewURL":"https://img/p1t.jpg","pageURL":"https://pixabay/p1"}
]})";

}  // namespace picker_fixtures
