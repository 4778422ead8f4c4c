// Writing the current frame to a PNG file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>

#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"

namespace engine {

FramePixels RenderSystem::captureFrame() {
    FramePixels frame;
    if (!target_) {
        DebugLog::error("The frame couldn't be read: no render target is attached");
        return frame;
    }
    // Drawing only reads the scene, so drawing again gives the current frame, and a window's
    // back buffer is still readable before it is presented.
    renderFrame();
    frame.rgba = target_->backend().readPixels(frame.width, frame.height);
    if (frame.rgba.empty()) DebugLog::error(std::string("The frame couldn't be read: ") + SDL_GetError());
    return frame;
}

bool RenderSystem::captureScreenshot(const std::string& path, std::string* problem) {
    auto fail = [&](const std::string& why) {
        DebugLog::error("Screenshot '" + path + "' couldn't be written: " + why);
        if (problem) *problem = why;
        return false;
    };
    if (!target_) return fail("no render target is attached");
    renderFrame();
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = target_->backend().readPixels(w, h);
    if (pixels.empty()) return fail(std::string("the frame couldn't be read (") + SDL_GetError() + ")");
    int length = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> png(stbi_write_png_to_mem(pixels.data(), w * 4, w, h, 4, &length), std::free);
    if (!png || length <= 0) return fail("the image couldn't be encoded");
    std::string why;
    if (!replaceRegularFile(path, std::string_view(reinterpret_cast<const char*>(png.get()), size_t(length)), why))
        return fail(why);
    return true;
}

}  // namespace engine
