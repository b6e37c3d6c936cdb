#pragma once
// An image fetched over HTTP as a texture, for routines to await:
//
//   auto icon = std::make_shared<Net::ImageDownload>();
//   co_await Net::DownloadImage(url, self, icon);
//   if (!self) co_return;  // the owner went meanwhile: nothing was made
//   if (icon->texture) Show(icon->texture); else Log(icon->error + ", URL:" + icon->url);

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Texture.h"

namespace Platform::Net {

inline constexpr double kImagePollSeconds = 0.033;
inline constexpr double kImageTimeoutSeconds = 15.0;

struct ImageDownload {
    std::string url;
    Ref<Texture2D> texture;  // set on success; whoever awaited the download owns it
    std::string error;       // on failure: the request's error text, or that the bytes are no image
    bool ownerGone = false;  // the owner was destroyed first: the request was dropped, nothing made
};

// GETs `url`, polling every kImagePollSeconds of real time, and makes a texture of the answer.
// The request is released in every case. Once `owner` is gone the routine ends at its next poll
// without making anything. `out` is filled when the routine ends.
Routine DownloadImage(std::string url, Ref<Component> owner, std::shared_ptr<ImageDownload> out,
                      double timeoutSeconds = kImageTimeoutSeconds);

}  // namespace Platform::Net
