/*
 * Keeps the coin total and shows it on the labels, either at once or by counting tweens. The total
 * in coins changes immediately, while a counting label catches up later, so code must read coins
 * and never the text. SpawnMoney is only the flying image and its sound: it adds no coins.
 */
#include "goods/coin_manager.h"

#include "frame/constants.h"
#include "frame/helper.h"
#include "frame/template_manager.h"
#include "goods/feedback.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/projection.h"
#include "ui/coin_animator.h"

#include <string>

namespace gulch {

GULCH_DEFINE(CoinManager) {
    t.Field("coinsText", &CoinManager::coinsText);
    t.Field("earnedCoinsText", &CoinManager::earnedCoinsText);
    t.Field("destination", &CoinManager::destination);
    t.Field("canvasUi", &CoinManager::canvasUi);
    t.Field("coins", &CoinManager::coins);
    t.Op("SetMoneyText", &CoinManager::SetMoneyText);
    t.Op("AddMoney", &CoinManager::AddMoney);
    t.Op("AddCoinsOnVictory", &CoinManager::AddCoinsOnVictory);
    t.Op("SpawnMoney", &CoinManager::SpawnMoney);
    t.Op("AddCoinsWithCounter", &CoinManager::AddCoinsWithCounter);
}

namespace {
// Counting tweens write whole numbers without separators.
void CountText(const Ref<Text>& text, int from, int to, float seconds, float delay) {
    // The callback outlives this call, so it holds its own Ref; a label destroyed midway is
    // skipped.
    Ref<Text> label = text;
    Tween::Counter(from, to, seconds, [label](int v) {
        if (Text* t = label.Get()) t->SetText(std::to_string(v));
    }).SetDelay(delay);
}
}  // namespace

void CoinManager::Awake() {
    instance_ = this;
    SetMoneyText();
}

void CoinManager::SetMoneyText() {
    if (Text* t = coinsText.Get()) t->SetText(std::to_string(coins));
}

void CoinManager::AddMoney() {
    coins += 5000;
    SetMoneyText();
}

void CoinManager::AddCoinsOnVictory() {
    constexpr int kEarned = 500;
    CoinAnimator* animator = Singleton<CoinAnimator>::Instance();
    // No animator comes back once the application is quitting; the timings then fall to zero and
    // the coins are still added.
    const float d = animator ? animator->_delay : 0.f;
    const float n = animator ? float(animator->_amount) : 0.f;
    const float t = animator ? animator->_timeToReachDestination : 0.f;
    CountText(earnedCoinsText, 0, kEarned, d * n, 0.2f);
    if (animator) animator->AnimateCoins();
    // Starts after the earned count and the coins' flight. With d = 0.1, n = 10 and t = 1, the
    // earned count runs from 0.2 to 1.2 s and this one from 3.2 to 4.2 s. It must come before the
    // addition below, because it counts up from the old total.
    CountText(coinsText, coins, coins + kEarned, 1.f, t + (d * n + 1.f) + 0.2f);
    coins += kEarned;
}

void CoinManager::SpawnMoney(Vec3 worldPosition) {
    Feedback::PlaySound(SoundConstants::Clip_Money);
    TemplateManager* templates = TemplateManager::Instance();
    Transform* money = templates ? templates->moneyUi.Get() : nullptr;
    Transform* parent = canvasUi.Get();
    Transform* to = destination.Get();
    // The sound has already played by now, so a missing template, canvas or destination loses only
    // the image.
    if (!money || !parent || !to) return;
    SceneObject* copy = Engine::Get().Instantiate(money->GetSceneObject(), parent);
    copy->SetActive(true);
    Camera* camera = Helper::Camera();
    Canvas* canvas = parent->GetSceneObject().GetComponentInParent<Canvas>();
    // Multiplying by (1, 1, 0) flattens the point to z = 0.
    if (camera && canvas) copy->GetTransform().SetPosition(ui::WorldToCanvasPoint(*camera, *canvas, worldPosition) * Vec3(1, 1, 0));
    Tween::Move(copy->GetTransform(), to->Position(), 1.f).SetEase(Ease::InBack).OnComplete([copy] {
        Engine::Get().Destroy(copy);
    });
}

void CoinManager::AddCoinsWithCounter(int amount) {
    // Taken before the addition: with 100 coins and an amount of 50, coins is 150 at once and the
    // label counts from 100 to 150.
    const int from = coins;
    coins += amount;
    CountText(coinsText, from, coins, 0.5f, 0.f);
}

}  // namespace gulch
