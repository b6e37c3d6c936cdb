/*
 * Checks the code that works on positions: camera mapping, point queries against box colliders,
 * and random points in a disc. Box builds the rectangles for the collider test, placed relative to
 * a parent. The disc test draws from the engine's seeded generator, which Restart puts back to its
 * beginning.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Physics2D.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

using Spatial = Testing::EngineFixture;

Ref<GameObject> Box(const char* name, Vector2 centre, Vector2 size, Ref<GameObject> parent = {}) {
    auto go = GameObject::Create(name, parent);
    // The centre is local to the parent. With Root at (500, 500), Low spans x 400 to 600 and High
    // spans x 450 to 650.
    go->transform().localPosition = Vector3(centre);
    go->transform().sizeDelta = size;
    return go;
}

TEST_F(Spatial, TheCameraMapsScreenPixelsToTheSameWorldPoint) {
    auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
    EXPECT_EQ(camera->ScreenToWorldPoint({540.f, 960.f, 0.f}), Vector3(540.f, 960.f, 0.f));
    EXPECT_EQ(camera->WorldToScreenPoint({3.f, -4.f, 2.f}), Vector3(3.f, -4.f, 2.f));
}

TEST_F(Spatial, OverlapPointSeesOnlyItsLayerAndPrefersWhatIsDrawnLast) {
    auto root = Box("Root", {500.f, 500.f}, {1000.f, 1000.f});
    auto low = Box("Low", {0.f, 0.f}, {200.f, 200.f}, root)->AddComponent<BoxCollider2D>();
    low->layer = "UI";
    auto high = Box("High", {50.f, 0.f}, {200.f, 200.f}, root)->AddComponent<BoxCollider2D>();
    high->layer = "UI";
    // A full-screen collider of another layer above both.
    Box("Cover", {0.f, 0.f}, {1000.f, 1000.f}, root)->AddComponent<BoxCollider2D>();

    // x 520 lies in both boxes and High wins as the later sibling; x 420 lies in Low alone. At
    // (900, 900) there is just Cover, whose layer does not match.
    EXPECT_EQ(Physics2D::OverlapPoint({520.f, 500.f}, "UI"), high);
    EXPECT_EQ(Physics2D::OverlapPoint({420.f, 500.f}, "UI"), low);
    EXPECT_FALSE(Physics2D::OverlapPoint({900.f, 900.f}, "UI"));

    high->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({520.f, 500.f}, "UI"), low);
    // Deactivating the object hides its collider just as disabling the component did for High.
    low->GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapPoint({520.f, 500.f}, "UI"));
}

TEST_F(Spatial, InsideUnitCircleStaysInTheDiscAndFollowsTheSeed) {
    double sumX = 0, sumY = 0;
    bool outerHalf = false;
    for (int i = 0; i < 2000; ++i) {
        const Vector2 p = Random::insideUnitCircle();
        ASSERT_LT(p.x * p.x + p.y * p.y, 1.f);
        sumX += p.x;
        sumY += p.y;
        outerHalf = outerHalf || p.Magnitude() > 0.9f;
    }
    // For an even spread over the disc, x has a deviation of 0.5, so the mean of 2000 draws
    // deviates by about 0.011. The 0.05 margin is more than four times that.
    EXPECT_NEAR(sumX / 2000, 0.0, 0.05);
    EXPECT_NEAR(sumY / 2000, 0.0, 0.05);
    EXPECT_TRUE(outerHalf);

    Restart();
    const Vector2 a = Random::insideUnitCircle();
    Restart();
    EXPECT_EQ(Random::insideUnitCircle(), a);
}

}  // namespace
