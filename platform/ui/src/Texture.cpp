/*
 * Makes textures from image bytes and keeps them in a store that belongs to the current engine.
 * LoadImage judges the format by the leading bytes alone and copies the data without decoding it,
 * so damaged data behind a right signature still gives a texture. Destroy erases the owning
 * pointer, which deletes the texture at once.
 */
#include "platform/ui/Texture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"

namespace Platform {

namespace {

// The engine's textures; freed with the engine.
struct TextureStore {
    // Held by pointer, so a texture keeps its address when the vector grows; Destroy finds it by
    // that address.
    std::vector<std::unique_ptr<Texture2D>> textures;
};

TextureStore& Store() { return Engine::Current().Static<TextureStore>(); }

// substr stops at the end, so input shorter than the magic compares unequal.
bool StartsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

// The image format named by the leading bytes, or the empty text.
std::string Sniff(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) return "png";
    if (StartsWith(bytes, "\xff\xd8\xff"sv)) return "jpeg";
    if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) return "gif";
    // RIFF holds other formats too; WebP is named at byte 8, after the four size bytes. The length
    // test keeps substr from throwing on short input.
    if (bytes.size() >= 12 && StartsWith(bytes, "RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) return "webp";
    return {};
}

}  // namespace

Texture2D::Texture2D(Key, std::string bytes, std::string format, std::string name)
    : bytes_(std::move(bytes)), format_(std::move(format)), name_(std::move(name)) {}

Ref<Texture2D> Texture2D::LoadImage(std::string_view bytes, std::string name) {
    std::string format = Sniff(bytes);
    if (format.empty()) return {};
    auto& store = Store();
    store.textures.push_back(std::make_unique<Texture2D>(Key{}, std::string(bytes), std::move(format), std::move(name)));
    return Ref<Texture2D>(store.textures.back().get());
}

void Texture2D::Destroy(const Ref<Texture2D>& texture) {
    Texture2D* target = texture.Get();
    if (!target) return;
    auto& list = Store().textures;
    list.erase(std::remove_if(list.begin(), list.end(), [target](const auto& t) { return t.get() == target; }), list.end());
}

std::size_t Texture2D::LiveCount() { return Store().textures.size(); }

}  // namespace Platform
