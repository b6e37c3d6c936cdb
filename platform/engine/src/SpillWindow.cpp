#include "platform/engine/SpillWindow.h"

namespace Platform {

SpillFile::~SpillFile() {
    if (file_) std::fclose(file_);
}

bool SpillFile::Append(const std::string& bytes) {
    if (!opened_) {
        opened_ = true;
        file_ = std::tmpfile();
    }
    starts_.push_back(end_);
    if (file_ && std::fseek(file_, end_, SEEK_SET) == 0 &&
        std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0) {
        end_ += static_cast<long>(bytes.size());
        return true;
    }
    return false;
}

bool SpillFile::Read(std::size_t index, std::string& bytes) const {
    if (!file_ || index >= starts_.size()) return false;
    const long start = starts_[index];
    const long end = index + 1 < starts_.size() ? starts_[index + 1] : end_;
    if (end <= start || std::fseek(file_, start, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(end - start));
    return std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

void SpillFile::Clear() {
    starts_.clear();
    end_ = 0;
}

}  // namespace Platform
