#pragma once
// Images made at run time from bytes (downloaded icons, native ad images). The engine owns each
// texture; code keeps a Ref and frees it with Texture2D::Destroy, at once. Nothing else frees a
// texture before its engine goes, so every owner destroys what it made (LiveCount shows leaks).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"

namespace Platform {

class Texture2D : public Object {
public:
    // A texture holding `bytes`, or an empty Ref when they are not a PNG, JPEG, GIF or WebP image.
    // `name` is what the screen shows for it (the address it came from).
    static Ref<Texture2D> LoadImage(std::string_view bytes, std::string name = {});
    // Frees the texture now; an empty or gone Ref is ignored.
    static void Destroy(const Ref<Texture2D>& texture);
    // Textures of the current engine not destroyed yet.
    static std::size_t LiveCount();

    const std::string& name() const { return name_; }
    const std::string& format() const { return format_; }  // "png", "jpeg", "gif" or "webp"
    std::size_t byteCount() const { return bytes_.size(); }

    // Only LoadImage makes textures (the engine's store owns them).
    class Key {
        friend class Texture2D;
        Key() = default;
    };
    Texture2D(Key, std::string bytes, std::string format, std::string name);

private:
    std::string bytes_;
    std::string format_;
    std::string name_;
};

}  // namespace Platform
