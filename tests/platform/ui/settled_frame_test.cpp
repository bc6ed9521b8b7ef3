// Changes made after the UI has settled (the same frame drawn again and again)
// must show in the very next frame, although steady frames reuse what was
// worked out before: every kind of change a player could see, one table.
#include "platform/ui/grid_layout_group.h"
#include "ui_fixture.h"

#include <functional>
#include <iterator>
#include <string>

namespace gulch::test {
namespace {

// The parameter is an index into kCases, so each row of the table runs as its own test on a
// freshly built HUD.
class SettledFrameTest : public UiTest, public ::testing::WithParamInterface<int> {
public:
    // The table of changes below reaches into the fixture.
    using UiTest::Add;
    using UiTest::engine;
    using UiTest::MakeElement;

    // Draw order after this is panel image, label, icon, Other, then two grid slots: six items,
    // and some checks below rely on those positions. On the 1080 by 1920 screen the panel covers x
    // 20..420 and y 1700..1900.
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Hud");
        panel = &MakeElement("Panel", canvas, {{0, 1}, {0, 1}, {0, 1}, {400, 200}, {20, -20}});
        panelImage = &Add<Image>(*panel);
        // Stretched over its panel: follows the panel's size.
        RectTransform& labelRt = MakeElement("Label", &panel->GetSceneObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}});
        label = &Add<Text>(labelRt);
        label->text = "12";
        icon = &MakeElement("Icon", &panel->GetSceneObject(), {{0, 1}, {0, 1}, {0, 1}, {40, 40}, {10, -10}});
        iconImage = &Add<Image>(*icon);
        other = &MakeElement("Other", canvas, {{1, 0}, {1, 0}, {1, 0}, {300, 300}, {-50, 50}});
        Add<Image>(*other);
        // A width of 330 leaves room for three cells in a row (3 * 100 + 2 * 10 = 320), so a third
        // slot lands at x = 10 + 2 * 110 = 230 without wrapping.
        grid = &MakeElement("Grid", canvas, {{0, 0}, {0, 0}, {0, 0}, {330, 100}, {10, 10}});
        auto& layout = Add<GridLayoutGroup>(*grid);
        layout.cellSize = {100, 100};
        layout.spacing = {10, 0};
        for (int i = 0; i < 2; ++i) Add<Image>(MakeElement("Slot", &grid->GetSceneObject()));
        // Runs last so that each change is made to a complete tree that has already been drawn
        // several times, not to one being laid out for the first time.
        Settle();
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }
    void Frame() {
        engine.Step(1.f / 60);
        ui::BuildDrawList(engine, items);
    }
    const ui::DrawItem* Item(const Object& source) const {
        for (const auto& d : items)
            if (d.source == source.Id()) return &d;
        return nullptr;
    }
    // What is drawn agrees with the elements as they are now, measured from scratch.
    void ExpectItemsMatchElements() const {
        // The sources here are Image and Text components, which is what the cast to Graphic relies
        // on. Comparing with the live ScreenRect catches a stale rectangle even on elements that
        // the case's own check does not look at.
        for (const auto& d : items) {
            auto* g = static_cast<Graphic*>(Object::Lookup(d.source));
            ASSERT_NE(g, nullptr);
            const layout::Rect live = g->GetRect()->ScreenRect();
            ExpectRect(d.rect, live.position.x, live.position.y, live.size.x, live.size.y);
        }
    }

    SceneObject* canvas = nullptr;
    RectTransform *panel = nullptr, *icon = nullptr, *other = nullptr, *grid = nullptr;
    Image *panelImage = nullptr, *iconImage = nullptr;
    Text* label = nullptr;
    std::vector<ui::DrawItem> items;
};

// change runs once on the settled UI and check runs after exactly one more frame. what also
// becomes the test's name, so it must be unique and hold only letters, digits and spaces.
struct Case {
    const char* what;
    std::function<void(SettledFrameTest&)> change;
    std::function<void(SettledFrameTest&)> check;
};

