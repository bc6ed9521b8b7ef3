#pragma once
// The two services of the game controller the battle uses, reached through
// the registry (Manager::GameController) by their declared operations, so
// this floor needs none of the play flow's headers. Without a game
// controller in the scene (the test arena) both do nothing.
namespace gulch::game_result {

// GameController.Result(false): the play is lost.
void ReportLoss();
// GameController.Vibrate(): a short haptic tap.
void Vibrate();

}  // namespace gulch::game_result
