/*
 * Loads the save file's entries into editable rows and writes back just those flagged edit.
 */
#include "game/common/SaveKeyWindow.h"

#include "platform/store/SaveFile.h"

namespace Plumvale {

void SaveKeyWindow::LoadAllKeys() {
    keyValues.clear();
    for (auto& key : Platform::SaveFile::Keys()) {
        auto value = Platform::SaveFile::GetValue(key);
        if (!value) continue;
        // The key is moved only now, after GetValue has read it.
        keyValues.push_back({false, std::move(key), std::move(*value)});
    }
}

void SaveKeyWindow::SaveEdited() {
    for (const auto& row : keyValues) {
        if (row.edit) Platform::SaveFile::SetValue(row.key, row.value);
    }
}

}  // namespace Plumvale
