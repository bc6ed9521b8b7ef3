// Declarations that contradict each other are recorded at start-up with both names.
#include "platform/scene/component.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace first {
// Shares its short name with second::Lamp. The namespaces keep the two apart for C++, but types
// are looked up by the short name, where they collide.
class Lamp : public gulch::Behaviour {
    GULCH_OBJECT(Lamp, gulch::Behaviour)
public:
    float watts = 40;
};
GULCH_DEFINE(Lamp) { t.Field("watts", &Lamp::watts); }
}  // namespace first

namespace second {
class Lamp : public gulch::Behaviour {
    GULCH_OBJECT(Lamp, gulch::Behaviour)
};
GULCH_DEFINE(Lamp) {}
}  // namespace second

namespace fields {
class Crate : public gulch::Behaviour {
    GULCH_OBJECT(Crate, gulch::Behaviour)
public:
    int count = 0;
    int amount = 0;
};
GULCH_DEFINE(Crate) {
    t.Field("count", &Crate::count);
    // Same name, different member: this lets the last test tell which of the two declarations was
    // kept.
    t.Field("count", &Crate::amount);
}

class BigCrate : public Crate {
    GULCH_OBJECT(BigCrate, Crate)
public:
    int more = 0;
};
// Clashes with a field inherited from Crate, not with one of its own, which is reported in
// different words.
GULCH_DEFINE(BigCrate) { t.Field("count", &BigCrate::more); }
}  // namespace fields

namespace {

// Compares whole messages, so any change in their wording must be repeated in the tests.
bool Has(const std::string& text) {
    const auto& e = gulch::reflect::DeclarationErrors();
    return std::any_of(e.begin(), e.end(), [&](const std::string& m) { return m == text; });
}

std::string All() {
    std::string s;
    for (const auto& m : gulch::reflect::DeclarationErrors()) s += m + "\n";
    return s;
}

TEST(DeclarationErrors, NameBothDeclarations) {
    // Either order is accepted, so the test does not depend on which Lamp is registered first.
    EXPECT_TRUE(Has("two declared types are named \"Lamp\": first::Lamp and second::Lamp") ||
                Has("two declared types are named \"Lamp\": second::Lamp and first::Lamp"))
        << All();
    EXPECT_TRUE(Has("field \"count\" is declared twice in fields::Crate")) << All();
    EXPECT_TRUE(Has("field \"count\" is declared in fields::BigCrate and in its base fields::Crate")) << All();
    // The list is shared by the whole program, so another faulty declaration linked into this test
    // binary would break the count.
    EXPECT_EQ(gulch::reflect::DeclarationErrors().size(), 3u) << All();
}

TEST(DeclarationErrors, TheFirstDeclarationKeepsWhatItDeclared) {
    const gulch::reflect::TypeInfo* lamp = gulch::reflect::TypeInfo::Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp == &first::Lamp::StaticType() || lamp == &second::Lamp::StaticType());
    // The refused second "count" is not a second entry: one field, the first member.
    const auto fieldsOf = fields::Crate::StaticType().Fields();
    EXPECT_EQ(std::count_if(fieldsOf.begin(), fieldsOf.end(), [](auto* f) { return f->name == "count"; }), 1);
    fields::Crate crate;
    crate.count = 7;
    const auto* f = fields::Crate::StaticType().FindField("count");
    // Reading 7 shows that the field still leads to Crate::count; had the second declaration
    // replaced it, this would read amount, which is 0.
    EXPECT_EQ(*static_cast<int*>(f->address(static_cast<gulch::Object*>(&crate))), 7);
}

}  // namespace
