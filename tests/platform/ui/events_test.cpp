#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/scene/camera.h"
#include "ui_fixture.h"

namespace gulch::test {
namespace {

class EventsTest : public UiTest {
protected:
    // A 200×200 button centred at (x, y) on the screen, counting its clicks.
    Button& MakeButton(const std::string& name, SceneObject* parent, Vec2 centre, int& clicks) {
        RectTransform& rt = MakeElement(name, parent, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, centre});
        Add<Image>(rt);
        Button& b = Add<Button>(rt);
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    bool Tap(Vec2 p) {
        bool took = events.PointerDown(0, p.x, p.y);
        events.PointerUp(0, p.x, p.y);
        return took;
    }
};

TEST_F(EventsTest, TopmostTakesThePointer) {
    SceneObject* low = MakeCanvas("Low", 0);
    SceneObject* high = MakeCanvas("High", 5);
    int under = 0, over = 0, onHigh = 0;
    Button& first = MakeButton("First", low, {500, 500}, under);
    Button& second = MakeButton("Second", low, {500, 500}, over);  // later sibling: drawn on top
    EXPECT_TRUE(Tap({500, 500}));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    // A canvas with a higher sorting order covers the lower one, even when created first.
    Button& top = MakeButton("Top", high, {520, 520}, onHigh);
    EXPECT_EQ(ui::Raycast({520, 520}), top.GetComponent<Graphic>());
    top.GetSceneObject().SetActive(false);  // inactive: ignored
    EXPECT_EQ(ui::Raycast({520, 520}), second.GetComponent<Graphic>());

    // A group that does not block raycasts lets the pointer through to what lies below.
    auto* passThrough = second.GetSceneObject().AddComponent<CanvasGroup>();
    passThrough->blocksRaycasts = false;
    EXPECT_EQ(ui::Raycast({500, 500}), first.GetComponent<Graphic>());

    // A non-interactable group still takes the pointer (the joystick must not get it) but clicks nothing.
    passThrough->blocksRaycasts = true;
    passThrough->interactable = false;
    EXPECT_TRUE(Tap({500, 500}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_FALSE(ui::Click(second));

    // Nothing there, or a label that is no raycast target: the pointer is not the UI's.
    EXPECT_FALSE(Tap({100, 1800}));
    RectTransform& label = MakeElement("Label", low, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 1800}});
    Add<Text>(label).text = "hi";
    EXPECT_FALSE(Tap({100, 1800}));
}

TEST_F(EventsTest, ClickIsDownAndUpOnTheSameButton) {
    SceneObject* canvas = MakeCanvas("Canvas");
    int a = 0, b = 0;
    Button& buttonA = MakeButton("A", canvas, {300, 300}, a);
    MakeButton("B", canvas, {800, 300}, b);

    EXPECT_TRUE(events.PointerDown(1, 300, 300));
    EXPECT_TRUE(buttonA.IsPressed());
    EXPECT_EQ(a, 0);  // nothing until release
    EXPECT_TRUE(events.PointerUp(1, 305, 300));
    EXPECT_FALSE(buttonA.IsPressed());
    EXPECT_EQ(a, 1);

    // Pressed on A, released on B: neither clicks.
    events.PointerDown(1, 300, 300);
    events.PointerMove(1, 800, 300);
    events.PointerUp(1, 800, 300);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Two fingers on two buttons at once.
    events.PointerDown(1, 300, 300);
    events.PointerDown(2, 800, 300);
    events.PointerUp(2, 800, 300);
    events.PointerUp(1, 300, 300);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    // The scenario runner's tap needs no hit test but respects interactable.
    EXPECT_TRUE(ui::Click(buttonA));
    EXPECT_EQ(a, 3);
    buttonA.SetInteractable(false);
    EXPECT_FALSE(ui::Click(buttonA));
    EXPECT_TRUE(Tap({300, 300}));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(buttonA.State(), SelectionState::Disabled);
}

TEST_F(EventsTest, DraggingAScrollViewScrollsInsteadOfClicking) {
    SceneObject* canvas = MakeCanvas("Canvas");
    // A 400×400 viewport at the bottom-left, over a content column 1000 high, top-aligned.
    RectTransform& view = MakeElement("View", canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0}});
    Add<Image>(view);
    Add<RectMask2D>(view);
    auto& scroll = Add<ScrollRect>(view);
    RectTransform& content =
        MakeElement("Content", &view.GetSceneObject(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 1000}, {0, 0}});
    scroll.content = &content;
    scroll.horizontal = false;
    int clicks = 0;
    MakeButton("Row", &content.GetSceneObject(), {200, 900}, clicks);  // content space: near its top
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.f, 1e-4f);

    EXPECT_TRUE(events.PointerDown(0, 200, 300));
    events.PointerMove(0, 200, 305);  // under the threshold: still a press
    events.PointerMove(0, 200, 400);
    events.PointerUp(0, 200, 400);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content.ScreenRect().position.y, -600 + 100, 1e-3f);  // moved up by the 100 px dragged
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.f - 100.f / 600.f, 1e-4f);

    // Dragging past the end stops at the bottom of the content.
    events.PointerDown(0, 200, 100);
    events.PointerMove(0, 200, 1500);
    events.PointerUp(0, 200, 1500);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.f, 1e-4f);
    EXPECT_NEAR(content.ScreenRect().position.y, 0.f, 1e-3f);
    // The row now sits above the viewport, where the mask clips it: it takes nothing there.
    EXPECT_EQ(ui::Raycast({200, 900}), nullptr);

    scroll.SetVerticalNormalizedPosition(1.f);
    EXPECT_TRUE(Tap({200, 300}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, InputFieldTakesTypedTextWhileFocused) {
    SceneObject* canvas = MakeCanvas("Canvas");
    RectTransform& rt = MakeElement("Name", canvas, {{0, 0}, {0, 0}, {0, 0}, {400, 100}, {0, 0}});
    Add<Image>(rt);
    auto& field = Add<InputField>(rt);
    RectTransform& label = MakeElement("Text", &rt.GetSceneObject());
    field.textComponent = &Add<Text>(label);
    field.characterLimit = 5;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&] { ended.push_back(field.text); });

    EXPECT_FALSE(ui::TypeText("lost"));  // nothing focused
    Tap({50, 50});
    EXPECT_TRUE(field.IsFocused());
    EXPECT_TRUE(ui::TypeText("héllo!"));  // five characters kept, the é counting as one
    EXPECT_EQ(field.text, "héllo");
    ui::TypeBackspace();
    ui::TypeBackspace();
    ui::TypeBackspace();
    ui::TypeBackspace();
    EXPECT_EQ(field.text, "h");
    ui::RefreshLayout();
    EXPECT_EQ(field.textComponent->text, "h");

    EXPECT_FALSE(events.PointerDown(0, 900, 1500));  // pressing elsewhere ends the edit
    events.PointerUp(0, 900, 1500);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"h"});
    EXPECT_FALSE(ui::TypeText("x"));
}

TEST_F(EventsTest, WorldSpaceCanvasIsHitThroughItsCamera) {
    SceneObject* camObj = engine.CreateObject("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->pixelSize = {540, 960};  // renders at half the UI's pixels
    SceneObject* world = engine.CreateObject("Sign");
    auto* canvas = world->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->worldCamera = cam;
    world->GetTransform().SetPosition({0, 0, 10});
    world->GetTransform().SetLocalScale(Vec3(0.01f));  // 100 canvas units per metre
    auto* canvasRect = world->GetComponent<RectTransform>();
    canvasRect->sizeDelta = {200, 200};
    canvasRect->pivot = {0.5f, 0.5f};
    int clicks = 0;
    RectTransform& rt = MakeElement("Button", world, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}});
    Add<Image>(rt);
    Add<Button>(rt).onClick.AddListener([&] { ++clicks; });

    EXPECT_TRUE(Tap({540, 960}));  // the screen centre looks straight at it
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Tap({540, 1800}));
    // Overlays stay above world-space canvases.
    SceneObject* overlay = MakeCanvas("Hud", -10);
    RectTransform& cover = MakeElement("Cover", overlay, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Add<Image>(cover);
    EXPECT_TRUE(Tap({540, 960}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gulch::test
