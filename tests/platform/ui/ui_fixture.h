/*
 * Gives UI tests a base class that resets the screen size around each test and turns a compact
 * spec into a live element, plus a rectangle comparison with a tolerance.
 */
#pragma once
// A running engine with the UI systems and a 1080×1920 screen, and builders
// for canvases and elements.
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

namespace gulch::test {

// The defaults give a 100 by 100 element centred on its parent; on a canvas covering the 1080 by
// 1920 screen its lower-left corner is at (490, 910).
struct ElementSpec {
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100.f, 100.f}, anchored{0.f};
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetScreenSize(1080, 1920); }
    // The screen size is set through a free function rather than on the engine, so it is put back
    // here instead of being left for the next test.
    void TearDown() override { ui::SetScreenSize(1080, 1920); }

    SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<CanvasScaler>();
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    RectTransform& MakeElement(const std::string& name, SceneObject* parent, const ElementSpec& s = {}) {
        SceneObject* o = engine.CreateObject(name, &parent->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = s.anchorMin;
        rt->anchorMax = s.anchorMax;
        rt->pivot = s.pivot;
        rt->sizeDelta = s.sizeDelta;
        rt->SetAnchoredPosition(s.anchored);
        return *rt;
    }
    template <typename T>
    T& Add(RectTransform& rt) {
        return *rt.GetSceneObject().AddComponent<T>();
    }

    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and Install needs a
    // constructed engine.
    ui::EventSystem& events = ui::Install(engine);
};

inline void ExpectRect(const layout::Rect& r, float x, float y, float w, float h, float tol = 1e-3f) {
    EXPECT_NEAR(r.position.x, x, tol);
    EXPECT_NEAR(r.position.y, y, tol);
    EXPECT_NEAR(r.size.x, w, tol);
    EXPECT_NEAR(r.size.y, h, tol);
}

}  // namespace gulch::test
