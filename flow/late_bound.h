#pragma once
// Calls into behaviours of subsystems built later than this one (the battle, the counters, the
// tutorial), by their declared type and operation names: the flow needs nothing of their code,
// and a call whose type is not in the game (yet) does nothing.
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_object.h"

#include <string_view>

namespace gulch {

// The first live behaviour of the declared type (or derived from it) in the scene, inactive
// ones included when asked; nullptr when there is none or the type is unknown.
Behaviour* FirstBehaviourOfType(std::string_view typeName, bool includeInactive = false);

// Calls the declared operation on the behaviour; false when it has no such operation.
bool CallDeclared(Behaviour* behaviour, std::string_view operation, const reflect::Arg& arg = {});

// Sets a declared bool field; false when there is no such bool field.
bool SetDeclaredBool(Behaviour* behaviour, std::string_view field, bool value);

}  // namespace gulch
