/*
 * Exercises the event channels, the listener components that answer them, and the references to
 * shared variables. In the channel cases a raise runs each listener's response, whose entries call
 * operations of a Recorder by name, so the Recorder's list shows who was called and in what order.
 * Several cases let a response remove, destroy or enable listeners in the middle of a raise, then
 * raise again, because the running raise and the next one can differ. The variable cases use an
 * engine to create the shared assets and check what references read from and write to them.
 */
#include "frame/events.h"
#include "frame/variables.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace gulch::test {

// What the listeners' responses call.
class Recorder : public Behaviour {
    GULCH_OBJECT(Recorder, Behaviour)
public:
    std::vector<std::string> calls;
    // Starts fully transparent black, so the opaque white of a raise without an argument cannot be
    // mistaken for the initial value.
    Color lastColor{0, 0, 0, 0};
    Transform* lastTransform = nullptr;
    void Note(std::string what) { calls.push_back(std::move(what)); }
    void TakeColor(Color c) { lastColor = c; }
    void TakeTransform(Transform* t) { lastTransform = t; }
    // Destroys the object at once, as a scene load in the middle of a response would.
    void Demolish(Transform* t) { Engine::Get().DestroyImmediate(&t->GetSceneObject()); }
};
// Makes the methods callable by text name; a callback entry holds only the target, this name and
// the argument.
GULCH_DEFINE(Recorder) {
    t.Op("Note", &Recorder::Note);
    t.Op("TakeColor", &Recorder::TakeColor);
    t.Op("TakeTransform", &Recorder::TakeTransform);
    t.Op("Demolish", &Recorder::Demolish);
}

// Raises its channel in its creation step, as the game controller does with onLoad.
class EarlyRaiser : public Behaviour {
    GULCH_OBJECT(EarlyRaiser, Behaviour)
public:
    Ref<VoidEvent> channel;
    // Relies on the scene builder having wired the channel before this step runs; without one it
    // does nothing.
    void Awake() override {
        if (channel) channel->Raise();
    }
};
GULCH_DEFINE(EarlyRaiser) { t.Field("channel", &EarlyRaiser::channel); }

namespace {

// The last field picks the argument: true passes the one stored in the entry, false, as in the
// helper below, passes on what the channel was raised with.
CallbackEntry Call(Object* target, const char* op, reflect::Arg arg) { return {Ref<Object>(target), op, arg, true}; }
CallbackEntry CallWithPayload(Object* target, const char* op) { return {Ref<Object>(target), op, {}, false}; }

// The engine owns the recorder and the channel; the fixture keeps plain pointers to them. All
// tests here register on this one void channel unless they create another.
class Channels : public ::testing::Test {
protected:
    Channels() {
        recorder = engine.CreateObject("Recorder")->AddComponent<Recorder>();
        channel = engine.Assets().Create<VoidEvent>("Channel");
    }
    // A listener on `channel` whose response notes its name; created inactive if asked.
    VoidEventListener* Listener(const std::string& name, bool active = true) {
        SceneObject* o = engine.CreateObject(name);
        // Inactive while it is wired: a listener joins its channel at the moment it is enabled,
        // and one enabled before gameEvent is set would miss it.
        o->SetActive(false);
        auto* l = o->AddComponent<VoidEventListener>();
        l->gameEvent = channel;
        l->response.entries.push_back(Call(recorder, "Note", ArgFromValue(name)));
        o->SetActive(active);
        return l;
    }
    // Hands over the notes and leaves the list empty, so each call covers only what happened since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(recorder->calls, {}); }

    Engine engine;
    Recorder* recorder;
    VoidEvent* channel;
};

using Names = std::vector<std::string>;

TEST_F(Channels, RaiseCallsTheLastRegisteredFirst) {
    Listener("A");
    Listener("B");
    Listener("C");
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"C", "B", "A"}));
}

TEST_F(Channels, AListenerLeavingDuringARaiseDisturbsNoOther) {
    Listener("A");
    VoidEventListener* b = Listener("B");
    Listener("C");
    // Placed after the note, so B is still heard in this raise and then takes itself off while A
    // is waiting its turn. A must not be skipped by the shortened list.
    b->response.entries.push_back(Call(&b->GetSceneObject(), "SetActive", ArgFromValue(false)));
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"C", "B", "A"}));
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"C", "A"}));
}

