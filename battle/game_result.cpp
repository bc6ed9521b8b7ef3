/*
 * Passes the battle's outcome to the game controller by operation name. The public functions build
 * the argument and hand it to Call, which finds the controller and does nothing when there is
 * none.
 */
#include "battle/game_result.h"

#include "battle/battle_controller.h"
#include "frame/manager.h"
#include "platform/core/log.h"
#include "platform/reflect/type_info.h"

namespace gulch::game_result {

namespace {

void Call(const char* operation, const reflect::Arg& arg) {
    Behaviour* controller = Manager::Find(Manager::Main::GameController);
    if (!controller) return;
    const reflect::OpInfo* op = controller->Type().FindOp(operation);
    // Names are matched at run time, so renaming an operation on the controller shows up as this
    // log entry, not as a build error.
    if (!op) {
        log::Error("The game controller has no operation '{}'", operation);
        return;
    }
    op->invoke(static_cast<Object*>(controller), arg);
}

}  // namespace

void ReportLoss() {
    if (const BattleController* battle = Manager::BattleController(); battle && battle->IsWon()) return;
    reflect::Arg lost;
    lost.kind = reflect::Arg::Kind::Bool;
    lost.b = false;
    Call("Result", lost);
}

void ReportWin() {
    reflect::Arg won;
    won.kind = reflect::Arg::Kind::Bool;
    won.b = true;
    Call("Result", won);
}

void Vibrate() { Call("Vibrate", reflect::Arg::None()); }

}  // namespace gulch::game_result
