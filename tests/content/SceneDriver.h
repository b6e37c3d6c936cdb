#pragma once
// Drives the program's scenes as the host does: start-up to home, taps on named objects, presses
// of the pointer, and restarts on the same data folder at a chosen wall-clock time.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <fstream>
#include <string>

#include "content/Game.h"
#include "game/data/GameManager.h"
#include "game/data/SaveRecords.h"
#include "game/gameplay/GameplayUIController.h"
#include "host/Lookup.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace Testing {

// One free item of each step, in play order, with the field of the finished look it sets.
struct StepTap {
    const char* cell;
    std::string Plumvale::ItemCharacterData::*field;
};
inline const StepTap kSteps[] = {{"Food2", &Plumvale::ItemCharacterData::headOnlySkinId},
                                 {"Food12", &Plumvale::ItemCharacterData::headSkinId},
                                 {"Food21", &Plumvale::ItemCharacterData::eyeSkinId},
                                 {"Food31", &Plumvale::ItemCharacterData::mouthSkinId},
                                 {"Food41", &Plumvale::ItemCharacterData::accSkinId},
                                 {"Food49", &Plumvale::ItemCharacterData::bodySkinId}};

class SceneTest : public EngineFixture {
protected:
    // Local time at each (re)start; the engine's default until a test restarts at another.
    Platform::DateTime clockStart = Platform::DateTime::FromParts(2026, 1, 5, 9, 0, 0, Platform::DateTime::Kind::Local);

    Platform::EngineOptions Options() const override {
        auto options = EngineFixture::Options();
        options.wallClockStart = clockStart;
        return options;
    }
    void SetUp() override { Restart(); }

    void RestartAt(Platform::DateTime start) {
        clockStart = start;
        Restart();
    }

    // The simulated SDKs' file of every (re)start; empty: their defaults (every ad fills).
    std::string sdkFileText;

    // What the host does at start-up, then through the loading screen (the services, the age
    // question and the start ad are over well within 36 s) to home; a first open answers the age
    // question.
    void Launch() {
        if (!sdkFileText.empty()) {
            const auto file = dataDir() / "sdk.json";
            std::ofstream(file) << sdkFileText;
            Platform::Sdk::SdkConfig::Get().file = file.string();
        }
        Plumvale::Content::RegisterGame();
        engine().Start(0);
        Seconds(36);
        if (Active("PrivacyScreen")) {
            Tap("BtnAgeNext");
            Tap("BtnSubmit");
        }
        Seconds(1);
        ASSERT_TRUE(Active("Canvas/HomeUI/BtnPlayGame")) << "home is showing";
    }
    // Home's play button, through the scene loader's overlay of at least 3 s.
    void PlayFromHome() {
        Tap("BtnPlayGame");
        Seconds(4);
    }
    // From home into a level with the monster at roster position 1 ("char/2").
    void StartLevel() {
        PlayFromHome();
        ASSERT_TRUE(Active("Canvas/PopupSelectCharacter/Content"));
        Tap("BtnSelect1");
        Tap("BtnPlay");
        Seconds(0.5);
    }

    // Tries and commits one item per step and wins; returns the look the monster showed.
    Plumvale::ItemCharacterData PlayAllSteps() {
        Plumvale::ItemCharacterData shown;
        for (std::size_t s = 0; s < std::size(kSteps); ++s) {
            Tap(kSteps[s].cell);
            if (s + 1 < std::size(kSteps)) {
                Tap("BtnNext");
                Seconds(0.5);
            }
        }
        auto controller = Plumvale::GameplayUIController::Instance();
        if (!controller) {
            ADD_FAILURE() << "no gameplay controller";
            return shown;
        }
        shown.headOnlySkinId = controller->HeadOnlySkin();
        shown.headSkinId = controller->HeadAccSkin();
        shown.eyeSkinId = controller->EyesSkin();
        shown.mouthSkinId = controller->MouthSkin();
        shown.accSkinId = controller->AccSkin();
        shown.bodySkinId = controller->BodySkin();
        Tap("BtnDone");
        Seconds(3);
        return shown;
    }

    // Taps an object named as the host scripts name it; fails the test when it cannot be tapped.
    void Tap(const std::string& name) {
        const auto found = Host::FindObject(name);
        ASSERT_TRUE(found) << found.error;
        auto button = found.object->GetComponent<Platform::Button>();
        ASSERT_TRUE(button) << name << " has no button";
        ASSERT_TRUE(button->Press()) << name << " cannot be pressed";
    }
    // A press and release of the pointer at the screen centre, a frame each.
    void PressScreen() {
        Platform::PointerInput::Down({540.f, 960.f});
        Frames(1);
        Platform::PointerInput::Up({540.f, 960.f});
        Frames(1);
    }
    static bool Active(const std::string& name) {
        const auto found = Host::FindObject(name);
        return found && found.object->activeInHierarchy();
    }
    template <class T>
    static Platform::Ref<T> Find(const std::string& name) {
        const auto found = Host::FindObject(name);
        return found ? found.object->GetComponent<T>() : Platform::Ref<T>();
    }
    // Events one back end received with this name, and the text of one parameter of an event.
    static std::vector<Platform::Sdk::BackendRecord> Events(const std::string& name, const std::string& backend = "firebase") {
        std::vector<Platform::Sdk::BackendRecord> found;
        for (const auto& r : Platform::Sdk::Recorder::Get().Records()) {
            if (r.backend == backend && r.kind == "event" && r.name == name) found.push_back(r);
        }
        return found;
    }
    static std::string Param(const Platform::Sdk::BackendRecord& record, const std::string& key) {
        for (const auto& [k, v] : record.params) {
            if (k == key) return Platform::Sdk::ToText(v);
        }
        return "<none>";
    }
};

}  // namespace Testing
