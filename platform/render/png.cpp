#include "platform/core/log.h"
#include "platform/render/renderer.h"

#include <stb_image_write.h>

namespace gulch::render {

bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        log::Error("WritePng: {}x{} image with {} pixels cannot be written to '{}'", width, height, pixels.size(), path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        log::Error("WritePng: cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace gulch::render
