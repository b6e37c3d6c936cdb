/*
 * Checks that mute flags and volumes for effects and music are independent, keep within range and
 * survive a restart. Each value passes through the AudioSettings setters into PlayerPrefs, and
 * tests read it back both through the getters and directly from the store. The parameterised suite
 * runs one sequence for each setting: change, check, restart, check again, then look at the stored
 * form. The remaining tests cover defaults, clamping, NaN and stored values of the wrong type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/media/AudioSettings.h"
#include "platform/store/PlayerPrefs.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class AudioSettingsTest : public Testing::EngineFixture {};

TEST_F(AudioSettingsTest, AFreshInstallIsUnmutedAtFullVolume) {
    EXPECT_FALSE(AudioSettings::EffectsMuted());
    EXPECT_FALSE(AudioSettings::MusicMuted());
    EXPECT_EQ(AudioSettings::EffectsVolume(), 1.f);
    EXPECT_EQ(AudioSettings::MusicVolume(), 1.f);
    // Reading a default must not write it: the key is still absent after the getters above have
    // run.
    EXPECT_FALSE(PlayerPrefs::HasKey(AudioSettings::kEffectsMutedKey));
}

// One setting to persist, given as functions so that a single test body can serve flags and
// volumes alike. expectChanged runs twice, before and after the restart.
struct Setting {
    const char* name;
    std::function<void()> change;
    std::function<void()> expectChanged;
    const char* key;
    std::function<void()> expectStored;  // as the preference store holds it
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Setting& s, std::ostream* out) { *out << s.name; }

class AudioSettingPersists : public AudioSettingsTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(AudioSettingPersists, InThePreferenceStoreAcrossARestart) {
    GetParam().change();
    GetParam().expectChanged();
    // The second check after this shows that the value comes back from the store and not from
    // memory.
    Restart();
    GetParam().expectChanged();
    EXPECT_TRUE(PlayerPrefs::HasKey(GetParam().key));
    GetParam().expectStored();
    // A normal change and reload must not log anything, not even a warning.
    EXPECT_EQ(engine().log().Lines().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AudioSettingPersists,
    ::testing::Values(
        Setting{"EffectsMuted", [] { AudioSettings::SetEffectsMuted(true); },
                [] {
                    // The other channel is checked too, so a setter that wrote to both would fail.
                    EXPECT_TRUE(AudioSettings::EffectsMuted());
                    EXPECT_FALSE(AudioSettings::MusicMuted());
                },
                AudioSettings::kEffectsMutedKey,
                [] { EXPECT_EQ(PlayerPrefs::GetInt("audio.effects_muted", -1), 1); }},
        Setting{"EffectsVolume", [] { AudioSettings::SetEffectsVolume(0.f); },
                [] {
                    // Zero is a real stored volume and must not be taken for "not set", which
                    // would read as 1.
                    EXPECT_EQ(AudioSettings::EffectsVolume(), 0.f);
                    EXPECT_EQ(AudioSettings::MusicVolume(), 1.f);
                },
                AudioSettings::kEffectsVolumeKey,
                [] { EXPECT_EQ(PlayerPrefs::GetFloat("audio.effects_volume", -1.f), 0.f); }},
        Setting{"MusicMuted", [] { AudioSettings::SetMusicMuted(true); },
                [] {
                    EXPECT_TRUE(AudioSettings::MusicMuted());
                    EXPECT_FALSE(AudioSettings::EffectsMuted());
                },
                AudioSettings::kMusicMutedKey, [] { EXPECT_EQ(PlayerPrefs::GetInt("audio.music_muted", -1), 1); }},
        Setting{"MusicVolume", [] { AudioSettings::SetMusicVolume(0.35f); },
                [] { EXPECT_EQ(AudioSettings::MusicVolume(), 0.35f); }, AudioSettings::kMusicVolumeKey,
                [] { EXPECT_EQ(PlayerPrefs::GetFloat("audio.music_volume", -1.f), 0.35f); }},
        Setting{"UnmutedAgain",
                [] {
                    // Unmuting writes a 0 and does not remove the key, so HasKey still holds after
                    // the restart.
                    AudioSettings::SetMusicMuted(true);
                    AudioSettings::SetMusicMuted(false);
                },
                [] { EXPECT_FALSE(AudioSettings::MusicMuted()); }, AudioSettings::kMusicMutedKey,
                [] { EXPECT_EQ(PlayerPrefs::GetInt("audio.music_muted", -1), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSettingsTest, VolumesAreKeptInsideZeroToOne) {
    const struct {
        // Both bounds are kept as given, and values beyond them move to the nearest one: -0.5
        // becomes 0 and 1.5 becomes 1.
        float given, kept;
    } cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {1.5f, 1.f}};
    for (const auto& c : cases) {
        AudioSettings::SetEffectsVolume(c.given);
        AudioSettings::SetMusicVolume(c.given);
        EXPECT_EQ(AudioSettings::EffectsVolume(), c.kept) << c.given;
        EXPECT_EQ(AudioSettings::MusicVolume(), c.kept) << c.given;
    }
    // A volume edited out of range in the store reads clamped too.
    PlayerPrefs::SetFloat(AudioSettings::kMusicVolumeKey, 7.f);
    // The 7 went into the store without passing the setter, so the getter has to clamp by itself.
    EXPECT_EQ(AudioSettings::MusicVolume(), 1.f);
}

TEST_F(AudioSettingsTest, ANaNVolumeIsRefusedWithAnErrorAndTheOldVolumeKept) {
    AudioSettings::SetMusicVolume(0.3f);
    // NaN is neither below 0 nor above 1, so range comparisons alone would not catch it. The write
    // is refused and 0.3 stays.
    AudioSettings::SetMusicVolume(std::nanf(""));
    EXPECT_TRUE(LogContains("refused to write NaN under key \"audio.music_volume\""));
    EXPECT_EQ(AudioSettings::MusicVolume(), 0.3f);
}

TEST_F(AudioSettingsTest, AStoredValueOfAnotherTypeReadsAsTheDefaultWithAWarning) {
    // Strings are put under keys that normally hold a float and an int. Each read below falls back
    // to its default and logs one warning, two in all.
    PlayerPrefs::SetString(AudioSettings::kEffectsVolumeKey, "loud");
    PlayerPrefs::SetString(AudioSettings::kEffectsMutedKey, "yes");
    EXPECT_EQ(AudioSettings::EffectsVolume(), 1.f);
    EXPECT_FALSE(AudioSettings::EffectsMuted());
    EXPECT_EQ(engine().log().Count("holds a string"), 2u);
}

}  // namespace
