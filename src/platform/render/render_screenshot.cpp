// Writing the current frame to a PNG file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/log.h"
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

bool RenderSystem::captureScreenshot(const std::string& path) {
    if (!target_) {
        DebugLog::error("Screenshot '" + path + "' couldn't be written: no render target is attached");
        return false;
    }
    renderFrame();
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = target_->backend().readPixels(w, h);
    if (pixels.empty()) {
        DebugLog::error("Screenshot '" + path + "' couldn't be written: the frame couldn't be read (" +
                        SDL_GetError() + ")");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        DebugLog::error("Screenshot '" + path + "' couldn't be written: the file couldn't be created");
        return false;
    }
    return true;
}

}  // namespace engine
