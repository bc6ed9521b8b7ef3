#pragma once
// Transform: position, rotation and scale of a scene object, local to its
// parent, with the parent/children hierarchy in sibling order. World values
// are cached and recomputed lazily when an ancestor changes.
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/slot_list.h"

#include <string_view>
#include <vector>

namespace gulch {

class Transform final : public Component {
    GULCH_OBJECT(Transform, Component)
public:
    // Local values (relative to the parent).
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // World values.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;

    // Turns so forward points at the target, with `up` as the up hint.
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void LookAt(const Transform& target, const Vec3& up = Vec3(0, 1, 0)) { LookAt(target.Position(), up); }
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees);  // in local space

    // Conversions between local and world space.
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Vec3 TransformVector(const Vec3& local) const;  // rotation and scale

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Re-parents; keepWorldPose keeps the world position, rotation and scale.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children_.Size()); }
    // Room for this many children in all, made now, so that filling a holder in play (a pile,
    // a wagon) does not grow its list then.
    void ReserveChildren(std::size_t count) { children_.Reserve(count); }
    Transform* GetChild(int i) const;
    // In sibling order. A child removed while the list is held shows as null in it until the
    // next read: walks that run game callbacks between children skip nulls.
    const std::vector<Transform*>& Children() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(ChildCount() - 1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform* Root();
    // Hierarchy path from the root, "Town/Bank/MoneyPile".
    std::string Path() const;

    // Bumped whenever the world pose may have changed (physics sync uses it).
    std::uint64_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class Engine;
    friend std::uint64_t TreeVersion(const Transform& t);
    friend void MarkTreeChanged(const Transform& t);
    void MarkDirty();
    void UpdateWorld() const;
    // O(1) edits of the child list; `child` keeps its slot in siblingSlot_.
    void AddChild(Transform& child);
    void RemoveChild(Transform& child);
    void CompactChildren() const;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    // Holes left by removed children are squeezed out on the next read.
    mutable SlotList<Transform> children_;
    std::size_t siblingSlot_ = 0;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 0;
    mutable std::uint64_t treeVersion_ = 0;  // see tree_version.h
};

}  // namespace gulch