TEST_F(Channels, AResponseRemovingOthersCallsEveryRemainingListenerOnce) {
    // Who leaves at C's call: disabled, deactivated, or destroyed at once.
    struct Case {
        // Each case supplies the entry that makes a given listener leave, so the same sequence
        // runs for all three ways.
        const char* name;
        std::function<CallbackEntry(VoidEventListener&)> leave;
    } cases[] = {
        {"disabled", [](VoidEventListener& l) { return Call(&l, "SetEnabled", ArgFromValue(false)); }},
        {"deactivated", [](VoidEventListener& l) { return Call(&l.GetSceneObject(), "SetActive", ArgFromValue(false)); }},
        {"destroyed", [this](VoidEventListener& l) { return Call(recorder, "Demolish", ArgFromValue(&l.GetTransform())); }},
    };
    for (const Case& k : cases) {
        VoidEventListener* a = Listener("A");
        VoidEventListener* b = Listener("B");
        VoidEventListener* c = Listener("C");
        VoidEventListener* d = Listener("D");
        // Taken while all four are alive, since the last case destroys A and B and their pointers
        // cannot be used afterwards.
        const ObjectId ids[] = {a->Id(), b->Id(), c->Id(), d->Id()};
        // Raises run from the last registered to the first, so at C's call D is done and A and B
        // are still to come. Both leave here, and neither may be called any more.
        c->response.entries.push_back(k.leave(*a));
        c->response.entries.push_back(k.leave(*b));
        channel->Raise();
        EXPECT_EQ(Take(), (Names{"D", "C"})) << k.name;
        EXPECT_EQ(channel->ListenerCount(), 2u) << k.name;
        // Leaves only the note in C's response. The two removal entries must go before the second
        // raise, as in the destroyed case they refer to objects that no longer exist.
        c->response.entries.resize(1);
        channel->Raise();
        EXPECT_EQ(Take(), (Names{"D", "C"})) << k.name;
        // By identity: a destroyed listener's pointer dangles and may not be read.
        for (ObjectId id : ids)
            if (auto* l = static_cast<VoidEventListener*>(Object::Lookup(id)))
                engine.DestroyImmediate(&l->GetSceneObject());
        // The cases share one channel, so a listener left over would spoil the expected names of
        // the next case.
        ASSERT_EQ(channel->ListenerCount(), 0u) << k.name;
    }
}

TEST_F(Channels, AResponseDestroyingItsOwnListenerEndsItsCallCleanly) {
    Listener("A");
    VoidEventListener* b = Listener("B");
    Listener("C");
    // B notes, destroys itself, and its later entries are still called: the
    // response was copied before its first call and nothing of B is read after.
    b->response.entries.push_back(Call(recorder, "Demolish", ArgFromValue(&b->GetTransform())));
    b->response.entries.push_back(Call(recorder, "Note", ArgFromValue(std::string("after"))));
    channel->Raise();
    // The second note of B comes before A's, so the response ran to its end and the raise then
    // went on to the remaining listener.
    EXPECT_EQ(Take(), (Names{"C", "B", "after", "A"}));
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"C", "A"}));
}

