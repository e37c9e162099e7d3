#pragma once
// The theme the cards paint with: the one applied to the application, or the
// default preset before any has been applied (tests, early start-up).

namespace quillory::appearance {
class AppTheme;
}

namespace quillory::cards {

const appearance::AppTheme& cardTheme();

}  // namespace quillory::cards
