/*
 * Shows or closes a notice saying that either the internet or a video is missing.
 */
#include "game/screens/PopupNoVideo.h"

namespace Plumvale {

void PopupNoVideo::Show(bool noInternet) {
    if (content) content->show();
    if (contentTxt) contentTxt->text = noInternet ? kNoInternetText : kNoVideoText;
}

void PopupNoVideo::Close() {
    if (content) content->close();
}

}  // namespace Plumvale
