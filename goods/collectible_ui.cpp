/*
 * Plays a pooled count pop-up as one tween sequence whose last step returns it to the pool.
 * SpawnUI can run before Start, so both call Adopt, which moves the pop-up under its parent once
 * and records the home position each animation starts from.
 */
#include "goods/collectible_ui.h"

#include "frame/manager.h"
#include "frame/pool_manager.h"
#include "goods/ui_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

#include <fmt/format.h>

namespace gulch {

GULCH_DEFINE(CollectibleUI) {
    t.Field("image", &CollectibleUI::image);
    t.Field("qtyText", &CollectibleUI::qtyText);
    t.Field("initPos", &CollectibleUI::initPos);
}

void CollectibleUI::Adopt() {
    if (adopted_) return;
    UIManager* ui = Manager::UIManager();
    Transform* parent = ui ? ui->collectibleUIParent.Get() : nullptr;
    // adopted_ stays false here, so the next Start or SpawnUI tries again once the parent exists.
    if (!parent) return;
    // Kept where the template put it, relative to the parent: that is its home.
    Vec3 local = GetTransform().LocalPosition();
    GetTransform().SetParent(parent, false);
    GetTransform().SetLocalPosition(local);
    initPos = local;
    adopted_ = true;
}

void CollectibleUI::Start() { Adopt(); }

void CollectibleUI::SpawnUI(int index, int text) {
    Adopt();
    UIManager* ui = Manager::UIManager();
    // An index outside the sprite list leaves the image as it was, which on a reused pop-up is the
    // sprite of its last use.
    if (Image* img = image.Get(); img && ui && index >= 0 && index < int(ui->CollectibleUIImages.size()))
        img->SetSprite(ui->CollectibleUIImages[std::size_t(index)]);
    if (Text* label = qtyText.Get()) label->SetText(fmt::format("+{0}", text));
    Transform& t = GetTransform();
    t.SetLocalPosition(initPos);
    t.SetLocalScale(Vec3(0.f));
    // Rise and growth share the first 0.5 s, then come 0.75 s of hold and 0.2 s of shrinking, so
    // the release follows after 1.45 s.
    auto seq = Tween::Sequence();
    seq.SetTarget(this);
    seq.Append(Tween::LocalMove(t, initPos + Vec3(0, 175, 0), 0.5f).SetEase(Ease::OutBack));
    seq.Join(Tween::Scale(t, 1.f, 0.5f).SetEase(Ease::OutBack));
    seq.AppendInterval(0.75f);
    seq.Append(Tween::Scale(t, 0.f, 0.2f).SetEase(Ease::Linear));
    seq.AppendCallback([this] { Release(); });
}

void CollectibleUI::OnObjectSpawn() { GetSceneObject().SetActive(true); }

void CollectibleUI::OnObjectRelease() {
    GetTransform().SetLocalPosition(initPos);
    GetSceneObject().SetActive(false);
}

void CollectibleUI::Release() {
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnToPoolByName(this);
}

}  // namespace gulch
