// Declared fields read from scene data (nested records, lists of records,
// enums, references, callbacks) and copied with their references remapped.
#include "platform/scene/callback_list.h"
#include "platform/scene/scene_file.h"
#include "probe.h"

#include <gtest/gtest.h>

namespace gulch::test {
// The numeric values matter as well as the names: scene data may give either, so 1 reads as Wood
// and 2 as Apple, while 7 is refused as outside 0..2.
enum class Goods { Coin, Wood, Apple };
}  // namespace gulch::test

template <>
struct gulch::reflect::EnumNames<gulch::test::Goods> {
    // Listed in enumerator order, since the index stands for the value: "Apple" at index 2 is
    // Goods::Apple. A new enumerator needs its name added at the same position.
    static constexpr std::array<const char*, 3> names{"Coin", "Wood", "Apple"};
};

namespace gulch::test {

// The innermost record. It sits in Shelf both directly and in a list, so its fields are reached at
// two depths.
struct Slot {
    GULCH_RECORD(Slot)
    Goods goods = Goods::Coin;
    int qty = 0;
    Ref<Transform> anchor;
};
// A name not declared here is an error in scene data, not something skipped: "qtty" is refused as
// an unknown field of Slot.
GULCH_DEFINE(Slot) {
    t.Field("goods", &Slot::goods);
    t.Field("qty", &Slot::qty);
    t.Field("anchor", &Slot::anchor);
}

struct Shelf {
    GULCH_RECORD(Shelf)
    std::string title;
    Slot main;
    std::vector<Slot> slots;
};
GULCH_DEFINE(Shelf) {
    t.Field("title", &Shelf::title);
    t.Field("main", &Shelf::main);
    t.Field("slots", &Shelf::slots);
}

// Holds one field of each kind under test. sold and picked are left undeclared, so scene data
// cannot set them and they change only through Sell and Pick, which makes them evidence that a
// callback ran.
class Stall : public Behaviour {
    GULCH_OBJECT(Stall, Behaviour)
public:
    Goods goods = Goods::Coin;
    Shelf shelf;
    std::vector<Ref<Transform>> spots;
    CallbackList onSold;
    std::vector<CallbackList> events;
    int sold = 0;
    Transform* picked = nullptr;
    void Sell(int n) { sold += n; }
    void Pick(Transform* t) { picked = t; }
};
GULCH_DEFINE(Stall) {
    t.Field("goods", &Stall::goods);
    t.Field("shelf", &Stall::shelf);
    t.Field("spots", &Stall::spots);
    t.Field("onSold", &Stall::onSold);
    t.Field("events", &Stall::events);
    // These strings are what "call" refers to. The parameter type decides which arguments are
    // accepted: Sell takes an int, so true is refused with "expected a whole number".
    t.Op("Sell", &Stall::Sell);
    t.Op("Pick", &Stall::Pick);
}

namespace {

// Returns null on a refusal and leaves the reason in error. The file name serves only as a label,
// because the text is passed in directly.
std::unique_ptr<SceneFile> Stage(Engine& e, const std::string& text, std::string& error) {
    return SceneFile::StageText(e, "stall.json", text, error);
}

TEST(DeclaredFields, EveryKindIsSettableFromSceneData) {
    Engine engine;
    std::string error;
    // Two forms of reference are mixed on purpose: "Shop/A" is a path from the root, "./B" starts
    // at the object that carries the component. null in a list is a valid, empty reference and
    // keeps its place.
    auto staged = Stage(engine, R"({"objects": [{"name": "Shop", "children": [{"name": "A"}, {"name": "B"}],
      "components": [{"type": "Stall", "goods": "Apple",
        "shelf": {"title": "fruit", "main": {"goods": 1, "qty": 2, "anchor": "Shop/A"},
                  "slots": [{"goods": "Wood", "qty": 3, "anchor": "./B"}, {"goods": 2}]},
        "spots": ["Shop/A", "./B", null],
        "onSold": [{"target": "Shop", "call": "Sell", "arg": 4}, {"target": "Shop", "call": "Pick", "arg": "Shop/B"}],
        "events": [[{"target": "Shop/A", "call": "SetActive", "arg": false}], []]}]}]})", error);
    ASSERT_NE(staged, nullptr) << error;
    staged->Commit();
    SceneObject* shop = engine.Find("Shop");
    Transform* a = shop->GetTransform().Find("A");
    Transform* b = shop->GetTransform().Find("B");
    auto* s = shop->GetComponent<Stall>();
    EXPECT_EQ(s->goods, Goods::Apple);
    EXPECT_EQ(s->shelf.title, "fruit");
    EXPECT_EQ(s->shelf.main.goods, Goods::Wood);
    EXPECT_EQ(s->shelf.main.qty, 2);
    EXPECT_EQ(s->shelf.main.anchor.Get(), a);
    ASSERT_EQ(s->shelf.slots.size(), 2u);
    EXPECT_EQ(s->shelf.slots[0].goods, Goods::Wood);
    EXPECT_EQ(s->shelf.slots[0].anchor.Get(), b);
    EXPECT_EQ(s->shelf.slots[1].goods, Goods::Apple);
    EXPECT_EQ(s->shelf.slots[1].qty, 0) << "fields not given keep their defaults";
    EXPECT_EQ(s->spots, (std::vector<Ref<Transform>>{a, b, nullptr}));
    // Invoked without a payload, so the arguments stored in the file are used: Sell(4) takes sold
    // from 0 to 4, then Pick gets B. The target is the object Shop, yet the operations belong to
    // its Stall component.
    s->onSold.Invoke();
    EXPECT_EQ(s->sold, 4);
    EXPECT_EQ(s->picked, b);
    ASSERT_EQ(s->events.size(), 2u);
    // This binding targets a plain scene object, so SetActive is found without any component
    // declaring it.
    s->events[0].Invoke();
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
}

