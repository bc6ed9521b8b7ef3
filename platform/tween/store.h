#pragma once
// Internal to the tween module: pooled records and the update passes.
//
// Every tween or sequence is a Record in chunked storage (addresses never move,
// so callbacks may create tweens while a record is being worked on). A running
// top-level tween also has a compact Hot entry in the dense list of its update
// kind; the pass over that list does plain float and transform tweens inline
// and sends everything else (delays, loops, callbacks, sequences, jumps…)
// through the slow path. Kills only mark entries dead; a list is swept after
// its pass when something died, so kills from callbacks never disturb the loop,
// and records are recycled only when no callback is running.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/core/flat_index.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace gulch::tween::detail {

enum class Op : std::uint8_t {
    None,  // delayed calls and sequence callbacks: nothing to write
    FloatRef,
    Position,
    LocalPosition,
    LocalScale,
    PositionAxis,
    LocalPositionAxis,
    Euler,       // beyond-360 rotation through Euler angles
    LocalEuler,
    // ---- general ops: always the slow path ----
    Rotation,
    LocalRotation,
    LookAt,
    Jump,
    LocalJump,
    PunchScale,
    ShakeScale,
    Value,
    Sequence,
};
inline constexpr Op kFirstGeneral = Op::Rotation;

enum HotFlag : std::uint16_t {
    kDead = 1,
    kPaused = 2,
    kSlow = 4,  // needs the slow path this update
    kUnscaled = 8,
    kOwned = 16,  // a float tween whose owner must be checked before writing
};

// Plain copies of object ids, so the payload union stays trivial.
struct RawId {
    std::uint32_t index;
    std::uint32_t generation;
    ObjectId Get() const { return {index, generation}; }
};

struct Hot {
    float elapsed = 0;  // seconds into the current loop
    float invDuration = 0;
    std::uint32_t slot = 0;
    Ease ease = Ease::Linear;
    Op op = Op::None;
    std::uint16_t flags = 0;
    struct FloatPayload { float* dst; float from, delta; RawId owner; };
    struct VecPayload { RawId tr; float from[3], delta[3]; };
    struct AxisPayload { RawId tr; float from, delta; std::int32_t axis; };
    union Payload {
        FloatPayload f;
        VecPayload v;
        AxisPayload a;
    } p{};
};

enum class State : std::uint8_t { Free, Pending, Running, Child, Dying };
enum class KillMode : std::uint8_t { Quiet, Normal };

struct Child {
    std::uint32_t slot;
    float start;
};

struct Record {
    Hot hot;  // authoritative unless the record is Running
    std::uint32_t generation = 1;
    State state = State::Free;
    UpdateKind kind = UpdateKind::Normal;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    ValueType valueType = ValueType::Float;
    bool started = false;
    bool relative = false;
    bool explicitFrom = false;
    bool speedBased = false;
    bool hashDriven = false;
    bool childDone = false;
    bool yOnly = false;
    std::uint32_t pos = 0;  // index in running_[kind] while Running
    std::uint64_t bornFrame = 0, bornFixed = 0;
    float duration = 0;  // one loop; for speed-based tweens the speed until start
    float delay = 0, delayElapsed = 0;
    int loops = 1, loopsDone = 0;
    tween::Value from, to, delta, origin;  // general values; `to` as given
    Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
    float p0 = 0, p1 = 0;  // jump power and count; punch/shake vibrato and elasticity/randomness
    std::uint32_t seed = 0;
    GetFn getFn = nullptr;
    SetFn setFn = nullptr;
    void* context = nullptr;
    std::function<tween::Value()> get;
    std::function<void(const tween::Value&)> set;
    TweenId id;
    ObjectId target;
    std::uint32_t idPrev = 0, idNext = 0, targetPrev = 0, targetNext = 0;
    bool inIdIndex = false, inTargetIndex = false;
    std::uint32_t parent = 0;
    std::vector<Child> children;
    float lastStart = 0;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

class Store {
public:
    Store();
    ~Store();

    // ---- records ----
    std::uint32_t Create(Op op);
    Record& R(std::uint32_t slot) { return chunks_[slot >> kChunkBits][slot & kChunkMask]; }
    // The live record a handle names, or null.
    Record* Get(TweenRef ref);
    TweenRef RefOf(std::uint32_t slot) { return {slot, R(slot).generation}; }
    Hot& HotOf(Record& r) { return r.state == State::Running ? List(r.kind, r.hot.op)[r.pos] : r.hot; }
    void Reserve(std::size_t n);
    std::size_t Capacity() const { return chunks_.size() << kChunkBits; }
    int ActiveCount() const { return active_; }

    // ---- settings ----
    void SetId(std::uint32_t slot, TweenId id);
    void SetTarget(std::uint32_t slot, ObjectId target);
    void SetKind(std::uint32_t slot, UpdateKind kind, bool unscaled);
    void RefreshSlow(Record& r, Hot& h);
    // Reads the start value now (From / SetFrom apply at once).
    bool StartNow(std::uint32_t slot);
    void Reverse(Record& r, Hot& h);
    void ApplyStart(Record& r);
    void ComputeDuration(Record& r, Hot& h);

    // ---- life ----
    void Kill(std::uint32_t slot, KillMode mode);
    void Complete(std::uint32_t slot);
    void Goto(std::uint32_t slot, float seconds, bool andPlay);
    float FullDuration(const Record& r) const;
    float Elapsed(Record& r, bool includeLoops);
    // Calls f(slot) for each live top-level record with that id / target; f
    // returns whether it counted.
    template <class F>
    int ForId(const TweenId& id, F&& f);
    template <class F>
    int ForTarget(ObjectId target, F&& f);
    int KillAll(bool complete);

