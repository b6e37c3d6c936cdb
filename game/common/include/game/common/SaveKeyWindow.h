#pragma once
// The developer save-key window: lists every key of the save file with its value and writes back
// the rows a developer marked as edited. An editor asset; the game never opens it.

#include <string>
#include <vector>

#include "platform/assets/SerializableAsset.h"
#include "platform/store/KeyValueStore.h"

namespace Plumvale {

// One row of the window: a key, its value with its stored type, and whether it was edited.
struct SaveElement {
    bool edit = false;
    std::string key;
    Platform::KeyValueStore::Value value;
};

class SaveKeyWindow : public Platform::SerializableAsset {
public:
    std::vector<SaveElement> keyValues;

    SaveKeyWindow() = default;

    // One row per key of the save file, in key order, with its stored value; none marked edited.
    void LoadAllKeys();
    // Writes the value of every row marked edited to its key. A row the save file refuses (a
    // damaged value, a NaN) is one error line and the key keeps its old value.
    void SaveEdited();
};

}  // namespace Plumvale
