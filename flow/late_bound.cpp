/*
 * Finds behaviours and reaches their operations and bool fields by name, through the reflection
 * data. A failed lookup ends in nullptr or false, and both helpers accept a null behaviour, so the
 * result of a search can be passed straight on untested.
 */
#include "flow/late_bound.h"

#include "platform/scene/engine.h"

namespace gulch {

Behaviour* FirstBehaviourOfType(std::string_view typeName, bool includeInactive) {
    const reflect::TypeInfo* type = reflect::TypeInfo::Find(typeName);
    if (!type) return nullptr;
    Behaviour* found = nullptr;
    Engine::Get().ForEachComponent(includeInactive, [&](Component* c) {
        if (c->Type().IsA(*type)) found = dynamic_cast<Behaviour*>(c);
        return found == nullptr;
    });
    return found;
}

bool CallDeclared(Behaviour* behaviour, std::string_view operation, const reflect::Arg& arg) {
    if (!behaviour) return false;
    const reflect::OpInfo* op = behaviour->Type().FindOp(operation);
    if (!op) return false;
    op->invoke(static_cast<Object*>(behaviour), arg);
    return true;
}

bool SetDeclaredBool(Behaviour* behaviour, std::string_view field, bool value) {
    if (!behaviour) return false;
    const reflect::FieldInfo* f = behaviour->Type().FindField(field);
    // The type test guards the cast below: a bool written into a field of another type would
    // corrupt it.
    if (!f || f->type != reflect::ValueTypeOf<bool>()) return false;
    *static_cast<bool*>(f->address(static_cast<Object*>(behaviour))) = value;
    return true;
}

}  // namespace gulch
