// Camera::Main: the tagged camera first, else the first in scene order; it
// follows cameras being enabled, disabled, re-tagged and destroyed.
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch {
namespace {

TEST(MainCamera, FollowsEnablingTagsAndDestruction) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* first = engine.CreateObject("first")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);
    auto* second = engine.CreateObject("second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);  // neither tagged: scene order
    second->GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    second->SetEnabled(true);
    first->GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    engine.DestroyImmediate(&second->GetSceneObject());
    EXPECT_EQ(Camera::Main(), nullptr);  // the only other one is inactive
    first->GetSceneObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), first);
}

}  // namespace
}  // namespace gulch
