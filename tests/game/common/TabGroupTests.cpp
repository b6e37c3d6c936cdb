/*
 * Builds a small tab group by hand and checks which tab is current, which pages are active, which
 * buttons are pressed and where the pages stand. The fixture's Build creates the objects and hooks
 * two recorders to the group's and the tabs' events; a test then runs a frame so that the group
 * can start, and drives it by taps, by changeTab or by disabling and re-enabling it. The chosen
 * and pressed lists keep events in the order they came, so a repeated or missing event shows up as
 * well as a wrong index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/UIElement.h"
#include "game/common/TabGroup.h"
#include "support/EngineFixture.h"

using namespace VexaEngine::UI;
using Platform::GameObject;
using Platform::Ref;

namespace {

class TabGroupTest : public Testing::EngineFixture {
protected:
    static constexpr int kTabs = 3;

    // A group of three tabs over three pages in a 1000-unit-wide viewport at x = 0.
    void Build(bool atLeastOne, int defaultTab = 0, bool slide = false, bool panelPages = false) {
        // The scope holds back the start-up of the new components until Build returns, so the
        // group first wakes with its pages, tabs and settings filled in.
        Platform::Engine::BuildScope scope;
        auto root = GameObject::Create("Tabs");
        auto view = GameObject::Create("ViewPort", root);
        view->transform().sizeDelta = {1000.f, 500.f};
        group = root->AddComponent<VexaGroupTabDrimo>();
        group->viewPort = view->transformRef();
        group->pageSwapTween = slide;
        group->AtleastOneTabChoosed = atLeastOne;
        group->defaultTab = defaultTab;
        // Added before the group starts, so the choice of the default tab is recorded too:
        // Build(true, 1) and one frame leave chosen as {1}.
        group->onChooseIndex.AddListener([this](int i) { chosen.push_back(i); });
        for (int i = 0; i < kTabs; ++i) {
            // Pages hang under the viewport and tabs under the root, so hiding a page does not
            // take a tab button with it. A page and its tab share the position i in groupLayer and
            // groupTab.
            auto page = GameObject::Create("Page" + std::to_string(i), view);
            if (panelPages) page->AddComponent<UIElement>();
            pages.push_back(page);
            group->groupLayer.push_back(page->transformRef());
            auto tabObject = GameObject::Create("Tab" + std::to_string(i), root);
            tabObject->AddComponent<Platform::Image>();
            tabObject->AddComponent<Platform::Button>();
            auto tab = tabObject->AddComponent<VexaTabDrimo>();
            tab->colorPressed = {1.f, 0.f, 0.f, 1.f};
            tab->normalSprite2D = "tab_off";
            tab->pressedSprite2D = "tab_on";
            tab->eventOnPressed.AddListener([this](int index) { pressed.push_back(index); });
            tabs.push_back(tab);
            group->groupTab.push_back(tab);
        }
    }

    // Reads the page's own active flag, in index order, so one comparison covers the shown page
    // and the hidden ones.
    std::vector<bool> Active() const {
        std::vector<bool> out;
        for (const auto& p : pages) out.push_back(p->activeSelf());
        return out;
    }
    std::vector<bool> Pressed() const {
        std::vector<bool> out;
        for (const auto& t : tabs) out.push_back(t->Pressed());
        return out;
    }

    Ref<VexaGroupTabDrimo> group;
    std::vector<Ref<GameObject>> pages;
    std::vector<Ref<VexaTabDrimo>> tabs;
    std::vector<int> chosen;
    std::vector<int> pressed;
};

TEST_F(TabGroupTest, TheGroupStartsOnItsDefaultTab) {
    Build(true, 1);
    Frames(1);
    EXPECT_EQ(group->CurrentTab(), 1);
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(tabs[1]->Index(), 1);
    EXPECT_EQ(tabs[1]->ParentTab(), group);
    auto image = tabs[1]->ImageSkin();
    EXPECT_EQ(image->sprite, "tab_on");
    EXPECT_EQ(image->color, (Platform::Color{1.f, 0.f, 0.f, 1.f}));
}

TEST_F(TabGroupTest, TappingATabChangesToItAndRaisesTheEvent) {
    // With AtleastOneTabChoosed false the group starts without choosing, so chosen stays empty
    // until the first tap.
    Build(false);
    Frames(1);
    EXPECT_TRUE(chosen.empty());
    ASSERT_TRUE(Platform::PointerInput::Tap(tabs[2]->GetGameObject()));
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(pressed, std::vector<int>{2});
    EXPECT_EQ(tabs[2]->ImageSkin()->sprite, "tab_on");
    // Once the click is unregistered a further tap must not reach the group, so chosen keeps its
    // single entry.
    tabs[2]->UnregisterClick();
    Platform::PointerInput::Tap(tabs[2]->GetGameObject());
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(TabGroupTest, ChangingToTheShownTabDoesNotSlideButStillClosesAndPresses) {
    Build(true, 0, true);
    Frames(1);
    const auto before = pages[0]->transform().position();
    // Page 2 is switched on behind the group's back. The current tab is already 0, so this shows
    // that changeTab still closes the other pages when the index does not change.
    pages[2]->SetActive(true);
    // The start already pressed tab 0, so the record is emptied to see just what changeTab adds.
    pressed.clear();
    group->changeTab(0, false);
    Frames(30);
    EXPECT_EQ(pages[0]->transform().position(), before);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(pressed.empty());  // already pressed: no second event
}

TEST_F(TabGroupTest, AHigherIndexSlidesInFromTheRightAndPushesTheOldPageLeft) {
    Build(true, 0, true);
    Frames(1);
    group->changeTab(2, true);
    // The viewport is 1000 wide and 2 is above 0, so page 2 starts at x = 1000 and ends at 0 while
    // page 0 leaves to -1000. The start position is set within the call, before a frame runs.
    EXPECT_FLOAT_EQ(pages[2]->transform().position().x, 1000.f);
    // Half a second is long enough for the slide to end; the positions are compared with a small
    // tolerance because they come from a tween.
    Seconds(0.5);
    EXPECT_NEAR(pages[2]->transform().position().x, 0.f, 1e-3);
    EXPECT_NEAR(pages[0]->transform().position().x, -1000.f, 1e-3);
    group->changeTab(1, true);
    // Going from 2 to 1 is a move to a lower index, so the directions are mirrored: page 1 enters
    // from -1000 and page 2 leaves to 1000.
    EXPECT_FLOAT_EQ(pages[1]->transform().position().x, -1000.f);
    Seconds(0.5);
    EXPECT_NEAR(pages[2]->transform().position().x, 1000.f, 1e-3);
}

TEST_F(TabGroupTest, AfterAnIndexWithoutAPageTheNextChangeSlidesOnlyTheNewPage) {
    Build(true, 0, true);
    Frames(1);
    group->changeTab(7, true);  // no such page: buttons released, pages hidden
    EXPECT_EQ(group->CurrentTab(), 7);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, false, false}));
    group->changeTab(1, true);  // the old index 7 has no page to slide out
    // The direction still comes from the stored index: 1 is below 7, so page 1 enters from the
    // left.
    EXPECT_FLOAT_EQ(pages[1]->transform().position().x, -1000.f);
    Seconds(0.5);
    EXPECT_NEAR(pages[1]->transform().position().x, 0.f, 1e-3);
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
    // A negative index is taken like 7, as one without a page, and the next change must recover
    // from it.
    group->changeTab(-1, false);
    group->changeTab(0, false);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    // The second argument of changeTab decides whether onChooseIndex is raised. The start gave 0,
    // the two calls with true gave 7 and 1, and the calls with false for -1 and 0 added nothing.
    EXPECT_EQ(chosen, (std::vector<int>{0, 7, 1}));
}

TEST_F(TabGroupTest, PagesWithAPanelAreShownAndClosedThroughIt) {
    Build(true, 2, false, true);
    Frames(1);
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
    group->changeTab(0, false);
    // The states are checked after a frame, so closing through the panel is not required to be
    // complete when changeTab returns.
    Frames(1);
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
}

TEST_F(TabGroupTest, ReEnablingResetsToTheFirstTabOnlyWhenAsked) {
    Build(true, 2);
    Frames(1);
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_EQ(group->CurrentTab(), 2);  // not on tab 0 and no refresh asked
    group->refreshPageOnEnable = true;
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_EQ(group->CurrentTab(), 0);
    group->changeTab(2, false);
    // The lock wins over refreshPageOnEnable, which is still true here: tab 2 stays current where
    // the previous round went back to 0.
    group->isLockOnEnable = true;
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_EQ(group->CurrentTab(), 2);
}

TEST_F(TabGroupTest, WithoutAChosenTabARefreshReleasesEveryButton) {
    Build(false);
    group->refreshPageOnEnable = true;
    Frames(1);
    // Presses tab 1 first, so that the refresh has a button to release. With AtleastOneTabChoosed
    // false the refresh must not press tab 0 in its place.
    group->changeTab(1, false);
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_EQ(Pressed(), (std::vector<bool>{false, false, false}));
}

}  // namespace
