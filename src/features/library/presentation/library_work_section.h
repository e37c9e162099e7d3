#pragma once
// The four sections of a work page and how the location's "tab" names them.
// Genres without a design surface fall back to the chapters for writing.

#include "features/story/domain/nouvra_genre.h"

#include <QString>

#include <optional>

namespace quillory::library {

enum class LibraryWorkSection { characters, plot, write, read };

// "design" and "plot": plot; "characters"; "read"; anything else: write.
LibraryWorkSection parseLibraryWorkSection(const std::optional<QString>& tab);
// The location's "tab" for the section; none for write.
std::optional<QString> libraryWorkSectionQueryValue(LibraryWorkSection section);
// The section the genre offers for the one asked.
LibraryWorkSection normalizeLibraryWorkSectionForGenre(LibraryWorkSection section, NouvraGenre genre);

}  // namespace quillory::library