TEST_F(Channels, AListenerDestroyedWhileRegisteredLeavesItsChannels) {
    // Registered by code while disabled, so no disabling step will take it off.
    auto* l = engine.CreateObject("Stray")->AddComponent<VoidEventListener>();
    l->SetEnabled(false);
    l->response.entries.push_back(Call(recorder, "Note", ArgFromValue(std::string("stray"))));
    auto* other = engine.Assets().Create<VoidEvent>("Other");
    // Registration alone decides who is called: the listener is disabled and has no gameEvent, yet
    // the raise below reaches it. It joins two channels so that leaving just one of them would
    // show.
    channel->RegisterListener(l);
    other->RegisterListener(l);
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"stray"}));
    engine.DestroyImmediate(&l->GetSceneObject());
    EXPECT_EQ(channel->ListenerCount(), 0u);
    EXPECT_EQ(other->ListenerCount(), 0u);
    // Any entry left behind would now lead to a destroyed listener.
    channel->Raise();
    other->Raise();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Channels, AListenerJoiningDuringARaiseWaitsForTheNext) {
    Listener("A");
    Listener("B");
    VoidEventListener* c = Listener("C");
    VoidEventListener* d = Listener("D", false);
    // D is created inactive and so is not registered yet. C's response enables it during the
    // raise; it joins last, which puts it first in the next raise, where enabling it again does
    // not register it twice.
    c->response.entries.push_back(Call(&d->GetSceneObject(), "SetActive", ArgFromValue(true)));
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"C", "B", "A"}));
    channel->Raise();
    EXPECT_EQ(Take(), (Names{"D", "C", "B", "A"}));
}

TEST_F(Channels, RegistrationFollowsEnablingAndIsIdempotent) {
    VoidEventListener* a = Listener("A");
    EXPECT_EQ(channel->ListenerCount(), 1u);
    // A second registration is ignored, and so is taking off a listener that has already left,
    // below.
    channel->RegisterListener(a);
    EXPECT_EQ(channel->ListenerCount(), 1u);
    a->SetEnabled(false);
    EXPECT_EQ(channel->ListenerCount(), 0u);
    channel->UnregisterListener(a);
    EXPECT_EQ(channel->ListenerCount(), 0u);
    a->SetEnabled(true);
    // Rewired while enabled: disabling still leaves the channel it joined.
    a->gameEvent = engine.Assets().Create<VoidEvent>("Other");
    // Going by the current gameEvent would leave the wrong channel and keep the listener on the
    // old one.
    a->SetEnabled(false);
    EXPECT_EQ(channel->ListenerCount(), 0u);
    engine.CreateObject("Loose")->AddComponent<VoidEventListener>()->SetEnabled(false);  // no channel: nothing happens
    channel->Raise();
    EXPECT_TRUE(Take().empty());

    // Wired and registered by code after it was enabled: disabling still leaves its channel.
    auto* late = engine.CreateObject("Late")->AddComponent<VoidEventListener>();
    late->gameEvent = channel;
    // Enabling happened before the wiring and joined nothing, so the registration is made by hand.
    channel->RegisterListener(late);
    late->SetEnabled(false);
    EXPECT_EQ(channel->ListenerCount(), 0u);
}

TEST_F(Channels, ListenersRegisterBeforeDefaultOrderCreationSteps) {
    EXPECT_EQ(VoidEventListener::StaticType().ExecutionOrder(), -1);
    // The raiser is created before the listener, so creation order would let the raise go unheard.
    // Only the listener's execution order of -1, ahead of the default, makes it register in time.
    engine.RegisterScene("s", [this](Engine& e, std::string&) {
        e.CreateObject("Raiser")->AddComponent<EarlyRaiser>()->channel = channel;
        auto* l = e.CreateObject("L")->AddComponent<VoidEventListener>();
        l->gameEvent = channel;
        l->response.entries.push_back(Call(recorder, "Note", ArgFromValue(std::string("heard"))));
        return true;
    });
    // The listener in the new scene calls this recorder and Take reads it, so it has to survive
    // the load.
    engine.DontDestroyOnLoad(&recorder->GetSceneObject());
    ASSERT_TRUE(engine.LoadSceneNow("s"));
    EXPECT_EQ(Take(), (Names{"heard"}));
}

