/*
 * Checks the game's small helpers on a live engine: hierarchy and component lookups, object pools,
 * cameras, sprites and image fitting, time conversion, the event bus, a texture cache, a two-key
 * map and the save-key window. A test typically sets up a little engine state, calls a helper and
 * reads the state or the log back. Destroyed game objects vanish only with the next frame, so
 * tests step one before looking. The pool tests share Bubble, whose build counter tells a reused
 * instance from a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/Caches.h"
#include "game/common/MathExtensions.h"
#include "game/common/SaveKeyWindow.h"
#include "game/common/SceneObjectExtensions.h"
#include "game/common/TimeExtension.h"
#include "game/common/VxEventManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/media/ObjectPool.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using namespace Platform;

namespace {

// A plain interface with no component base, which is what the interface lookups accept; the
// lookups have to get from a component to it.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

class Greeter : public Behaviour, public IGreeter {
public:
    std::string text = "hi";
    // Has to be spelled out, because declaring a copy constructor, even a defaulted one,
    // suppresses the implicit default constructor.
    Greeter() = default;
    Greeter(const Greeter&) = default;
    std::string Greet() const override { return text; }
};

// Checked at compile time: passing a component type where an interface is wanted should fail the
// build, not a run.
static_assert(Interface<IGreeter>);
static_assert(Interface<IPointerClickHandler>);
static_assert(!Interface<Greeter>);  // a component type: "Specified type is not an interface!"
static_assert(!Interface<Component>);

class SceneObjects : public Testing::EngineFixture {};

// An empty reference counts as destroyed too, so callers need no separate null check.
TEST_F(SceneObjects, IsDestroyedIsTheEnginesDestroyedTest) {
    auto object = GameObject::Create("A");
    Ref<Image> image = object->AddComponent<Image>();
    EXPECT_FALSE(SceneObjectExtensions::IsDestroyed(image));
    EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(Ref<Image>()));
    Destroy(object);
    EXPECT_FALSE(SceneObjectExtensions::IsDestroyed(image));  // destroy requested: still there this frame
    Frames(1);
    EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(image));
}

// The tree is Root (greeter) with the children Mid (image only) and Hidden (greeter, inactive),
// and Leaf (greeter) under Mid. The gap at Mid shows whether a lookup really moves on to the next
// level.
TEST_F(SceneObjects, ComponentsAndInterfacesAreFoundUpAndDownTheHierarchy) {
    auto root = GameObject::Create("Root");
    root->AddComponent<Greeter>()->text = "root";
    auto mid = GameObject::Create("Mid", root);
    mid->AddComponent<Image>();
    auto leaf = GameObject::Create("Leaf", mid);
    leaf->AddComponent<Greeter>()->text = "leaf";
    auto hidden = GameObject::Create("Hidden", root);
    hidden->AddComponent<Greeter>()->text = "hidden";
    hidden->SetActive(false);

    // The flag says whether the search starts at the object itself. With true Leaf answers at
    // once; with false the search starts at Mid, finds no greeter there and goes on to Root.
    EXPECT_EQ(SceneObjectExtensions::GetComponentInParents<Greeter>(*leaf, true)->text, "leaf");
    EXPECT_EQ(SceneObjectExtensions::GetComponentInParents<Greeter>(*leaf, false)->text, "root");
    EXPECT_FALSE(SceneObjectExtensions::GetComponentInParents<Button>(*leaf, true));

    EXPECT_EQ(SceneObjectExtensions::GetInterface<IGreeter>(*root)->Greet(), "root");
    // GetInterface looks at the object alone, so Mid has none, although the InChildren form on the
    // next line reaches Leaf below it.
    EXPECT_FALSE(SceneObjectExtensions::GetInterface<IGreeter>(*mid));
    EXPECT_EQ(SceneObjectExtensions::GetInterfaceInChildren<IGreeter>(*mid)->Greet(), "leaf");
    std::vector<std::string> all;
    // The object itself comes first and its descendants follow in tree order.
    for (auto& g : SceneObjectExtensions::GetInterfacesInChildren<IGreeter>(*root)) all.push_back(g->Greet());
    EXPECT_EQ(all, (std::vector<std::string>{"root", "leaf"}));  // not the inactive one
    EXPECT_EQ(SceneObjectExtensions::GetInterfaces<IGreeter>(*leaf).size(), 1u);

    EXPECT_EQ(SceneObjectExtensions::convertStrings(SceneObjectExtensions::getAllComponentStringType(mid)),
              (std::vector<std::string>{"Transform", "Image"}));
    // An empty object gives an empty list rather than an error.
    EXPECT_TRUE(SceneObjectExtensions::getAllComponentStringType({}).empty());
    EXPECT_EQ(SceneObjectExtensions::findInActiveObject({root, mid, hidden}), hidden);
    EXPECT_FALSE(SceneObjectExtensions::findInActiveObject({root, mid}));

    // Mid has no greeter yet, so the first call adds one; the second must return that same
    // component instead of adding another.
    Ref<Greeter> added = SceneObjectUltis::GetOrAddComponent<Greeter>(*mid);
    EXPECT_EQ(SceneObjectUltis::GetOrAddComponent<Greeter>(*mid), added);
}

TEST_F(SceneObjects, AnInterfaceRefTurnsEmptyWithItsComponent) {
    auto object = GameObject::Create("A");
    object->AddComponent<Greeter>();
    auto greeter = SceneObjectExtensions::GetInterface<IGreeter>(*object);
    ASSERT_TRUE(greeter);
    // The interface reference has to follow the life of the component behind it; a plain pointer
    // would be left dangling here.
    Destroy(object);
    Frames(1);
    EXPECT_FALSE(greeter);
}

TEST_F(SceneObjects, DestroyAllChildrenAndLayersThroughTheTree) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A", root);
    GameObject::Create("B", a);
    SceneObjectExtensions::SetLayerRecursively(*root, 5);
    // B is a grandchild of Root, so this shows that the layer goes further down than the direct
    // children.
    EXPECT_EQ(a->children()[0]->layer, 5);
    // A copy keeps its layers.
    auto copy = Instantiate(root);
    EXPECT_EQ(copy->layer, 5);
    EXPECT_EQ(copy->FindChild("A/B")->layer, 5);

    // Root itself must survive, and its list of children is empty only after the frame has carried
    // out the destruction.
    SceneObjectExtensions::DestroyAllChildren(root);
    Frames(1);
    EXPECT_TRUE(root);
    EXPECT_TRUE(root->children().empty());
    // An empty root is accepted and does nothing.
    SceneObjectExtensions::DestroyAllChildren({});
}

TEST_F(SceneObjects, FindAndCleanRemovesFromTheEndUntilAMatch) {
    std::vector<int> list{1, -2, 3, -4, 5, -6};
    // Walking from the end, -6 is removed, 5 stays, -4 is removed and 3 matches, which stops the
    // walk before it reaches -2.
    const auto found = SceneObjectExtensions::FindAndClean(list, [](int v) { return v == 3; }, [](int v) { return v < 0; });
    EXPECT_EQ(found, std::optional<int>(3));
    EXPECT_EQ(list, (std::vector<int>{1, -2, 3, 5}));  // cleaned only behind the match
    // With no match the walk covers the whole list, so -2 goes as well and the result is empty.
    EXPECT_EQ(SceneObjectExtensions::FindAndClean(list, [](int) { return false; }, [](int v) { return v < 0; }), std::nullopt);
    EXPECT_EQ(list, (std::vector<int>{1, 3, 5}));
}

// A bubble template built off the origin and turned, so a spawn's own placement shows.
Template Bubble(int* built) {
    // The template keeps the pointer and counts through it whenever it builds, so the caller's
    // counter must live as long as the template is used.
    return Template("FX/bubble", [built] {
        ++*built;
        auto object = GameObject::Create("Bubble");
        object->transform().localPosition = {3.f, 4.f, 0.f};
        object->transform().localEulerZ = 45.f;
        return object;
    });
}

TEST_F(SceneObjects, PoolsAreCreatedOrExpandedAndSpawnAtTheOriginUnderTheirParent) {
    int built = 0;
    const Template bubble = Bubble(&built);
    auto holder = GameObject::Create("Holder");
    ASSERT_TRUE(SceneObjectExtensions::CreatOrExpandPool(bubble, "bubbles", 2, holder->transformRef()));
    EXPECT_EQ(ObjectPool::Size("bubbles", bubble), 2);
    EXPECT_EQ(ObjectPool::Waiting("bubbles"), 2);
    // Size is a target and not an amount to add: going from 2 to 4 builds two more. The request
    // for 1 on the next line succeeds too but never shrinks the pool, so 4 instances remain and 4
    // were built.
    EXPECT_TRUE(SceneObjectExtensions::CreatOrExpandPool(bubble, "bubbles", 4, holder->transformRef()));
    EXPECT_TRUE(SceneObjectExtensions::CreatOrExpandPool(bubble, "bubbles", 1, holder->transformRef()));
    EXPECT_EQ(ObjectPool::Size("bubbles", bubble), 4);
    EXPECT_EQ(built, 4);

    auto parent = GameObject::Create("Parent");
    parent->transform().localPosition = {10.f, -5.f, 0.f};
    PoolHandle pool;
    auto first = SceneObjectExtensions::SpawnFromPool(bubble, "bubbles", pool, 4, parent->transformRef());
    ASSERT_TRUE(first);
    EXPECT_EQ(built, 4);  // taken from the pool
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->parent(), parent);
    // The world position is the origin although the parent stands at (10, -5, 0), so the spawn
    // ends up with a local position of (-10, 5, 0). The template's own (3, 4, 0) is dropped, while
    // its turn of 45 stays.
    EXPECT_EQ(first->transform().position(), Vector3{});
    EXPECT_EQ(first->transform().localEulerZ, 45.f);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool.name(), "bubbles");
    // One of the 4 instances is out, which leaves 3 waiting. The handle was empty before the spawn
    // and is filled by it.
    EXPECT_EQ(pool.Waiting(), 3);

    // Handed back turned and moved, it comes out again as the template has it.
    first->transform().localEulerZ = 180.f;
    first->transform().localPosition = {7.f, 7.f, 7.f};
    ObjectPool::Despawn(first);
    // The overload without a handle draws from the same named pool. The 180 turn and the moved
    // position set above must not show on what comes out.
    auto again = SceneObjectExtensions::SpawnFromPool(bubble, "bubbles", 4, parent->transformRef());
    EXPECT_EQ(again->transform().localEulerZ, 45.f);
    EXPECT_EQ(again->transform().position(), Vector3{});
}

TEST_F(SceneObjects, SpawningFromAnExhaustedPoolExpandsIt) {
    int built = 0;
    const Template bubble = Bubble(&built);
    int expanded = 0;
    ObjectPool::Expanded().AddListener([&expanded](const std::string&, const std::string&) { ++expanded; });
    std::vector<Ref<GameObject>> out;
    // The first spawn creates the pool with its single instance and takes it. The second and third
    // find it empty, so each makes one more: 3 built, 2 expansions.
    for (int i = 0; i < 3; ++i) out.push_back(SceneObjectExtensions::SpawnFromPool(bubble, "bubbles", 1));
    for (const auto& o : out) ASSERT_TRUE(o);
    EXPECT_NE(out[0], out[1]);
    EXPECT_NE(out[1], out[2]);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(expanded, 2);  // the first came from the pool's one instance
    EXPECT_EQ(ObjectPool::Size("bubbles", bubble), 3);
    // An empty pool (size 0) makes its first instance on the first spawn.
    EXPECT_TRUE(SceneObjectExtensions::SpawnFromPool(bubble, "empty", 0));
    // A pool of size 0 has nothing waiting, so even its first spawn counts as an expansion, taking
    // the total from 2 to 3.
    EXPECT_EQ(expanded, 3);
    // Growing on demand is normal use and must not leave a line in the log.
    EXPECT_FALSE(LogContains("ObjectPool"));
}

TEST_F(SceneObjects, APoolHelperGivenBadInputSaysSoAndMakesNothing) {
    int built = 0;
    const Template bubble = Bubble(&built);
    const struct {
        const char* pool;
        Template original;
        int size;
        const char* line;
    } cases[] = {
        {"", bubble, 1, "ObjectPool: a pool needs a name"},
        {"bubbles", Template(), 1, "was given an empty template"},
        {"bubbles", bubble, -1, "size -1 for pool \"bubbles\""},
        {"bubbles", bubble, 1 << 30, "is outside 0 to 10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each case, so the counts below cover just this case's two calls.
        engine().log().Clear();
        EXPECT_FALSE(SceneObjectExtensions::CreatOrExpandPool(c.original, c.pool, c.size));
        // Starts with a name so that a failed spawn is seen to empty the handle; a caller could
        // otherwise go on using an old pool.
        PoolHandle pool("stale");
        EXPECT_FALSE(SceneObjectExtensions::SpawnFromPool(c.original, c.pool, pool, c.size));
        EXPECT_TRUE(pool.name().empty());
        EXPECT_EQ(engine().log().Count(c.line), 2u);  // one line per call
        // The total is checked as well as the matching lines, so a further message from either
        // call would fail the test.
        EXPECT_EQ(engine().log().Lines().size(), 2u);
    }
    // Three of the cases use this name, so a refused request must not leave an empty pool
    // registered under it.
    EXPECT_FALSE(ObjectPool::Has("bubbles"));
    EXPECT_EQ(built, 0);
}

TEST_F(SceneObjects, MonosAreTakenOnceUntilTheSceneChanges) {
    auto a = GameObject::Create("A");
    a->AddComponent<Image>();
    auto off = GameObject::Create("Off");
    off->SetActive(false);
    off->AddComponent<Text>();
    const std::size_t first = ComponentExtension::Monos().size();
    EXPECT_EQ(first, 4u);  // two transforms, the image and the inactive object's text
    GameObject::Create("Later")->AddComponent<Button>();
    // The list is kept from the first call, so the new object's transform and button are missing
    // from it. The typed search on the next line does find the button, so it does not depend on
    // the kept list.
    EXPECT_EQ(ComponentExtension::Monos().size(), first);
    EXPECT_EQ(ComponentExtension::FindObjectsOfTypeAll<Button>().size(), 1u);
    EXPECT_EQ(ComponentExtension::FindObjectsOfTypeAll<Text>().size(), 1u);  // inactive objects too
    ComponentExtension::changeScene();
    // changeScene drops the kept list, and the next call takes it afresh: 4 plus the later
    // transform and button makes 6.
    EXPECT_EQ(ComponentExtension::Monos().size(), first + 2);
}

TEST_F(SceneObjects, CamerasAreFoundByNameAmongTheActiveOnes) {
    auto main = GameObject::Create("Main Camera");
    main->AddComponent<Camera>();
    auto ui = GameObject::Create("UICamera");
    Ref<Camera> uiCamera = ui->AddComponent<Camera>();
    EXPECT_EQ(CameraExtension::getCameraByName("UICamera"), uiCamera);
    uiCamera->SetEnabled(false);
    EXPECT_FALSE(CameraExtension::getCameraByName("UICamera"));
    // Enabled again before the object is switched off, so the next failure to find it comes from
    // the inactive object and not from the disabled camera.
    uiCamera->SetEnabled(true);
    ui->SetActive(false);
    EXPECT_FALSE(CameraExtension::getCameraByName("UICamera"));
    EXPECT_FALSE(CameraExtension::getCameraByName("Nobody"));
}

TEST_F(SceneObjects, AtlasSpritesAreLoadedByPathAndName) {
    // The name "coin" is registered twice with different sizes; the lookup below must return the
    // first, 64 by 64.
    Sprites::Register("Atlas/Icons", {{"coin", {64, 64}}, {"star", {32, 48}}, {"coin", {1, 1}}});
    EXPECT_EQ(ResourceExtension::LoadAtlas("Atlas/Icons", "coin"), (Sprite{"coin", {64, 64}}));
    EXPECT_EQ(ResourceExtension::LoadAtlas("Atlas/Icons", "heart"), std::nullopt);
    EXPECT_TRUE(LogContains("LoadAtlas: no sprite \"heart\" at \"Atlas/Icons\""));
    EXPECT_EQ(ResourceExtension::LoadAtlas("Atlas/None", "coin"), std::nullopt);
    // The name alone does not find a sprite that was registered under an atlas path.
    EXPECT_EQ(SpriteExtends::loadSprite("coin"), std::nullopt);
}

TEST_F(SceneObjects, SetSpriteFitsTheNativeSizeIntoTheBox) {
    auto object = GameObject::Create("Icon");
    Ref<Image> image = object->AddComponent<Image>();
    object->transform().localScale = {2, 2, 1};
    object->transform().sizeDelta = {10, 10};

    ImageExtension::SetSprite(*image, Sprite{"wide", {300, 100}});
    EXPECT_EQ(image->sprite, "wide");
    EXPECT_EQ(object->transform().sizeDelta, Vector2(10, 10));  // no box: size untouched

    ImageExtension::SetSprite(*image, Sprite{"wide", {300, 100}}, {200, 200});
    // The smaller ratio decides: 200/300 against 200/100 gives two thirds, so 300 by 100 becomes
    // 200 by 66.67, and the fraction is cut off.
    EXPECT_EQ(object->transform().sizeDelta, Vector2(200, 66));  // whole pixels
    ImageExtension::SetSprite(*image, Sprite{"tall", {50, 100}}, {200, 100});
    // Here the ratios are 200/50 = 4 and 100/100 = 1, so the height decides and the sprite keeps
    // its native 50 by 100.
    EXPECT_EQ(object->transform().sizeDelta, Vector2(50, 100));
    // The fitting works through sizeDelta alone; a scale set elsewhere is left as it was.
    EXPECT_EQ(object->transform().localScale, Vector3(2, 2, 1));
    EXPECT_TRUE(object->activeSelf());

    // With no sprite the name is cleared and the whole object is switched off, so no blank image
    // remains on screen.
    ImageExtension::SetSprite(*image, std::nullopt, {200, 100});
    EXPECT_EQ(image->sprite, "");
    EXPECT_FALSE(object->activeSelf());
}

TEST_F(SceneObjects, UnixTimeStampsBecomeLocalTime) {
    WallClock::SetUtcOffsetMinutes(120);
    // 90000 s after the epoch is 01:00 UTC on 2 January 1970; the offset of 120 minutes makes it
    // 03:00 local time.
    const DateTime t = TimeExtension::UnixTimeStampToDateTime(86400.0 + 3600.0);
    EXPECT_EQ(t, DateTime::FromParts(1970, 1, 2, 3, 0, 0));
    EXPECT_EQ(t.GetKind(), DateTime::Kind::Local);
    // A stamp far beyond the calendar's range is held at the largest date instead of overflowing
    // in the conversion.
    EXPECT_EQ(TimeExtension::UnixTimeStampToDateTime(1e30), DateTime::MaxValue());
}

struct Ping {
    int n = 0;
};

TEST_F(SceneObjects, TriggerEventReachesTheBusSubscribers) {
    int heard = 0;
    EventBus::Subscribe<Ping>([&](const Ping& p) { heard += p.n; });
    VexaEngine::Core::VxEventManager::TriggerEvent(Ping{3});
    // No frame passes in between, so the subscriber has run before TriggerEvent returns.
    EXPECT_EQ(heard, 3);
}

TEST_F(SceneObjects, TheTextureCacheFindsLiveTexturesByNameAndATwoKeyMapNestsItsMaps) {
    const std::string png = "\x89PNG\r\n\x1a\n....";
    CacheTexture2D cache;
    EXPECT_FALSE(cache.getTextureByName("a"));
    Ref<Texture2D> first = Texture2D::LoadImage(png, "a");
    // A second texture with the same name, so that the lookup shows which one it prefers: the one
    // added first, for as long as it lives.
    Ref<Texture2D> second = Texture2D::LoadImage(png, "a");
    ASSERT_TRUE(first && second);
    cache.addTexture(first);
    cache.addTexture(second);
    EXPECT_EQ(cache.getTextureByName("a"), first);
    // Nothing is removed from the cache by hand; the lookup itself must pass over the destroyed
    // texture and go on to the next of that name.
    Texture2D::Destroy(first);
    EXPECT_EQ(cache.getTextureByName("a"), second);
    Texture2D::Destroy(second);
    EXPECT_FALSE(cache.getTextureByName("a"));

    MultiKeyDictionary<std::string, int, float> map;
    EXPECT_FALSE(map.ContainsKey("room", 1));
    // Indexing by the first key alone creates an empty inner map when there is none.
    EXPECT_TRUE(map["room"].empty());
    map["room"][1] = 2.f;
    EXPECT_TRUE(map.ContainsKey("room", 1));
    // Both keys must be present; the existing "room" is not enough.
    EXPECT_FALSE(map.ContainsKey("room", 2));
}

// --- the save-key window --------------------------------------------------------------------------

class SaveKeys : public Testing::EngineFixture {};

TEST_F(SaveKeys, ListsEveryKeyWithItsTypedValueAndWritesBackOnlyEditedRows) {
    // The keys are stored in alphabetical order, so the row numbers used below fit both a sorted
    // list and one in order of storing.
    SaveFile::SetInt("gold", 120);
    SaveFile::SetBool("muted_sound", true);
    SaveFile::SetString("name", "Plum");
    SaveKeyWindow window;
    window.LoadAllKeys();
    ASSERT_EQ(window.keyValues.size(), 3u);
    EXPECT_EQ(window.keyValues[0].key, "gold");
    EXPECT_EQ(window.keyValues[0].value, KeyValueStore::Value(std::int64_t{120}));
    EXPECT_EQ(window.keyValues[1].key, "muted_sound");
    EXPECT_EQ(window.keyValues[1].value, KeyValueStore::Value(true));
    EXPECT_FALSE(window.keyValues[1].edit);

    // Changed but left unmarked, so SaveEdited must skip this row and the stored 120 stays.
    window.keyValues[0].value = std::int64_t{500};
    window.keyValues[2].value = std::string("Pear");
    window.keyValues[2].edit = true;
    window.SaveEdited();
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 120);  // not marked
    EXPECT_EQ(SaveFile::GetString("name", ""), "Pear");
    EXPECT_TRUE(SaveFile::GetBool("muted_sound", false));  // keeps its type

    window.keyValues[0].edit = true;
    // Marking the row is not enough here: a damaged value is refused with a log line, and the
    // stored number survives.
    window.keyValues[0].value = KeyValueStore::Damaged{"x"};
    window.SaveEdited();
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 120);
    EXPECT_TRUE(LogContains("refused to write a damaged value under key \"gold\""));
}

}  // namespace
