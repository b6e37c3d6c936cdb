/*
 * Checks how settings in an sdk.json file reach the simulated Firebase, AppsFlyer and UMP back
 * ends and the device's memory size, and what is logged when the file or a value in it cannot be
 * used. A test puts a file in place, points SdkConfig at it, and only then reads the settings
 * through Simulation(), Section() or MemoryFromFile(). The expected pattern is the same
 * throughout: a bad value leaves its default, its neighbours still apply, and one error line names
 * it. The first tests cover odd files and deep nesting, and a table of small JSON texts covers
 * single values.
 */
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Limits.h"
#include "platform/sdk/AppsFlyer.h"
#include "platform/sdk/Firebase.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/Ump.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;
using namespace Platform::Sdk;
namespace Af = Platform::Sdk::AppsFlyer;
namespace Fb = Platform::Sdk::Firebase;
namespace Ump = Platform::Sdk::Ump;

namespace {

// Far deeper than any parser or writer could recurse through on a thread's stack.
constexpr int kVeryDeep = 200'000;

// Writes all openers and then all closers, so Nested(3) is "[[[]]]" and Nested(0) is empty. The
// text is built in a loop because recursion at kVeryDeep would exhaust the stack in the test
// itself. depth must not be negative: the cast in reserve would turn it into an enormous size and
// reserve would throw.
std::string Nested(int depth, std::string_view open = "[", std::string_view close = "]") {
    std::string out;
    out.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i) out += open;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

class SdkFile : public Testing::EngineFixture {
protected:
    // Replaces the file's whole content and makes it the one SdkConfig uses. Tests call it before
    // they look at any setting.
    void Write(const std::string& json) {
        const auto path = dataDir() / "sdk.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anything reads it.
        std::ofstream(path) << json;
        SdkConfig::Get().file = path.string();
    }
    // Counts log lines, not occurrences: a line holding the fragment twice adds one, and a line
    // below or above Error level adds none. Tests compare the result with 1 to show that a problem
    // is reported, and is not reported again on later reads.
    std::size_t ErrorLinesContaining(std::string_view fragment) const {
        std::size_t n = 0;
        for (const auto& line : Platform::Engine::Current().log().Lines()) {
            n += line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// --- the file itself ----------------------------------------------------------------------------

TEST_F(SdkFile, AFileThatIsNotASmallRegularFileLeavesTheDefaultsWithOneLineNamingIt) {
    for (const auto kind : {Testing::OddFile::Folder, Testing::OddFile::Fifo, Testing::OddFile::DevZero,
                            Testing::OddFile::IoError, Testing::OddFile::Huge}) {
        SCOPED_TRACE(Testing::ToString(kind));
        // The path is the same in each round, so the counts of 1 below hold only if the log starts
        // empty again here.
        Restart();
        const auto path = dataDir() / "sdk.json";
        Testing::PutOddFile(path, kind);
        SdkConfig::Get().file = path.string();
        // Two sections are asked for and both come back null, yet the log still has one line: the
        // failure belongs to the file, not to each lookup.
        EXPECT_EQ(SdkConfig::Get().Section("firebase"), nullptr);
        EXPECT_EQ(SdkConfig::Get().Section("ump"), nullptr);
        EXPECT_EQ(ErrorLinesContaining("SdkConfig: cannot read the SDK file: " + path.string()), 1u);
        EXPECT_EQ(ErrorLinesContaining("the simulated SDKs keep their defaults"), 1u);
    }
}

// --- nesting ------------------------------------------------------------------------------------

TEST_F(SdkFile, DeeplyNestedValuesAreIgnoredWithOneLineEachAndTheirNeighboursStillApply) {
    // At 200,000 levels this is 400,000 characters, and it is placed in four spots of the file
    // below.
    const std::string deep = Nested(kVeryDeep);
    // Each deep value has a harmless neighbour: "kept" beside it in values, conversion_seconds
    // beside conversion_data, in_consent_region beside status_at_start. Several neighbours come
    // after the deep value, so reading has to carry on past it.
    Write(R"({"firebase": {"dependency_seconds": 0.4,
                           "remote_config": {"values": {"deep": )" + deep + R"(, "kept": "yes"}}},
              "appsflyer": {"conversion_data": {"af_status": )" + deep + R"(}, "conversion_seconds": 2},
              "ump": {"status_at_start": )" + deep + R"(, "in_consent_region": true,
                      "update_error": {"code": 1, "message": )" + deep + R"(}}})");

    EXPECT_DOUBLE_EQ(Fb::Simulation().dependencySeconds, 0.4);
    // Remote values are dropped one key at a time: "deep" goes and "kept" stays.
    EXPECT_EQ(Fb::Simulation().remoteValues, (std::map<std::string, std::string>{{"kept", "yes"}}));
    EXPECT_EQ(ErrorLinesContaining("Firebase: remote_config.values.deep in the SDK file nests deeper than 64 levels"), 1u);

    // Here the unit is the whole object. The deep text sits in af_status, but the error line names
    // conversion_data and the complete default comes back, the same as in a freshly built
    // Behaviour.
    EXPECT_EQ(Af::Simulation().conversionData, Af::Behaviour{}.conversionData);
    EXPECT_DOUBLE_EQ(Af::Simulation().conversionSeconds, 2.0);
    EXPECT_EQ(ErrorLinesContaining("AppsFlyer: conversion_data in the SDK file nests deeper than 64 levels"), 1u);

    EXPECT_FALSE(Ump::Simulation().statusAtStart);
    EXPECT_TRUE(Ump::Simulation().inConsentRegion);
    // An update error needs both its code and its message. The code 1 is usable on its own, but
    // with the message refused no error is set at all.
    EXPECT_FALSE(Ump::Simulation().updateError);
    EXPECT_EQ(ErrorLinesContaining("UMP: status_at_start in the SDK file nests deeper than 64 levels"), 1u);
    EXPECT_EQ(ErrorLinesContaining("UMP: update_error.message in the SDK file nests deeper than 64 levels"), 1u);
}

TEST_F(SdkFile, AValueAtTheNestingLimitIsKeptWholeAndOneLevelMoreIsRefused) {
    // The value sits four levels down (file, section, remote_config, values), so it may nest 60 more.
    const std::string atLimit = Nested(kMaxJsonDepth - 4);
    // The limit is 64 levels, so atLimit has 60. Under "k" that gives 4 + 60 = 64 and is kept; the
    // extra brackets around "one_more" make it 4 + 61 = 65 and it is refused. The closing text
    // ends that extra array first and then the four objects.
    Write(R"({"firebase": {"remote_config": {"values": {"k": )" + atLimit + R"(, "one_more": [)" + atLimit + "]}}}}");
    // A remote value that is not a text is held as its JSON text, so the kept array reads back
    // character for character.
    EXPECT_EQ(Fb::Simulation().remoteValues.at("k"), atLimit);
    EXPECT_FALSE(Fb::Simulation().remoteValues.count("one_more"));
    // One line for the whole file shows that "k", right at the limit, drew no complaint.
    EXPECT_EQ(ErrorLinesContaining("nests deeper"), 1u);
}

TEST_F(SdkFile, ADeepFileThatIsNoObjectCountsAsNoFile) {
    // The top level is an array, so the file is turned down as a whole for not being an object,
    // and the depth must not bring the reader down before it can say so.
    Write(Nested(kVeryDeep));
    EXPECT_EQ(Fb::Simulation().fetchOutcome, Fb::FetchOutcome::Success);
    EXPECT_TRUE(LogContains("is not a JSON object; the simulated SDKs keep their defaults"));
}

// --- values ---------------------------------------------------------------------------------------

struct ValueCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char* label;
    // The complete content of the file, not just one section.
    const char* json;
    std::function<bool()> kept;  // the behaviour still holds its default (or, with no line, the value)
    const char* line;            // the one error line expected; nullptr: none
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

// The device as the host starts it: 4096 MB, then the file's "device" section over it.
int MemoryFromFile() {
    DeviceState& device = Platform::Engine::Current().device();
    // Set afresh on each call, so a result of 4096 means that the file's value was absent or
    // refused, and any other number came from the file.
    device.systemMemoryMB = 4096;
    ApplyDeviceSection(device);
    return device.systemMemoryMB;
}

// Joins the file helpers of SdkFile with a table row per test, which GetParam returns.
class SdkFileValues : public SdkFile, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SdkFileValues, ABadValueIsReportedInOneLineAndTheDefaultKept) {
    const ValueCase& c = GetParam();
    Write(c.json);
    // kept() is what reads the settings, and for the device rows it also applies the section. It
    // therefore has to run before the log is examined, or the expected error line might not be
    // there yet.
    EXPECT_TRUE(c.kept());
    const auto& lines = Platform::Engine::Current().log().Lines();
    std::vector<std::string> errors;
    for (const auto& line : lines) {
        // Collects every error line and not just the matching one, so an additional complaint
        // about the same value fails the test too.
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    if (!c.line) {
        // The streamed text is evaluated only when the expectation fails, and then the list has a
        // first element, so front() is never called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return;
    }
    // An ASSERT, because the comparison after it reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.line);
}

// Rows with a line expect the default and that exact text; rows ending in nullptr expect silence.
// Range rows sit on or just past the limits: 2147483648 is one more than an int holds, and
// 4294967296 is 2^32, which would become 0 if cut to 32 bits. Null counts as absent and is not
// reported. A negative time is refused for update_seconds, fetch_timeout_seconds and
// conversion_seconds, but form_seconds keeps -1. The memory rows accept both ends, 1 and
// 2147483647, and refuse 0. A new row needs its own label.
INSTANTIATE_TEST_SUITE_P(
    Table, SdkFileValues,
    ::testing::Values(
        ValueCase{"error_code_beyond_int", R"({"ump": {"update_error": {"code": 4294967296, "message": "x"}}})",
                  [] { return !Ump::Simulation().updateError; },
                  "UMP: update_error.code in the SDK file must be a whole number from -2147483648 to 2147483647; it is ignored"},
        ValueCase{"error_code_fraction", R"({"ump": {"form_error": {"code": 1.5, "message": "x"}}})",
                  [] { return !Ump::Simulation().formError; },
                  "UMP: form_error.code in the SDK file must be a whole number from -2147483648 to 2147483647; it is ignored"},
        ValueCase{"error_without_message", R"({"ump": {"privacy_form_error": {"code": 3}}})",
                  [] { return !Ump::Simulation().privacyFormError; },
                  "UMP: privacy_form_error in the SDK file must be {\"code\": whole number, \"message\": text}; it is ignored"},
        ValueCase{"negative_update_seconds", R"({"ump": {"update_seconds": -1}})",
                  [] { return Ump::Simulation().updateSeconds == 0.2; },
                  "UMP: update_seconds in the SDK file must be a number of seconds from 0; it is ignored"},
        ValueCase{"negative_fetch_timeout", R"({"firebase": {"remote_config": {"fetch_timeout_seconds": -30}}})",
                  [] { return Fb::Simulation().fetchTimeoutSeconds == 30.0; },
                  "Firebase: remote_config.fetch_timeout_seconds in the SDK file must be a number of seconds from 0; it is ignored"},
        ValueCase{"negative_conversion_seconds", R"({"appsflyer": {"conversion_seconds": -0.5}})",
                  [] { return Af::Simulation().conversionSeconds == 0.5; },
                  "AppsFlyer: conversion_seconds in the SDK file must be a number of seconds from 0; it is ignored"},
        ValueCase{"status_by_number", R"({"ump": {"status_at_start": 2}})", [] { return !Ump::Simulation().statusAtStart; },
                  "UMP: status_at_start in the SDK file must be a name; it is ignored"},
        ValueCase{"conversion_error_number", R"({"appsflyer": {"conversion_error": 5}})",
                  [] { return Af::Simulation().conversionError.empty(); },
                  "AppsFlyer: conversion_error in the SDK file must be a text; it is ignored"},
        ValueCase{"conversion_data_number", R"({"appsflyer": {"conversion_data": 5}})",
                  [] { return Af::Simulation().conversionData == Af::Behaviour{}.conversionData; },
                  "AppsFlyer: conversion_data in the SDK file must be a text or an object; it is ignored"},
        ValueCase{"remote_config_not_object", R"({"firebase": {"remote_config": [1]}})",
                  [] { return Fb::Simulation().fetchOutcome == Fb::FetchOutcome::Success; },
                  "Firebase: remote_config in the SDK file must be an object; it is ignored"},
        ValueCase{"null_means_absent", R"({"firebase": {"dependency_seconds": null, "remote_config": {"values": {"k": null}}}})",
                  [] { return Fb::Simulation().dependencySeconds == 0.1 && Fb::Simulation().remoteValues.empty(); }, nullptr},
        ValueCase{"form_never_answered", R"({"ump": {"form_seconds": -1, "update_answers_twice": true}})",
                  [] { return Ump::Simulation().formSeconds == -1.0 && Ump::Simulation().updateAnswersTwice; }, nullptr},
        ValueCase{"memory_as_text", R"({"device": {"system_memory_mb": "2048"}})", [] { return MemoryFromFile() == 4096; },
                  "Device: system_memory_mb in the SDK file must be a whole number from 1 to 2147483647; it is ignored"},
        ValueCase{"memory_with_fraction", R"({"device": {"system_memory_mb": 2047.5}})", [] { return MemoryFromFile() == 4096; },
                  "Device: system_memory_mb in the SDK file must be a whole number from 1 to 2147483647; it is ignored"},
        ValueCase{"memory_zero", R"({"device": {"system_memory_mb": 0}})", [] { return MemoryFromFile() == 4096; },
                  "Device: system_memory_mb in the SDK file must be a whole number from 1 to 2147483647; it is ignored"},
        ValueCase{"memory_negative", R"({"device": {"system_memory_mb": -2048}})", [] { return MemoryFromFile() == 4096; },
                  "Device: system_memory_mb in the SDK file must be a whole number from 1 to 2147483647; it is ignored"},
        ValueCase{"memory_beyond_int", R"({"device": {"system_memory_mb": 2147483648}})",
                  [] { return MemoryFromFile() == 4096; },
                  "Device: system_memory_mb in the SDK file must be a whole number from 1 to 2147483647; it is ignored"},
        ValueCase{"device_not_object", R"({"device": 2048})", [] { return MemoryFromFile() == 4096; },
                  "SdkConfig: section \"device\" must be an object; it is ignored"},
        ValueCase{"memory_low", R"({"device": {"system_memory_mb": 2048}})", [] { return MemoryFromFile() == 2048; }, nullptr},
        ValueCase{"memory_smallest", R"({"device": {"system_memory_mb": 1}})", [] { return MemoryFromFile() == 1; }, nullptr},
        ValueCase{"memory_largest", R"({"device": {"system_memory_mb": 2147483647}})",
                  [] { return MemoryFromFile() == 2147483647; }, nullptr},
        ValueCase{"memory_null", R"({"device": {"system_memory_mb": null}})", [] { return MemoryFromFile() == 4096; }, nullptr},
        ValueCase{"error_code_in_range", R"({"ump": {"update_error": {"code": -2147483648, "message": "m"}}})",
                  [] { return Ump::Simulation().updateError && Ump::Simulation().updateError->errorCode == -2147483648; },
                  nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
