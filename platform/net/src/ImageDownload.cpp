/*
 * Downloads an image as a coroutine, polling one request and writing the texture or an error text
 * into the shared result.
 */
#include "platform/net/ImageDownload.h"

#include "platform/net/Http.h"

namespace Platform::Net {

Routine DownloadImage(std::string url, Ref<Component> owner, std::shared_ptr<ImageDownload> out, double timeoutSeconds) {
    out->url = url;
    auto request = HttpRequest::Get(url, timeoutSeconds);
    while (!request->IsDone()) {
        co_await WaitForSecondsRealtime(kImagePollSeconds);
        // Checked after each wait and before the answer is used, so a gone owner gets neither
        // texture nor error.
        if (!owner) {
            request->Release();
            out->ownerGone = true;
            co_return;
        }
    }
    if (request->Result() == HttpResult::Success) {
        out->texture = Texture2D::LoadImage(request->Body(), url);
        if (!out->texture) out->error = "Downloaded data is not an image";
    } else {
        out->error = request->Error();
    }
    request->Release();
}

}  // namespace Platform::Net