    // ---- sequences ----
    bool AddChild(std::uint32_t seq, std::uint32_t child, float at, bool join);
    void AddInterval(std::uint32_t seq, float seconds, bool prepend);

    // ---- frame ----
    void BeginFrame(std::uint64_t frame) { frame_ = frame; }
    void Pass(UpdateKind kind, float dt, float unscaledDt);

private:
    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    // Plain float tweens have their own list per kind so their loop has no op dispatch.
    std::vector<Hot>& List(UpdateKind kind, Op op) {
        return running_[static_cast<int>(kind)][op == Op::FloatRef ? 0 : 1];
    }
    template <bool kFloats>
    void PassList(std::vector<Hot>& list, int& dead, float dt, float unscaledDt);
    void Sweep(std::vector<Hot>& list);
    void Slow(Hot& h, float dt);
    void Grow();
    void Activate(UpdateKind kind);
    void FlushGraveyard();
    void Unlink(std::uint32_t slot);
    void ForgetId(const TweenId& id);
    void FreeChildren(Record& seq);
    bool Alive(std::uint32_t slot, std::uint32_t generation) { return R(slot).generation == generation; }
    // Slow path of a top-level entry; false when the record died.
    bool Advance(Hot& h, float dt);
    bool Startup(Record& r, Hot& h);
    bool Run(Record& r, Hot& h, float dt);
    bool ApplyAt(Record& r, Hot& h, float seconds);
    bool Apply(Record& r, Hot& h, float eased, float raw);
    bool DriveSequence(Record& seq, float tau, bool backward);
    bool DriveChild(Record& seq, Record& c, float local);
    void ResetChildren(Record& seq);
    void SetLoopBase(Record& r, Hot& h);
    bool Call(std::uint32_t slot, std::function<void()> Record::*cb);
    // Runs a user callback; records aren't recycled while any callback runs.
    void Invoke(const std::function<void()>& f) {
        ++callbackDepth_;
        f();
        --callbackDepth_;
    }
    template <class F>
    int Walk(std::uint32_t head, bool byId, F&& f);

    std::vector<std::unique_ptr<Record[]>> chunks_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pending_;
    std::vector<std::uint32_t> graveyard_;
    std::vector<Hot> running_[3][2];
    int dead_[3][2] = {};  // entries marked dead in each list since its last sweep
    // The first tween of each id. Integer ids (instance ids: one per item, new
    // ones all the time) sit in a flat index that never allocates per entry;
    // texts and enum values, a handful, in a map whose entries are kept empty
    // (0) when their last tween ends.
    std::uint32_t* IdHead(const TweenId& id);
    std::pair<std::uint32_t*, bool> AddIdHead(const TweenId& id, std::uint32_t slot);
    static std::uint64_t IntIdKey(const TweenId& id) {
        return (std::uint64_t(std::uint32_t(id.Number())) << 1) | 1u;  // never 0: 0 marks an empty cell
    }
    FlatIndex64 byIntId_;
    // A text id's map node is made the first time that id is used (a train's first arrival, a
    // tree's first regrowth). The nodes and buckets come from a pool over one block reserved with
    // the store, so those first uses in the middle of play do not reach malloc; beyond the block
    // the pool takes more from the heap as usual.
    static constexpr std::size_t kIdBlockBytes = 64 * 1024;
    std::unique_ptr<std::byte[]> idBlock_ = std::make_unique<std::byte[]>(kIdBlockBytes);
    std::pmr::monotonic_buffer_resource idBlockResource_{idBlock_.get(), kIdBlockBytes};
    std::pmr::unsynchronized_pool_resource idNodes_{&idBlockResource_};
    std::pmr::unordered_map<TweenId, std::uint32_t, TweenIdHash> byId_{&idNodes_};
    std::size_t emptyIds_ = 0;
    FlatIndex64 byTarget_;  // the first tween of each target (no node per entry)
    std::uint64_t frame_ = 0, fixedTick_ = 0;
    int active_ = 0;
    int passDepth_ = 0;
    int callbackDepth_ = 0;
    std::vector<std::vector<TweenRef>> scratch_;
    std::size_t scratchDepth_ = 0;
};

inline std::uint64_t TargetKey(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

template <class F>
int Store::Walk(std::uint32_t head, bool byId, F&& f) {
    // Collect first: f may kill (relinking the list) or run callbacks that walk again.
    const std::size_t d = scratchDepth_++;
    if (scratch_.size() <= d) scratch_.resize(d + 1);
    scratch_[d].clear();
    for (std::uint32_t s = head; s; s = byId ? R(s).idNext : R(s).targetNext) scratch_[d].push_back(RefOf(s));
    int total = 0;
    for (std::size_t k = 0; k < scratch_[d].size(); ++k) {
        const TweenRef ref = scratch_[d][k];
        if (Get(ref) && f(ref.slot)) ++total;
    }
    --scratchDepth_;
    return total;
}

template <class F>
int Store::ForId(const TweenId& id, F&& f) {
    const std::uint32_t* head = IdHead(id);
    return head ? Walk(*head, true, f) : 0;
}

template <class F>
int Store::ForTarget(ObjectId target, F&& f) {
    std::uint32_t* head = byTarget_.Find(TargetKey(target));
    return head ? Walk(*head, false, f) : 0;
}

}  // namespace gulch::tween::detail
