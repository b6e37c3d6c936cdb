/*
 * Checks that textures are made only from recognised image bytes, and that a coroutine can
 * download one on behalf of an owning component. A test sets a simulated answer, starts the
 * download detached, steps time and then reads the shared ImageDownload, which ends up with a
 * texture, an error text or the ownerGone mark. Textures live until they are destroyed explicitly,
 * so the tests compare Texture2D::LiveCount() to catch any made needlessly or left behind.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/ImageDownload.h"
#include "platform/net/SimulatedHttp.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;
using namespace Platform::Net;

namespace {

// The signature followed by plain text is enough, because LoadImage accepts data by its leading
// bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

class Holder : public Behaviour {};

// The parameters are taken by value because the coroutine outlives the call that starts it: its
// frame needs its own copies, where a reference to the caller's string could dangle after the
// first suspension.
Routine Fetch(std::string url, Ref<Component> owner, std::shared_ptr<ImageDownload> out, double timeout) {
    co_await DownloadImage(std::move(url), std::move(owner), std::move(out), timeout);
}

class ImageDownloadTest : public Testing::EngineFixture {
protected:
    // Returns without waiting for the download. The result is shared between coroutine and test,
    // and fills in as the test steps time.
    std::shared_ptr<ImageDownload> Start(const std::string& url, double timeout = 5.0) {
        auto out = std::make_shared<ImageDownload>();
        engine().RunDetached(Fetch(url, holder, out, timeout));
        return out;
    }
    Ref<Holder> holder = GameObject::Create("Holder")->AddComponent<Holder>();
};

TEST(Texture, MadeOnlyFromImageBytesAndCountedUntilDestroyed) {
    Engine engine;
    const std::string jpeg = "\xff\xd8\xff\xe0rest";
    // The explicit length of 16 is needed: without it the string would end at the first zero byte,
    // after "RIFF".
    const std::string webp = std::string("RIFF\0\0\0\0WEBPVP8 ", 16);
    auto png = Texture2D::LoadImage(kPng, "https://example.com/a.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format(), "png");
    EXPECT_EQ(png->name(), "https://example.com/a.png");
    EXPECT_EQ(Texture2D::LoadImage(jpeg)->format(), "jpeg");
    EXPECT_EQ(Texture2D::LoadImage("GIF89a...")->format(), "gif");
    EXPECT_EQ(Texture2D::LoadImage(webp)->format(), "webp");
    for (const std::string bad : {"", "<html>404</html>", "\x89PNG", "RIFF\0\0\0\0WAVE"}) {
        EXPECT_FALSE(Texture2D::LoadImage(bad)) << bad;
    }
    // Four are alive although only the PNG's Ref was kept: dropping a Ref does not free its
    // texture.
    EXPECT_EQ(Texture2D::LiveCount(), 4u);
    Texture2D::Destroy(png);
    EXPECT_FALSE(png) << "a destroyed texture's Ref is empty at once";
    // Destroying through an empty Ref does nothing, so the count falls by one, from 4 to 3, over
    // the three calls.
    Texture2D::Destroy(png);
    Texture2D::Destroy({});
    EXPECT_EQ(Texture2D::LiveCount(), 3u);
}

TEST(Texture, ARawImageShowsItsTextureOnlyWhileItLives) {
    Engine engine;
    auto image = GameObject::Create("Icon")->AddComponent<RawImage>();
    image->textureObject = Texture2D::LoadImage(kPng, "https://example.com/a.png");
    EXPECT_EQ(image->Describe(), "raw image https://example.com/a.png");
    Texture2D::Destroy(image->textureObject);
    EXPECT_EQ(image->Describe(), "raw image");
}

TEST_F(ImageDownloadTest, ADownloadedImageBecomesATextureOwnedByTheCaller) {
    SimulatedHttp().answers["https://cdn.example.com/a.png"] = {200, kPng, 0.1, false};
    auto out = Start("https://cdn.example.com/a.png");
    Seconds(0.3);
    ASSERT_TRUE(out->texture);
    EXPECT_EQ(out->texture->name(), "https://cdn.example.com/a.png");
    EXPECT_EQ(out->error, "");
    EXPECT_EQ(Texture2D::LiveCount(), 1u);
}

TEST_F(ImageDownloadTest, AFailedDownloadMakesNoTextureAndSaysWhy) {
    SimulatedHttp().answers["https://cdn.example.com/page"] = {200, "<html></html>", 0.0, false};
    SimulatedHttp().answers["https://cdn.example.com/never"] = {200, kPng, 0.0, true};
    struct Case {
        const char* url;
        const char* error;
    };
    // The four cases fail at different stages: content, status, time-out and address. The 1.2 s
    // stepped for each outlasts the 1 s time-out, so even the answer that never comes has ended.
    for (const Case c : {Case{"https://cdn.example.com/page", "Downloaded data is not an image"},
                         Case{"https://cdn.example.com/missing", "HTTP/1.1 404 Not Found"},
                         Case{"https://cdn.example.com/never", "Request timeout"},
                         Case{"file:///data/icon.png", "Refused: only http and https addresses are fetched"}}) {
        SCOPED_TRACE(c.url);
        auto out = Start(c.url, 1.0);
        Seconds(1.2);
        EXPECT_FALSE(out->texture);
        EXPECT_EQ(out->error, c.error);
        EXPECT_EQ(out->url, c.url);
    }
    EXPECT_EQ(Texture2D::LiveCount(), 0u);
}

TEST_F(ImageDownloadTest, ADownloadWhoseOwnerIsGoneStopsAndMakesNothing) {
    SimulatedHttp().answers["https://cdn.example.com/a.png"] = {200, kPng, 0.5, false};
    auto out = Start("https://cdn.example.com/a.png");
    Seconds(0.2);
    // At 0.2 s the answer, due at 0.5 s, is still on its way. The following second runs past its
    // arrival, so a texture made for the lost owner would show in the count.
    Destroy(holder->gameObject());
    Seconds(1);
    EXPECT_TRUE(out->ownerGone);
    EXPECT_FALSE(out->texture);
    EXPECT_EQ(Texture2D::LiveCount(), 0u);
    // The coroutine must have finished, not merely stay suspended for good.
    EXPECT_EQ(engine().routines().Running(), 0u);
}

}  // namespace
