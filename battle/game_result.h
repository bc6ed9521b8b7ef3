#pragma once
// The two services of the game controller the battle uses, reached through
// the registry (Manager::GameController) by their declared operations, so
// this floor needs none of the play flow's headers. Without a game
// controller in the scene (the test arena) both do nothing.
namespace gulch::game_result {

// GameController.Result(false): the play is lost, unless the battle is already won
// (its win waits half a second to be declared).
void ReportLoss();
// GameController.Result(true): the play is won.
void ReportWin();
// GameController.Vibrate(): a short haptic tap.
void Vibrate();

}  // namespace gulch::game_result
