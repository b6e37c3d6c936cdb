// Remote values as text: the invariant-culture number and truth-value parsers, and the remote
// configuration's typed getters reading the same text as a stored copy. "NaN" and "Infinity"
// are numbers to these parsers, as in the invariant culture.
#include <cmath>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "TevoSDK/NumberUtils.h"
#include "TevoSDK/RemoteConfig.h"
#include "platform/store/PlayerPrefs.h"

using Tevo::NumberUtils;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::Text(data, size);

    const auto whole = NumberUtils::TryParseLong(text);
    const auto real = NumberUtils::TryParseDouble(text);
    FUZZ_CHECK(NumberUtils::ConvertStringToLong(text, 7) == whole.value_or(7));
    if (whole) {
        FUZZ_CHECK(NumberUtils::TryParseLong(NumberUtils::ConvertNumberToString(*whole)) == whole);
        FUZZ_CHECK(real.has_value());
    }
    const int asInt = NumberUtils::ConvertStringToInt(text, -3);
    if (whole && *whole >= std::numeric_limits<int>::min() && *whole <= std::numeric_limits<int>::max()) {
        FUZZ_CHECK(asInt == static_cast<int>(*whole));
    }
    if (real) {
        if (std::isfinite(*real)) {
            const auto back = NumberUtils::TryParseDouble(NumberUtils::ConvertNumberToString(*real));
            FUZZ_CHECK(back.has_value() && *back == *real);
        }
        const double d = NumberUtils::ConvertStringToDouble(text, 0.5);
        FUZZ_CHECK(d == *real || (std::isnan(d) && std::isnan(*real)));
    }
    (void)NumberUtils::ConvertStringToFloat(text, 0.25f);
    const bool t = NumberUtils::ConvertStringToBool(text, true);
    const bool u = NumberUtils::ConvertStringToBool(text, false);
    if (t != u) FUZZ_CHECK(t && !u);  // only the default shows through, never a flipped answer

    // The getters without a live value read the stored copy "tv_rc_" + key.
    Platform::Engine engine(Fuzz::MemoryOnly());
    const std::string key = "fuzz_value";
    Platform::PlayerPrefs::SetString("tv_rc_" + key, std::string(text));
    FUZZ_CHECK(Tevo::RemoteConfig::GetLong(key, 11) == NumberUtils::ConvertStringToLong(text, 11));
    const double gd = Tevo::RemoteConfig::GetDouble(key, 2.5);
    const double nd = NumberUtils::ConvertStringToDouble(text, 2.5);
    FUZZ_CHECK(gd == nd || (std::isnan(gd) && std::isnan(nd)));
    FUZZ_CHECK(Tevo::RemoteConfig::GetBoolean(key, true) == t);
    (void)Tevo::RemoteConfig::GetString(key, std::string("x"));
    return 0;
}
