/*
 * Keeps the local pose as the source of truth and derives the world pose from it on demand.
 * Setters write local values and mark the whole subtree dirty; the next world read climbs to the
 * nearest up-to-date ancestor and rebuilds the caches on the way back. The hierarchy half edits
 * slot lists whose elements remember their own slot, so reads that need real sibling positions
 * compact the list first. Edits of a child list also stamp the tree version, which pose changes
 * leave alone.
 */
#include "platform/scene/transform.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/tree_version.h"

#include <algorithm>

namespace gulch {

GULCH_DEFINE(Transform) {
    t.Op("SetAsLastSibling", &Transform::SetAsLastSibling);
    t.Op("SetAsFirstSibling", &Transform::SetAsFirstSibling);
}

// Does not stop at a transform that is already dirty: version_ has to move on each change, even
// when nobody has read the world pose since the last one.
void Transform::MarkDirty() {
    // Descendants move with us: their cached world pose and their version
    // (colliders re-sync on it) change too.
    ++version_;
    dirty_ = true;
    for (Transform* c : children_.Items())
        if (c) c->MarkDirty();
}

// Asking the parent for its matrix refreshes the parent first, so a chain of dirty ancestors is
// resolved from the top down. Rotation is cached separately because the matrix also carries scale.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied right to left: scale, rotate, translate. With scale 2, a 90 degree turn about Z and
    // position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorld() * local;
        worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    UpdateWorld();
    return world_;
}
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }
Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
// Multiplies scales axis by axis and ignores rotations between levels, so it cannot express the
// skew that a rotated child of an unevenly scaled parent gets.
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    // Under an unrotated parent at x = 10 with scale 2, a world x of 14 is stored as local x = 2.
    if (parent_) localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(p, 1));
    else localPosition_ = p;
    MarkDirty();
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse has to be multiplied on the left.
    if (parent_) localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * q);
    else localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - Position();
    // The target is closer than about 1e-6 units, which gives no usable direction; the rotation
    // stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(QuatLookRotation(dir, up));
}

void Transform::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees)); }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
Vec3 Transform::TransformVector(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 0)); }

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // These read through parent_, so they must be taken before the links change.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    SceneObject& me = GetSceneObject();
    Engine* engine = Engine::Current();
    Transform* old = parent_;
    if (parent_) parent_->RemoveChild(*this);
    parent_ = parent;
    if (parent_) parent_->AddChild(*this);
    if (keepWorldPose) {
        SetPosition(wp);
        SetRotation(wr);
        // Divides out the new parent's scale per axis: world 6 under a parent of 2 is stored as 3.
        // An axis where the parent's scale is 0 takes the world value, avoiding a division by
        // zero.
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    MarkDirty();
    // Called once the links and pose are final; the old parent is passed because parent_ no longer
    // holds it.
    if (engine) engine->OnReparented(me, old);
}

void Transform::AddChild(Transform& child) {
    child.siblingSlot_ = children_.PushBack(&child);
    MarkTreeChanged(*this);
}

void Transform::RemoveChild(Transform& child) {
    // Remove asks for compaction once there are at least 16 holes and they fill half the list, for
    // example 16 holes in 32 slots. Otherwise the holes wait for the next read.
    if (children_.Remove(child.siblingSlot_, &child)) CompactChildren();
    MarkTreeChanged(*this);
}

void Transform::CompactChildren() const {
    children_.Compact([](Transform& c, std::size_t slot) { c.siblingSlot_ = slot; });
}

const std::vector<Transform*>& Transform::Children() const {
    CompactChildren();
    return children_.Items();
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= ChildCount()) return nullptr;
    return Children()[static_cast<std::size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    // Slots count holes too: in [A, hole, C], C has slot 2 but sibling index 1 until the list is
    // compacted.
    parent_->CompactChildren();
    return static_cast<int>(siblingSlot_);
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->CompactChildren();
    auto& s = parent_->children_.Items();
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(siblingSlot_));
    // Clamped after the erase, so the size of the shortened list is the last valid place. Moving B
    // to 2 in [A, B, C, D] gives [A, C, D], then [A, C, B, D].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    for (std::size_t i = 0; i < s.size(); ++i) s[i]->siblingSlot_ = i;
    MarkTreeChanged(*parent_);
}

// Descends one level per name and takes the first match without backtracking into later siblings
// of the same name. An empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->Children())
            if (c->GetSceneObject().GetName() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

std::string Transform::Path() const {
    std::string p = GetSceneObject().GetName();
    for (const Transform* t = parent_; t; t = t->parent_) p = t->GetSceneObject().GetName() + "/" + p;
    return p;
}

}  // namespace gulch