TEST_F(Channels, PayloadsReachTheResponses) {
    auto* colours = engine.Assets().Create<ColorEvent>("Colours");
    auto* cl = engine.CreateObject("CL")->AddComponent<ColorEventListener>();
    cl->gameEvent = colours;
    // The channel was set after the component was enabled; switching it off and on makes it join.
    // The transform listener below is wired while inactive instead.
    cl->SetEnabled(false);
    cl->SetEnabled(true);
    cl->response.entries.push_back(CallWithPayload(recorder, "TakeColor"));
    colours->Raise();
    EXPECT_EQ(recorder->lastColor, Color(1, 1, 1, 1));
    colours->Raise(Color(0.25f, 0.5f, 0.75f, 0.f));
    EXPECT_EQ(recorder->lastColor, Color(0.25f, 0.5f, 0.75f, 0.f));

    auto* deaths = engine.Assets().Create<TransformEvent>("CowboyDeath");
    SceneObject* tl = engine.CreateObject("TL");
    tl->SetActive(false);
    auto* listener = tl->AddComponent<TransformEventListener>();
    listener->gameEvent = deaths;
    listener->response.entries.push_back(CallWithPayload(recorder, "TakeTransform"));
    tl->SetActive(true);
    Transform& dead = engine.CreateObject("Cowboy")->GetTransform();
    deaths->Raise(&dead);
    EXPECT_EQ(recorder->lastTransform, &dead);
}

TEST(Variables, ReferencesShareTheirVariable) {
    Engine engine;
    auto* speed = engine.Assets().Create<FloatVariable>("Speed");
    FloatReference a, b, constant;
    // With the flag off a reference reads and writes the variable it points to. The third
    // reference keeps the default and works on its own constant.
    a.useConstant = b.useConstant = false;
    a.variable = b.variable = speed;
    constant.constantValue = 7;
    a.SetValue(3);
    EXPECT_EQ(b.Value(), 3.f);
    EXPECT_EQ(speed->value, 3.f);
    // Changes the reference's own 7 to 4 and must leave the shared variable at 3.
    constant.SetValue(4);
    EXPECT_EQ(constant.Value(), 4.f);
    EXPECT_EQ(speed->value, 3.f);

    LogCapture logs;
    FloatReference unset;
    unset.useConstant = false;
    EXPECT_EQ(unset.Value(), 0.f);
    unset.SetValue(1.f);
    // One line for the read, which falls back to 0, and one for the write, which has nowhere to
    // go.
    EXPECT_EQ(logs.Lines().size(), 2u) << "a scene set-up error, reported";
}

TEST(Variables, ColorReferenceStoresRoundedBytes) {
    Engine engine;
    auto* tint = engine.Assets().Create<ColorVariable>("Tint");
    EXPECT_EQ(tint->value, (Color32{255, 255, 255, 255}));
    ColorReference ref;
    ref.useConstant = false;
    ref.variable = tint;
    // 0.5 becomes 127.5 and is stored as 128, while 1.2 and -1 are held to the range and give 255
    // and 0.
    ref.SetValue(Color(0.5f, 1.2f, -1.f, 1.f));
    EXPECT_EQ(tint->value, (Color32{128, 255, 0, 255}));
    Color back = ref.Value();
    // Reading back gives the stored byte over 255, about 0.502, and not the 0.5 that was set.
    EXPECT_FLOAT_EQ(back.r, 128.f / 255.f);
    EXPECT_EQ(back.g, 1.f);
    EXPECT_EQ(back.b, 0.f);
    EXPECT_EQ(back.a, 1.f);
    ref.SetValue(Color(1.5f / 255.f, 2.5f / 255.f, 0, 0));  // halves go to the even neighbour
    // 1.5 goes up to 2 and 2.5 goes down to 2; rounding halves upwards would give 3 for the
    // second.
    EXPECT_EQ(tint->value.r, 2);
    EXPECT_EQ(tint->value.g, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ref.SetValue(Color(nan, inf, -inf, nan));  // no undefined conversion: NaN stores as 0
    EXPECT_EQ(tint->value, (Color32{0, 255, 0, 0}));
}

TEST(Variables, ReferencesAreRecordsWithTheirThreeFields) {
    // Both reference types must expose the same names in the same order. The size is asserted
    // first because the fields are then read by index.
    for (const reflect::TypeInfo* t : {&FloatReference::StaticType(), &ColorReference::StaticType()}) {
        auto fields = t->Fields();
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[0]->name, "useConstant");
        EXPECT_EQ(fields[1]->name, "constantValue");
        EXPECT_EQ(fields[2]->name, "variable");
    }
    FloatReference fresh;
    EXPECT_TRUE(fresh.useConstant);
}

}  // namespace
}  // namespace gulch::test
