#pragma once
// Animator controllers as JSON files (content/animators/*.json). Comments are
// allowed. Shape:
//
//   { "name": "cowboy",
//     "parameters": [ {"name": "Movement", "kind": "float", "default": 0}, ... ],
//                     // kind: float | bool | int | trigger; default optional
//     "defaultState": "Movement",          // optional: the first state otherwise
//     "states": [ {"name": "Tree", "length": 0.9, "loop": true, "speed": 1,
//                  "speedParameter": "CutSpeed",            // optional float
//                  "events": [ {"time": 0.45, "call": "CutResource", "arg": 1} ]} ],
//                  // arg optional: a JSON integer, real number or string
//     "transitions": [ {"from": "Idle", "to": "Walk",      // "from": "*" = any state
//                       "when": [ {"parameter": "Movement", "op": ">", "value": 0.1} ],
//                       // op: true | false | > | < | == | != | trigger
//                       "exitTime": 1, "duration": 0.15, "canTransitionToSelf": false} ] }
//
// Unknown keys are errors, so a misspelt field is reported instead of ignored.
#include <filesystem>
#include <string_view>

#include "platform/anim/animator_controller.h"

namespace gulch::device {
class ContentReader;
}

namespace gulch::anim {

// Parses and builds a controller. Errors name `source`, the JSON path and what
// was expected; nothing is thrown.
ControllerResult ParseAnimatorController(std::string_view text, std::string_view source = "<json>");

// Reads the content file `name` and parses it; a failure is also written to the log as one
// error line.
ControllerResult LoadAnimatorController(const device::ContentReader& content, std::string_view name);
// The same for a file outside the content folder (tools, tests).
ControllerResult LoadAnimatorController(const std::filesystem::path& file);

}  // namespace gulch::anim
