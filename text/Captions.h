#pragma once
// Captions of controls: an ampersand marks the letter of a caption's keyboard shortcut.

#include <string>
#include <string_view>

namespace valtura {

// The caption as a screen reader says it: without the marks ("&&" stays one "&").
std::string WithoutShortcutMarks(std::string_view caption);

} // namespace valtura
