#include "platform/sdk/Recorder.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"

namespace Platform::Sdk {

std::string ToText(const RecordValue& value) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return fmt::format("{}", v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

Recorder& Recorder::Get() { return Engine::Current().Static<Recorder>(); }

void Recorder::Add(std::string backend, std::string kind, std::string name, RecordParams params) {
    BackendRecord record{Engine::Current().clock().realtimeSinceStartup, std::move(backend), std::move(kind),
                         std::move(name), std::move(params)};
    const std::string& folder = Engine::Current().device().persistentDataPath;
    if (!folder.empty()) {
        nlohmann::ordered_json line = {{"t", record.t}, {"kind", record.kind}, {"name", record.name}};
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& [key, value] : record.params) {
            nlohmann::ordered_json v;
            std::visit([&](const auto& x) { v = x; }, value);
            list.push_back(nlohmann::ordered_json::array({key, v}));
        }
        line["params"] = std::move(list);
        const auto file = std::filesystem::path(folder) / "backends" / (record.backend + ".jsonl");
        auto& stream = files_[file.string()];
        if (!stream) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            stream = std::make_unique<std::ofstream>();
            // Never opened over a FIFO, which would wait for a reader: unwritable instead.
            if (!IsFifo(file.string())) stream->open(file, std::ios::app);
        }
        std::ofstream& out = *stream;
        const std::string text = line.dump() + '\n';
        // Flushed here, so the line is in the file when the process dies, and a full disk shows
        // now rather than silently at close.
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
        if (!out && unwritable_.insert(file.string()).second) {
            const std::string message = "Recorder: cannot write " + file.string() +
                                        "; this back end's records are kept in memory only from here on";
            Debug::LogError(message);
            std::cerr << "plumvale: " << message << '\n';
        }
    }
    records_.push_back(std::move(record));
}

}  // namespace Platform::Sdk
