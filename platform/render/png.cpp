#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/render/renderer.h"

#include <stb_image_write.h>

#include <string>

namespace gulch::render {

bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
        log::Error("WritePng: {}x{} image with {} pixels cannot be written to '{}'", width, height, pixels.size(), path);
        return false;
    }
    // Encoded in memory, then written with the checked atomic writer: stb's own file writer
    // ignores failed writes, so a full disk would report success and leave half a PNG.
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4) || bytes.empty()) {
        log::Error("WritePng: cannot encode '{}'", path);
        return false;
    }
    // The writer logs the reason and removes its partial file: nothing broken is left behind.
    return device::WriteFileAtomic(path, bytes);
}

}  // namespace gulch::render
