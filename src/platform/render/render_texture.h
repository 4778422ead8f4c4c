#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// The pixels behind a Texture. Shared by every copy of the handle; the backend uploads it to
/// the renderer on first use and again whenever version changes.
struct TextureData {
    int width = 0;
    int height = 0;
    /// Row-major RGBA bytes (R first), straight alpha, top row first; width * height * 4 bytes.
    /// Empty while a bake is pending: read them through pixels().
    mutable std::vector<uint8_t> rgbaPixels;
    /// For an image made on first use: makes its bytes. pixels() runs it once and drops it.
    mutable std::function<std::vector<uint8_t>()> pendingBake;
    /// The bytes, made now if their bake is pending (main thread).
    const std::vector<uint8_t>& pixels() const;
    /// Unique for the life of the program; keys the backend's upload cache.
    uint64_t id = 0;
    /// Bumped by Texture::updatePixels so the backend uploads again.
    uint32_t version = 0;
    /// Smooth (bilinear) sampling when scaled; off gives crisp pixels.
    bool smooth = true;
};

/// A handle to a procedurally made image. Cheap to copy; the pixels live as long as any copy.
/// An empty handle (default) draws nothing. Made by RenderSystem::createTexture.
class Texture {
public:
    Texture() = default;
    explicit Texture(std::shared_ptr<TextureData> data) : data_(std::move(data)) {}

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    int width() const { return data_ ? data_->width : 0; }
    int height() const { return data_ ? data_->height : 0; }
    const TextureData* data() const { return data_.get(); }

    /// Replaces the pixels (same size; rgbaPixels holds width * height * 4 bytes).
    void updatePixels(const std::vector<uint8_t>& rgbaPixels);
    /// Replaces a sub-rectangle (x, y, w, h in pixels) from a tightly packed RGBA buffer.
    void updateRegion(int x, int y, int w, int h, const uint8_t* rgbaPixels);
    void setSmooth(bool smooth);

    bool operator==(const Texture& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<TextureData> data_;
};

}  // namespace engine
