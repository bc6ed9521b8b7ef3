/*
 * Builds a template object tree and JSON records around one reflected component, Linker, and
 * checks what survives a copy or a round trip. The first test wires the template's references and
 * callback, instantiates it, then compares the copy with both template and world. The second
 * writes a Linker to JSON, edits the text form and reads it back into the same object. The
 * lifecycle journal is shared between tests, so the copy test clears it before creating its
 * engine.
 */
#include "platform/scene/callback_list.h"
#include "probe.h"

#include <gtest/gtest.h>

namespace gulch::test {

// A component holding references, to check that copies remap them.
class Linker : public Behaviour {
    GULCH_OBJECT(Linker, Behaviour)
public:
    Ref<Transform> inside;
    Ref<Transform> outside;
    std::vector<Ref<Probe>> probes;
    int count = 0;
    CallbackList onPing;
    void Ping() { ++count; }
};
// These strings are how the tests reach the members: "count" is the JSON key edited below, and
// "Ping" the operation a callback entry names.
GULCH_DEFINE(Linker) {
    t.Field("inside", &Linker::inside);
    t.Field("outside", &Linker::outside);
    t.Field("probes", &Linker::probes);
    t.Field("count", &Linker::count);
    t.Field("onPing", &Linker::onPing);
    t.Op("Ping", &Linker::Ping);
}

namespace {

TEST(Templates, CopyRemapsInsideReferencesAndKeepsOthers) {
    Journal().clear();
    Engine engine;
    SceneObject* world = engine.CreateObject("World");
    SceneObject* tpl = engine.CreateTemplate("Crate");
    SceneObject* lid = engine.CreateTemplate("Lid", &tpl->GetTransform());
    auto* probe = lid->AddComponent<Probe>();
    probe->label = "lid";
    auto* link = tpl->AddComponent<Linker>();
    link->inside = &lid->GetTransform();
    link->outside = &world->GetTransform();
    link->probes = {probe};
    link->count = 7;
    // The target is the template object itself, not its Linker, so the copy must both redirect the
    // target and find Ping on the new object's component.
    link->onPing.entries.push_back({Ref<Object>(tpl), "Ping", {}, false});
    EXPECT_TRUE(Journal().empty()) << "templates get no lifecycle calls";
    EXPECT_EQ(engine.Find("Crate"), nullptr);

    SceneObject* copy = engine.Instantiate(*tpl);
    EXPECT_EQ(copy->GetName(), "Crate(Clone)");
    auto* l2 = copy->GetComponent<Linker>();
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->count, 7);
    EXPECT_EQ(l2->inside.Get(), copy->GetTransform().GetChild(0));
    EXPECT_EQ(l2->outside.Get(), &world->GetTransform());
    ASSERT_EQ(l2->probes.size(), 1u);
    EXPECT_EQ(l2->probes[0].Get(), copy->GetTransform().GetChild(0)->GetSceneObject().GetComponent<Probe>());
    EXPECT_EQ(l2->probes[0]->label, "lid");
    // The copied callback calls the copy, not the template.
    l2->onPing.Invoke();
    // Starts from the copied 7 and rises to 8, while the template staying at 7 shows the call went
    // to the copy alone.
    EXPECT_EQ(l2->count, 8);
    EXPECT_EQ(link->count, 7);
    // Creation ran at once for the copy.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"lid.Awake", "lid.OnEnable"}));
}

TEST(Templates, RecordsRoundTripThroughJson) {
    Engine engine;
    auto* o = engine.CreateObject("o");
    auto* l = o->AddComponent<Linker>();
    l->count = 3;
    reflect::WriteContext w;
    reflect::Json j = reflect::RecordToJson(Linker::StaticType(), static_cast<Object*>(l), w);
    EXPECT_EQ(j["count"], 3);
    j["count"] = 11;
    reflect::ReadContext r;
    EXPECT_TRUE(reflect::RecordFromJson(Linker::StaticType(), j, static_cast<Object*>(l), r, true));
    EXPECT_EQ(l->count, 11);
    j["bogus"] = 1;
    EXPECT_FALSE(reflect::RecordFromJson(Linker::StaticType(), j, static_cast<Object*>(l), r, true));
    EXPECT_NE(r.error.find("unknown field \"bogus\""), std::string::npos) << r.error;
    // A fresh context keeps the error for the mistyped count apart from the one left by the
    // unknown field.
    reflect::ReadContext r2;
    j.erase("bogus");
    j["count"] = "x";
    EXPECT_FALSE(reflect::RecordFromJson(Linker::StaticType(), j, static_cast<Object*>(l), r2, true));
    EXPECT_NE(r2.error.find(".count"), std::string::npos) << r2.error;
}

}  // namespace
}  // namespace gulch::test
