#pragma once
// The simulated HTTP transport: answers from the "http" section of the SDK file and records each
// request under back end "http" (kind "request", name the address). Nothing leaves the machine.
//
//   "http": {
//     "https://cdn.example.com/icon.png": { "status": 200, "base64": "iVBORw0KGgo...", "delay": 0.5 },
//     "https://example.com/time":         { "body": "1767600000" },
//     "https://cdn.example.com/slow.png": { "never": true }
//   }
//
// Per address: "status" (default 200), "body" (text) or "base64" (bytes), "delay" (real
// seconds before the answer, default 0) and "never" (no answer: the request times out). An
// address the section does not name answers 404. With the device's network off every request
// fails with a connection error.

#include <map>
#include <memory>
#include <string>

#include "platform/net/Http.h"

namespace Platform::Net {

struct SimulatedAnswer {
    long status = 200;
    std::string body;
    double delaySeconds = 0.0;
    bool never = false;
};

class SimulatedHttpTransport : public HttpTransport {
public:
    std::unique_ptr<HttpExchange> Start(const std::string& url, double timeoutSeconds) override;
    // Answers tests set directly; they take precedence over the SDK file's.
    std::map<std::string, SimulatedAnswer, std::less<>> answers;

private:
    void LoadSection();
    bool loaded_ = false;
    std::map<std::string, SimulatedAnswer, std::less<>> fileAnswers_;
};

// The current engine's simulated transport (the default one), for tests to set answers on.
SimulatedHttpTransport& SimulatedHttp();

}  // namespace Platform::Net