const Case kCases[] = {
    {"text", [](SettledFrameTest& t) { t.label->text = "1234567"; },
     [](SettledFrameTest& t) { EXPECT_EQ(t.Item(*t.label)->text, "1234567"); }},
    {"anchors", [](SettledFrameTest& t) { t.icon->SetAnchors({1, 0}, {1, 0}); },
     [](SettledFrameTest& t) {
         // Bottom-right of the panel, which spans y 1700..1900 on screen.
         EXPECT_NEAR(t.Item(*t.iconImage)->rect.position.x, 20 + 400 + 10, 1e-3);
         // The pivot and offset are kept, so the icon's top edge hangs 10 below the panel's bottom
         // at 1700, and its 40 units of height end at 1650.
         EXPECT_NEAR(t.Item(*t.iconImage)->rect.position.y, 1700 - 10 - 40, 1e-3);
     }},
    {"parent size", [](SettledFrameTest& t) { t.panel->SetSizeDelta({600, 300}); },
     [](SettledFrameTest& t) { ExpectRect(t.Item(*t.label)->rect, 30, 1610, 580, 280); }},
    {"new parent", [](SettledFrameTest& t) { t.icon->GetTransform().SetParent(&t.other->GetTransform(), false); },
     [](SettledFrameTest& t) {
         // The order is now panel, label, Other, icon, slot, slot, which puts the icon third from
         // the end.
         ASSERT_NE(t.Item(*t.iconImage), nullptr);
         EXPECT_EQ(t.items[t.items.size() - 3].source, t.iconImage->Id());  // now drawn above Other
     }},
    {"graphic disabled", [](SettledFrameTest& t) { t.label->SetEnabled(false); },
     [](SettledFrameTest& t) { EXPECT_EQ(t.Item(*t.label), nullptr); }},
    {"object inactive", [](SettledFrameTest& t) { t.panel->GetSceneObject().SetActive(false); },
     [](SettledFrameTest& t) {
         EXPECT_EQ(t.Item(*t.panelImage), nullptr);
         // The icon itself was not switched off; it disappears because its parent is inactive.
         EXPECT_EQ(t.Item(*t.iconImage), nullptr);
     }},
    {"screen size", [](SettledFrameTest&) { ui::SetScreenSize(540, 960); },
     [](SettledFrameTest& t) { ExpectRect(t.Item(*t.panelImage)->rect, 10, 850, 200, 100); }},
    {"colour and sprite", [](SettledFrameTest& t) {
         t.iconImage->color = Color{1, 0, 0, 0.5f};
         t.iconImage->sprite = "wood";
     },
     [](SettledFrameTest& t) {
         EXPECT_FLOAT_EQ(t.Item(*t.iconImage)->color.a, 0.5f);
         EXPECT_EQ(t.Item(*t.iconImage)->sprite, "wood");
     }},
    {"component added", [](SettledFrameTest& t) { t.other->GetSceneObject().AddComponent<Text>()->text = "new"; },
     [](SettledFrameTest& t) {
         // Above the object's image, below the grid drawn after it.
         EXPECT_EQ(t.items[t.items.size() - 3].text, "new");
     }},
    {"element destroyed", [](SettledFrameTest& t) { t.engine.DestroyImmediate(&t.icon->GetSceneObject()); },
     [](SettledFrameTest& t) {
         // Six items less the icon. The check uses neither icon nor iconImage, since their object
         // is gone.
         EXPECT_EQ(t.items.size(), 5u);
         EXPECT_EQ(t.Item(*t.panelImage), &t.items[0]);
     }},
    {"grid child added", [](SettledFrameTest& t) { t.Add<Image>(t.MakeElement("Slot", &t.grid->GetSceneObject())); },
     [](SettledFrameTest& t) { ExpectRect(t.items.back().rect, 230, 10, 100, 100); }},
};

TEST_P(SettledFrameTest, ChangeShowsInTheNextFrame) {
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(items.size(), 6u);
    c.change(*this);
    // One frame only: calling Settle here would let a change that shows up late still pass.
    Frame();
    c.check(*this);
    ExpectItemsMatchElements();
}

// The range excludes its end and takes it from the table's size, so an added row becomes a test
// without further edits.
INSTANTIATE_TEST_SUITE_P(Changes, SettledFrameTest, ::testing::Range(0, int(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest parameter names may not contain spaces, so "parent size"
                             // becomes parent_size.
                             std::string name = kCases[info.param].what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace gulch::test
