#include "PictureLoader.h"

namespace valtura {

std::optional<TPicture> LoadPicture(const std::string&) { return std::nullopt; }

} // namespace valtura
