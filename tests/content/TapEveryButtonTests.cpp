// Every button and toggle of every screen the game builds, list cells made from a prototype
// included, tapped once through the pointer: each of its handlers runs once. A listener that a
// copied cell inherited from its prototype and then added again would run twice.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "content/Game.h"
#include "game/data/GameManager.h"
#include "game/data/SaveRecords.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "host/Lookup.h"
#include "platform/engine/Event.h"
#include "platform/engine/Resources.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/UI.h"

#include "SceneDriver.h"

namespace {

using namespace Plumvale;

// Counts the listener calls while it lives, by event and by the listener's type (each binding
// site has a lambda type of its own, so one handler heard twice shows as a count of two).
class CallCount : public Platform::ListenerCallWatch {
public:
    CallCount() { Current() = this; }
    ~CallCount() override { Current() = nullptr; }
    CallCount(const CallCount&) = delete;
    CallCount& operator=(const CallCount&) = delete;

    void Called(const void* event, const std::type_info& listener) override { ++calls[{event, std::type_index(listener)}]; }
    std::map<std::pair<const void*, std::type_index>, int> calls;
};

class TapEveryButton : public Testing::SceneTest {
protected:
    using Reach = std::function<void()>;

    // Reaches the screen on a new install, lists its buttons, then taps each once. A tap that
    // leaves the screen (a scene load, a closed popup, a spent unlock) is followed by a new
    // install reaching it again before the next tap.
    void TapAll(const std::string& screen, const Reach& reach) {
        NewInstall(reach);
        const auto targets = Tappable();
        ASSERT_FALSE(targets.empty()) << screen;
        for (const auto& target : targets) {
            auto object = Find(target);
            if (!object) {
                NewInstall(reach);
                object = Find(target);
            }
            ASSERT_TRUE(object) << screen << ": " << target.path << " (#" << target.nth << ") cannot be reached again";
            {
                CallCount count;
                Platform::PointerInput::Tap(*object);
                for (const auto& [key, n] : count.calls) {
                    EXPECT_EQ(n, 1) << screen << ": one tap on " << target.path << " ran a handler " << n << " times ("
                                    << key.second.name() << ")";
                }
            }
            Frames(2);
        }
    }

    void NewInstall(const Reach& reach) {
        Restart();
        for (const auto& entry : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove_all(entry.path());
        Restart();
        reach();
    }

    // An active object that a tap presses (a button or a toggle), by its path and, where
    // several share the path (list cells of one name), its place among them.
    struct Target {
        std::string path;
        int nth = 0;
    };

    static std::vector<Platform::Ref<Platform::GameObject>> Pressable() {
        std::vector<Platform::Ref<Platform::GameObject>> objects;
        for (const auto& button : Platform::FindObjectsOfType<Platform::Button>()) objects.push_back(button->gameObject());
        for (const auto& toggle : Platform::FindObjectsOfType<Platform::Toggle>()) objects.push_back(toggle->gameObject());
        std::erase_if(objects, [](const auto& o) { return !o || !o->activeInHierarchy(); });
        return objects;
    }
    static std::vector<Target> Tappable() {
        std::vector<Target> targets;
        std::map<std::string, int> seen;
        for (const auto& object : Pressable()) {
            const auto path = Host::PathOf(*object);
            targets.push_back({path, seen[path]++});
        }
        return targets;
    }
    static Platform::Ref<Platform::GameObject> Find(const Target& target) {
        int n = 0;
        for (const auto& object : Pressable()) {
            if (Host::PathOf(*object) == target.path && n++ == target.nth) return object;
        }
        return {};
    }

    void ToDone() {
        Launch();
        StartLevel();
        PlayAllSteps();
        PressScreen();
        Seconds(2.2);
        ASSERT_TRUE(Active("DoneUI"));
    }
    void ToParty() {
        ToDone();
        Tap("BtnParty");
        Frames(2);
        ASSERT_TRUE(Active("ScreenPartyMonsters"));
        PressScreen();  // the hold hint
        PressScreen();  // the tap hint
    }

};

TEST_F(TapEveryButton, TheAgeQuestionAndHome) {
    TapAll("age question", [this] {
        Content::RegisterGame();
        engine().Start(0);
        Seconds(6);
        ASSERT_TRUE(Active("PrivacyScreen"));
    });
    TapAll("home", [this] { Launch(); });
    TapAll("settings", [this] {
        Launch();
        Tap("BtnSetting");
        Seconds(1);
        ASSERT_TRUE(Active("PopupSetting"));
    });
}

TEST_F(TapEveryButton, TheGameplayScreens) {
    TapAll("monster choice", [this] {
        Launch();
        PlayFromHome();
    });
    TapAll("level", [this] {
        Launch();
        StartLevel();
    });
    TapAll("done", [this] { ToDone(); });
}

TEST_F(TapEveryButton, ThePartyScreenAndItsPickers) {
    TapAll("party", [this] { ToParty(); });
    TapAll("theme picker", [this] {
        ToParty();
        Tap("BtnTheme");
        Frames(2);
        ASSERT_TRUE(Active("PopupSelectTheme"));
    });
    TapAll("music picker", [this] {
        ToParty();
        Tap("BtnMusic");
        Frames(2);
        ASSERT_TRUE(Active("PopupSelectMusic"));
    });
}

TEST_F(TapEveryButton, TheScenesPlayedOnTheirOwn) {
    TapAll("collection view", [this] {
        // Three stored rooms, one with a look whose gift waits: cells copied from the room cell.
        MainGameSaveData record;
        for (const char* id : {"2", "5", "7"}) {
            auto room = std::make_shared<CharacterSaveInfo>();
            room->baseCharacterID = id;
            auto look = std::make_shared<ItemCharacterData>();
            look->bodySkinId = "body/body_1";
            look->canClaimData = room->baseCharacterID == "5";
            room->listItemCharacterTransfer.push_back(look);
            record.listCharacterSave.push_back(room);
        }
        Platform::SaveFile::SetJson(GameManager::kSaveMainGameDataKey, ToJson(record));
        Content::RegisterGame();
        engine().Start("CharacterCollections");
        Seconds(1);
        PressScreen();  // the tap hint
    });
    for (const char* picker : {"BtnTheme", "BtnMusic"}) {
        TapAll(std::string("pickers scene, ") + picker, [this, picker] {
            Content::RegisterGame();
            engine().Start("PartyPickers");
            Seconds(1);
            Tap(picker);
            Frames(2);
        });
    }
}

}  // namespace
