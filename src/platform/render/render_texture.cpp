/*
 * Edits the pixels shared by all copies of a Texture and bumps version so that the backend uploads
 * them again. An image with a pending bake has no bytes yet, so each edit of the pixels first runs
 * the bake or drops it.
 */
#include "platform/render/render_texture.h"

#include <cassert>
#include <cstring>

namespace engine {

const std::vector<uint8_t>& TextureData::pixels() const {
    if (pendingBake) {
        rgbaPixels = pendingBake();
        pendingBake = nullptr;
        assert(rgbaPixels.size() == size_t(width) * size_t(height) * 4 && "a baked texture needs width * height * 4 bytes");
    }
    return rgbaPixels;
}

void Texture::updatePixels(const std::vector<uint8_t>& rgbaPixels) {
    assert(data_ && "updatePixels on an empty texture");
    assert(rgbaPixels.size() == size_t(data_->width) * size_t(data_->height) * 4 && "updatePixels keeps the size");
    // Left in place, a pending bake would overwrite the new bytes on the next pixels() call.
    data_->pendingBake = nullptr;
    data_->rgbaPixels = rgbaPixels;
    ++data_->version;
}

void Texture::updateRegion(int x, int y, int w, int h, const uint8_t* rgbaPixels) {
    assert(data_ && "updateRegion on an empty texture");
    assert(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= data_->width && y + h <= data_->height &&
           "updateRegion outside the texture");
    (void)data_->pixels();
    // For width 8, x 2 and y 1 the first row lands at byte (1 * 8 + 2) * 4 = 40.
    for (int row = 0; row < h; ++row)
        std::memcpy(&data_->rgbaPixels[(size_t(y + row) * size_t(data_->width) + size_t(x)) * 4],
                    rgbaPixels + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    ++data_->version;
}

void Texture::setSmooth(bool smooth) {
    assert(data_ && "setSmooth on an empty texture");
    if (data_->smooth == smooth) return;
    data_->smooth = smooth;
    ++data_->version;
}

}  // namespace engine
