/*
 * Builds a small scene in code and registers it by name, so that tests can drive the host against
 * known objects. RegisterTestScenes puts the journal pointer into the "Test" entry; when that
 * entry runs, BuildTest hands the same pointer to the drag pad and the hook listener, which append
 * a string per callback. The journal is therefore one ordered log of pointer events, application
 * hooks and held frames. The buttons don't write to it: their effects show in a text, an active
 * flag, the audio, the recorder or a quit. Registration has to come before a scene is started.
 */
#include "app/TestScene.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/media/Audio.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"

namespace Testing {

namespace {

using namespace Platform;

class HookListener : public Behaviour {
public:
    explicit HookListener(HostJournal* journal) : journal_(journal) {}
    void OnApplicationPause(bool paused) override { journal_->push_back(paused ? "pause(true)" : "pause(false)"); }
    void OnApplicationFocus(bool focused) override { journal_->push_back(focused ? "focus(true)" : "focus(false)"); }
    void OnApplicationQuit() override { journal_->push_back("quit"); }
    // Held as a frame runs, as the game's press watchers see it.
    void Update() override {
        // One entry per frame, not per press: a pointer held through three updates leaves three
        // "held" entries.
        if (PointerInput::IsDown()) journal_->push_back("held");
    }

private:
    HostJournal* journal_;
};

class DragPad : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    explicit DragPad(HostJournal* journal) : journal_(journal) {}
    void OnPointerDown(const PointerEventData&) override { journal_->push_back("pointer down"); }
    void OnDrag(const PointerEventData& data) override {
        // The cast drops the fraction, so a drag at y 460.7 is logged as "drag 460"; x is not
        // logged.
        journal_->push_back("drag " + std::to_string(static_cast<int>(data.position.y)));
    }
    void OnPointerUp(const PointerEventData&) override { journal_->push_back("pointer up"); }

private:
    HostJournal* journal_;
};

// Returns the object rather than its Text, so a caller can go on to fetch a component or keep the
// object. An empty parent, as for "Services", leaves it outside the canvas.
Ref<GameObject> Labelled(const char* name, const char* text, Ref<GameObject> parent) {
    auto object = GameObject::Create(name, parent);
    object->AddComponent<Text>()->text = text;
    return object;
}

void BuildTest(HostJournal* journal) {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto title = Labelled("Title", "Hello", canvas)->GetComponent<Text>();

    auto greetObject = GameObject::Create("BtnGreet", canvas);
    // Among the buttons only this one and BtnUnder carry an Image, which gives the pointer
    // something to land on; the others are reached through their Button component.
    greetObject->AddComponent<Image>();
    greetObject->transform().SetAnchoredPosition({0.f, 300.f});  // screen (540, 1260), clear of the rest
    auto greet = greetObject->AddComponent<Button>();
    // Shared with the listener, because BuildTest has returned by the time a click comes. The
    // increment comes before the read, so the first click records count 1.
    auto clicks = std::make_shared<std::int64_t>(0);
    greet->onClick.AddListener([title, clicks] {
        title->text = "Clicked";
        Debug::Log("greeted");
        Sdk::Recorder::Get().Add("firebase", "event", "greet",
                                 {{"count", ++*clicks}, {"who", std::string("Ann Lee")}, {"ratio", 0.5}});
    });
    GameObject::Create("BtnLocked", canvas)->AddComponent<Button>()->interactable = false;

    auto panel = GameObject::Create("Panel", canvas);
    Labelled("Inner", "inside", panel);
    // Inner goes out of the active hierarchy together with its parent, so BtnPanel's listener
    // needs to switch on only the panel.
    panel->SetActive(false);
    GameObject::Create("BtnPanel", canvas)->AddComponent<Button>()->onClick.AddListener([panel] { panel->SetActive(true); });
    GameObject::Create("BtnExit", canvas)->AddComponent<Button>()->onClick.AddListener([] { Application::Quit(); });

    // Both rows hold an object named "Label", so the bare name is ambiguous and the row has to be
    // part of the path.
    Labelled("Label", "one", GameObject::Create("Row1", canvas));
    Labelled("Label", "two", GameObject::Create("Row2", canvas));
    GameObject::Create("Switch", canvas)->AddComponent<Toggle>();

    auto pad = GameObject::Create("Pad", canvas);
    pad->AddComponent<Image>();
    pad->AddComponent<DragPad>(journal);
    pad->transform().SetAnchoredPosition({0.f, -500.f});  // screen (540, 460), clear of the rest
    pad->transform().sizeDelta = {200.f, 200.f};

    GameObject::Create("Listener", canvas)->AddComponent<HookListener>(journal);

    GameObject::Create("BtnBuy", canvas)->AddComponent<Button>()->onClick.AddListener([] {
        Sdk::Recorder::Get().Add("appsflyer", "revenue", "purchase", {{"value", 1.99}, {"currency", std::string("USD")}});
        Sdk::Recorder::Get().Add("firebase", "user_property", "buyer", {{"value", std::string("yes")}});
    });
    auto music = GameObject::Create("Music", canvas)->AddComponent<AudioSource>();
    music->clip = AudioClip{"Audio/Music/theme", 60.f};
    GameObject::Create("BtnMusic", canvas)->AddComponent<Button>()->onClick.AddListener([music] {
        // Set before Play, so the clip starts at the raised pitch.
        music->pitch = 1.25f;
        music->Play();
    });
    // Registered while the scene is built, ahead of a press, since the listener asks for the clip
    // by name alone.
    SoundLibrary::RegisterSound("beep", AudioClip{"Audio/UI/beep", 0.1f});
    GameObject::Create("BtnBeep", canvas)->AddComponent<Button>()->onClick.AddListener([] {
        SoundLibrary::PlaySound("beep");
    });

    // A button a later image covers: the pointer at its centre lands on the cover.
    auto under = GameObject::Create("BtnUnder", canvas);
    under->AddComponent<Image>();
    under->transform().SetAnchoredPosition({0.f, 600.f});
    under->AddComponent<Button>()->onClick.AddListener([title] { title->text = "Under"; });
    auto cover = GameObject::Create("Cover", canvas);
    cover->AddComponent<Image>();
    // Must stay equal to BtnUnder's position, and the cover must be created after it, for the
    // cover to take the pointer there.
    cover->transform().SetAnchoredPosition({0.f, 600.f});

    auto services = Labelled("Services", "online", {});
    DontDestroyOnLoad(services);
}

}  // namespace

// The entries are functions, so a run of "Test" builds its objects afresh while writing to the
// same journal.
void RegisterTestScenes(HostJournal* journal) {
    SceneManager::SetBuildList({
        {"Test", [journal] { BuildTest(journal); }},
        {"Other", [] { GameObject::Create("OtherRoot"); }},
    });
}

}  // namespace Testing
