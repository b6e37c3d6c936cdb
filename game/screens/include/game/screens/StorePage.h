#pragma once
// The app's page in the platform's app store, opened by the rating popup and the update popup.

#include <string>

namespace Plumvale {

struct StorePage {
    // The store address for this app's identifier.
    static std::string Url();
    // Asks the platform to open Url().
    static void Open();
};

}  // namespace Plumvale