// The message path grows with each field name and list index on the way down, so a bad qty in the
// second slot is reported as shelf.slots[1].qty.
TEST(DeclaredFields, WrongValuesNameTheirPath) {
    struct Case {
        const char* fields;
        const char* expect;
    } cases[] = {
        {R"("goods": "Pear")", "(Stall).goods: unknown enumeration value \"Pear\""},
        {R"("goods": 7)", "(Stall).goods: enumeration value 7 out of range 0..2"},
        {R"("shelf": {"main": {"qtty": 1}})", "(Stall).shelf.main.qtty: unknown field \"qtty\" of Slot"},
        {R"("shelf": {"slots": [{"qty": 1}, {"qty": "x"}]})", "(Stall).shelf.slots[1].qty: expected a whole number"},
        {R"("shelf": {"slots": {"qty": 1}})", "(Stall).shelf.slots: expected a list"},
        {R"("shelf": {"slots": [{"anchor": "Shop/Nowhere"}]})", "(Stall).shelf.slots[0].anchor: missing reference"},
        {R"("spots": ["Shop", 3])", "(Stall).spots[1]: expected a reference to Transform"},
        {R"("onSold": [{"target": "Shop", "call": "Pick", "arg": "Shop/Nowhere"}])", "onSold[0].arg: missing reference"},
        {R"("events": [[{"target": "Shop", "call": "Sell", "arg": true}]])", "events[0][0].arg: expected a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new engine for each case, so nothing from one case can affect the next.
        Engine engine;
        std::string error;
        auto staged = Stage(engine, std::string(R"({"objects": [{"name": "Shop", "components": [{"type": "Stall", )") +
                                        c.fields + "}]}]}",
                            error);
        EXPECT_EQ(staged, nullptr);
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(DeclaredFields, CopiesRemapReferencesAtAnyDepth) {
    Engine engine;
    SceneObject* outside = engine.CreateObject("Outside");
    SceneObject* tpl = engine.CreateTemplate("Stall");
    // A and B lie inside the template's tree and Outside does not. References to the first two
    // must move to the copy's own children, while references to the third must stay as they are.
    Transform* a = &engine.CreateTemplate("A", &tpl->GetTransform())->GetTransform();
    Transform* b = &engine.CreateTemplate("B", &tpl->GetTransform())->GetTransform();
    auto* s = tpl->AddComponent<Stall>();
    s->goods = Goods::Wood;
    s->shelf.title = "t";
    s->shelf.main = {Goods::Apple, 5, a};
    s->shelf.slots = {{Goods::Coin, 1, b}, {Goods::Wood, 2, &outside->GetTransform()}};
    s->spots = {a, &outside->GetTransform()};
    // The final true makes the entry use its stored argument. The entry in the next test has false
    // there and takes what Invoke passes instead.
    s->onSold.entries.push_back({Ref<Object>(tpl), "Pick", ArgFromValue(static_cast<const Object*>(b)), true});
    s->events.resize(1);
    s->events[0].entries.push_back({Ref<Object>(&a->GetSceneObject()), "SetActive", ArgFromValue(false), true});

    SceneObject* copy = engine.Instantiate(*tpl);
    Transform* ca = copy->GetTransform().Find("A");
    Transform* cb = copy->GetTransform().Find("B");
    auto* c = copy->GetComponent<Stall>();
    EXPECT_EQ(c->goods, Goods::Wood);
    EXPECT_EQ(c->shelf.title, "t");
    EXPECT_EQ(c->shelf.main.qty, 5);
    EXPECT_EQ(c->shelf.main.anchor.Get(), ca);
    ASSERT_EQ(c->shelf.slots.size(), 2u);
    EXPECT_EQ(c->shelf.slots[0].anchor.Get(), cb);
    EXPECT_EQ(c->shelf.slots[1].anchor.Get(), &outside->GetTransform()) << "references out of the tree are kept";
    EXPECT_EQ(c->spots, (std::vector<Ref<Transform>>{ca, &outside->GetTransform()}));
    c->onSold.Invoke();
    EXPECT_EQ(c->picked, cb) << "the callback's target and its object argument both remap";
    // If the target had still pointed at the template, invoking the copy's callback would have set
    // picked here.
    EXPECT_EQ(s->picked, nullptr);
    ASSERT_EQ(c->events.size(), 1u);
    c->events[0].Invoke();
    EXPECT_FALSE(ca->GetSceneObject().ActiveSelf());
    // The copied event switched off the copy's A. The template's A must remain active, or later
    // copies would start from a changed template.
    EXPECT_TRUE(a->GetSceneObject().ActiveSelf());
}

TEST(DeclaredFields, BoundOperationsTakeOnlyObjectsOfTheirType) {
    Engine engine;
    SceneObject* o = engine.CreateObject("Shop");
    auto* s = o->AddComponent<Stall>();
    // A channel payload of the wrong kind reaches Pick(Transform*) as nothing.
    CallbackList list;
    list.entries.push_back({Ref<Object>(s), "Pick", {}, false});
    list.Invoke(ArgFromValue(static_cast<const Object*>(o)));
    EXPECT_EQ(s->picked, nullptr);
    // Both payloads are passed as const Object*, so the static type is the same. What decides is
    // the real type of the object: the scene object is turned away and the transform gets through.
    list.Invoke(ArgFromValue(static_cast<const Object*>(&o->GetTransform())));
    EXPECT_EQ(s->picked, &o->GetTransform());
}

}  // namespace
}  // namespace gulch::test
