// Host script lines: a command or an error, never both and never a crash; the limits that keep a
// slip from hanging the host hold; a command's own cleaned text parses to the same command.
#include <cmath>

#include "FuzzSupport.h"
#include "host/Command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = Host::ParseLine(Fuzz::Text(data, size));
    if (!parsed.command) return 0;
    FUZZ_CHECK(parsed.error.empty());
    const auto& c = *parsed.command;
    using Kind = Host::Command::Kind;
    if (c.seconds) FUZZ_CHECK(std::isfinite(*c.seconds) && *c.seconds >= 0);
    if (c.kind == Kind::Wait) FUZZ_CHECK(c.seconds && *c.seconds <= Host::kMaxWaitSeconds);
    if (c.kind == Kind::Frames) FUZZ_CHECK(c.frames >= 0 && c.frames <= Host::kMaxFrames);
    if (c.kind == Kind::PointerDown || c.kind == Kind::PointerMove || c.kind == Kind::PointerUp) {
        FUZZ_CHECK(std::isfinite(c.x) && std::isfinite(c.y));
    }
    if (c.pitch) FUZZ_CHECK(std::isfinite(*c.pitch));

    const auto again = Host::ParseLine(c.line);
    FUZZ_CHECK(again.command.has_value());
    const auto& d = *again.command;
    FUZZ_CHECK(d.kind == c.kind && d.line == c.line && d.object == c.object && d.text == c.text);
    FUZZ_CHECK(d.backend == c.backend && d.recordKind == c.recordKind && d.params == c.params);
    FUZZ_CHECK(d.frames == c.frames && d.seconds == c.seconds && d.pitch == c.pitch);
    return 0;
}
