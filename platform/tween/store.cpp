/*
 * Manages the life of tween records, which live in numbered slots. Create takes a slot off the
 * free list and queues it as Pending, AddChild hands it to a sequence, Kill retires it to the
 * graveyard, and FlushGraveyard makes the slot reusable. Retiring bumps the generation, so older
 * handles fail in Get. Records that share an id or a target are chained by slot number, with the
 * first slot kept in an index; Unlink has to run before either key is overwritten.
 */
#include "platform/tween/store.h"

#include "platform/core/log.h"
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace gulch::tween::detail {

Store::Store() {
    Grow();
    // Slot 0 stays unused so a zero slot means "none" in handles and links.
    for (std::uint32_t s = kChunkSize - 1; s >= 1; --s) free_.push_back(s);
    for (auto& kind : running_)
        for (auto& list : kind) list.reserve(256);
    pending_.reserve(256);
    graveyard_.reserve(256);
    scratch_.resize(4);
    byId_.reserve(256);
}

Store::~Store() = default;

void Store::Grow() {
    const auto base = static_cast<std::uint32_t>(chunks_.size() << kChunkBits);
    chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
    // The constructor fills the list for chunk 0, leaving out slot 0. The loop below would not end
    // for a base of 0, as an unsigned s is always >= 0.
    if (base == 0) return;
    // Pushed from high to low, so that pop_back hands out the lowest slot first.
    for (std::uint32_t s = base + kChunkSize - 1; s >= base; --s) free_.push_back(s);
}

void Store::Reserve(std::size_t n) {
    // The extra one makes up for unused slot 0: Reserve(1024) needs 1025 slots and so ends with
    // two chunks, 2048.
    while (Capacity() < n + 1) {
        // New slots go under the existing free ones so reuse stays cache-warm.
        std::vector<std::uint32_t> old;
        old.swap(free_);
        Grow();
        free_.insert(free_.end(), old.begin(), old.end());
    }
    free_.reserve(Capacity());
    pending_.reserve(n);
    graveyard_.reserve(n);
    for (auto& kind : running_)
        for (auto& list : kind) list.reserve(n);
}

std::uint32_t Store::Create(Op op) {
    if (free_.empty()) Grow();
    const std::uint32_t slot = free_.back();
    free_.pop_back();
    Record& r = R(slot);
    // The generation outlives the reset; starting again from 1 could make an old handle match the
    // new tween.
    const std::uint32_t gen = r.generation;
    r = Record{};
    r.generation = gen;
    r.state = State::Pending;
    r.bornFrame = frame_;
    r.bornFixed = fixedTick_;
    r.hot.slot = slot;
    r.hot.op = op;
    r.hot.ease = DefaultEase();
    r.hot.flags = kSlow;  // not started yet
    r.seed = static_cast<std::uint32_t>(random::Range(0, 0x7fffffff));
    pending_.push_back(slot);
    ++active_;
    return slot;
}

Record* Store::Get(TweenRef ref) {
    if (ref.slot == 0 || ref.slot >= Capacity()) return nullptr;
    Record& r = R(ref.slot);
    if (r.generation != ref.generation || r.state == State::Free || r.state == State::Dying) return nullptr;
    return &r;
}

// ---------------------------------------------------------------- indexes

std::uint32_t* Store::IdHead(const TweenId& id) {
    if (id.GetKind() == TweenId::Kind::Int) return byIntId_.Find(IntIdKey(id));
    auto it = byId_.find(id);
    // A kept entry holding 0 has no tweens, so it counts as not found.
    return it == byId_.end() || it->second == 0 ? nullptr : &it->second;
}

std::pair<std::uint32_t*, bool> Store::AddIdHead(const TweenId& id, std::uint32_t slot) {
    if (id.GetKind() == TweenId::Kind::Int) return byIntId_.TryEmplace(IntIdKey(id), slot);
    auto [it, fresh] = byId_.try_emplace(id, slot);
    if (!fresh && it->second == 0) {  // an id kept from before
        --emptyIds_;
        it->second = slot;
        fresh = true;
    }
    return {&it->second, fresh};
}

void Store::ForgetId(const TweenId& id) {
    if (id.GetKind() == TweenId::Kind::Int) return byIntId_.Erase(IntIdKey(id));
    // The entry stays, empty, so that the next tween with this id does not
    // allocate a node again; ids that come and go for good are swept once
    // they are most of the map.
    constexpr std::size_t kKeptEmptyIds = 1024;
    auto it = byId_.find(id);
    if (it == byId_.end() || it->second == 0) return;
    it->second = 0;
    // With 1025 empty ids, a map of 2000 is swept as 2050 > 2000, while a map of 3000 waits until
    // 1501 are empty.
    if (++emptyIds_ > kKeptEmptyIds && emptyIds_ * 2 > byId_.size()) {
        std::erase_if(byId_, [](const auto& entry) { return entry.second == 0; });
        emptyIds_ = 0;
    }
}

void Store::Unlink(std::uint32_t slot) {
    Record& r = R(slot);
    if (r.inIdIndex) {
        // With a previous record the chain is closed around this one; without one this is the
        // head, so the index moves to the next record, or drops the id if there is none.
        if (r.idPrev) R(r.idPrev).idNext = r.idNext;
        else if (r.idNext) *IdHead(r.id) = r.idNext;
        else ForgetId(r.id);
        if (r.idNext) R(r.idNext).idPrev = r.idPrev;
        r.idPrev = r.idNext = 0;
        r.inIdIndex = false;
    }
    if (r.inTargetIndex) {
        const auto key = TargetKey(r.target);
        if (r.targetPrev) R(r.targetPrev).targetNext = r.targetNext;
        else if (r.targetNext) *byTarget_.Find(key) = r.targetNext;
        else byTarget_.Erase(key);
        if (r.targetNext) R(r.targetNext).targetPrev = r.targetPrev;
        r.targetPrev = r.targetNext = 0;
        r.inTargetIndex = false;
    }
}

void Store::SetId(std::uint32_t slot, TweenId id) {
    Record& r = R(slot);
    if (r.inIdIndex) {
        const ObjectId keepTarget = r.target;
        const bool hadTarget = r.inTargetIndex;
        r.inTargetIndex = false;  // unlink the id only
        Unlink(slot);
        r.inTargetIndex = hadTarget;
        r.target = keepTarget;
    }
    r.id = std::move(id);
    // A sequence's child keeps its id but stays out of the index, so ForId does not reach it.
    if (!r.id || r.state == State::Child) return;
    auto [head, fresh] = AddIdHead(r.id, slot);
    if (!fresh) {
        // The old head must be linked back before *head is overwritten, as that is the only place
        // its slot is held.
        R(*head).idPrev = slot;
        r.idNext = *head;
        *head = slot;
    }
    r.inIdIndex = true;
}

void Store::SetTarget(std::uint32_t slot, ObjectId target) {
    Record& r = R(slot);
    if (r.inTargetIndex) {
        const bool hadId = r.inIdIndex;
        // Hides the id chain from Unlink, so only the target chain is undone.
        r.inIdIndex = false;
        Unlink(slot);
        r.inIdIndex = hadId;
    }
    // Set only after Unlink, which builds its index key from the old target.
    r.target = target;
    Hot& h = HotOf(r);
    // Float tweens carry a copy of the owner in the hot entry, so it has to follow the target
    // here.
    if (h.op == Op::FloatRef) {
        h.p.f.owner = {target.index, target.generation};
        h.flags = static_cast<std::uint16_t>(target ? (h.flags | kOwned) : (h.flags & ~kOwned));
    }
    if (!target || r.state == State::Child) return;
    auto [head, fresh] = byTarget_.TryEmplace(TargetKey(target), slot);
    if (!fresh) {
        R(*head).targetPrev = slot;
        r.targetNext = *head;
        *head = slot;
    }
    r.inTargetIndex = true;
}

void Store::SetKind(std::uint32_t slot, UpdateKind kind, bool unscaled) {
    Record& r = R(slot);
    // The kind selects the list that pos points into; changing it now would make HotOf return
    // another tween's entry.
    if (r.state == State::Running && r.kind != kind) {
        log::Warning("Tween: the update kind can't change once the tween runs; kept {}.", static_cast<int>(r.kind));
        kind = r.kind;
    }
    r.kind = kind;
    Hot& h = HotOf(r);
    h.flags = static_cast<std::uint16_t>(unscaled ? (h.flags | kUnscaled) : (h.flags & ~kUnscaled));
}

// ---------------------------------------------------------------- death

void Store::FreeChildren(Record& seq) {
    // Children get no onKill call and leave active_ alone, since AddChild already took them out of
    // that count. Nested sequences are emptied first.
    for (const Child& c : seq.children) {
        Record& cr = R(c.slot);
        if (cr.state != State::Child) continue;
        if (cr.hot.op == Op::Sequence) FreeChildren(cr);
        ++cr.generation;
        cr.state = State::Dying;
        graveyard_.push_back(c.slot);
    }
    seq.children.clear();
}

void Store::Kill(std::uint32_t slot, KillMode mode) {
    Record& r = R(slot);
    if (r.state == State::Free || r.state == State::Dying) return;
    if (r.state == State::Child) {
        log::Warning("Tween: a tween inside a sequence dies with its sequence; kill the sequence instead.");
        return;
    }
    Unlink(slot);
    // Must precede the change to Dying: HotOf finds the list entry only while the state is
    // Running.
    HotOf(r).flags |= kDead;
    if (r.state == State::Running) ++dead_[static_cast<int>(r.kind)][r.hot.op == Op::FloatRef ? 0 : 1];
    if (r.hot.op == Op::Sequence) FreeChildren(r);
    // Done before onKill runs, so a callback that kills this tween again returns at the top.
    ++r.generation;
    r.state = State::Dying;
    graveyard_.push_back(slot);
    --active_;
    // The record stays intact until the graveyard is flushed, so this call is safe
    // even when the tween kills itself from inside one of its own callbacks.
    if (mode == KillMode::Normal && r.onKill) Invoke(r.onKill);
    // Lets a long run of kills outside any pass or callback recycle its slots once more than 4096
    // are waiting.
    if (passDepth_ == 0 && callbackDepth_ == 0 && graveyard_.size() > 4096) FlushGraveyard();
}

void Store::FlushGraveyard() {
    if (callbackDepth_ > 0) return;
    // By index: releasing a callback can destroy captures that kill more tweens.
    for (std::size_t i = 0; i < graveyard_.size(); ++i) {
        // Copied out, because a kill during the release below can grow the vector and move its
        // storage.
        const std::uint32_t slot = graveyard_[i];
        Record& r = R(slot);
        r.state = State::Free;
        r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = r.onKill = nullptr;
        r.get = nullptr;
        r.set = nullptr;
        r.id = TweenId{};
        r.children.clear();
        free_.push_back(slot);
    }
    graveyard_.clear();
}

int Store::KillAll(bool complete) {
    int n = 0;
    for (std::uint32_t c = 0; c < chunks_.size(); ++c)
        for (std::uint32_t i = 0; i < kChunkSize; ++i) {
            const std::uint32_t slot = (c << kChunkBits) | i;
            Record& r = R(slot);
            // Scans the storage because pending tweens are in no running list. Children are
            // skipped, as they end with their sequence.
            if (r.state != State::Pending && r.state != State::Running) continue;
            ++n;
            if (complete) Complete(slot);
            else Kill(slot, KillMode::Normal);
        }
    return n;
}

// ---------------------------------------------------------------- time queries

float Store::FullDuration(const Record& r) const {
    if (r.loops < 0) return -1.f;
    // Zero loops count as one, and the delay is not included: 2 seconds with 3 loops gives 6.
    return r.duration * static_cast<float>(std::max(1, r.loops));
}

float Store::Elapsed(Record& r, bool includeLoops) {
    const Hot& h = HotOf(r);
    if (!r.started) return 0.f;
    // With a 2 second loop, 3 loops done and 0.5 seconds into the next, this is 6.5.
    return includeLoops ? h.elapsed + r.duration * static_cast<float>(r.loopsDone) : h.elapsed;
}

// ---------------------------------------------------------------- sequences

bool Store::AddChild(std::uint32_t seq, std::uint32_t child, float at, bool join) {
    Record& s = R(seq);
    Record& c = R(child);
    // A refused tween is left unchanged and goes on as a top-level one.
    if (seq == child || c.state != State::Pending || c.started) {
        log::Warning("Tween: only a new, unstarted tween can go into a sequence.");
        return false;
    }
    if (s.started) {
        log::Warning("Tween: a sequence can't grow once it has started.");
        return false;
    }
    if (c.loops < 0) {
        log::Warning("Tween: an infinite loop inside a sequence plays once.");
        // FullDuration returns -1 for endless loops, which would spoil the sequence's length
        // below.
        c.loops = 1;
    }
    if (c.speedBased) log::Warning("Tween: a speed-based tween inside a sequence uses its speed as seconds.");
    c.speedBased = false;
    // Takes the child out of both indexes, so killing by id or target no longer finds it on its
    // own.
    Unlink(child);
    c.state = State::Child;
    c.parent = seq;
    --active_;
    const float start = join ? s.lastStart : at;
    s.children.push_back({child, start});
    s.lastStart = start;
    // The sequence lasts until its latest child ends: start 1, delay 0.5 and two 1 second loops
    // stretch a length of 3 to 3.5.
    s.duration = std::max(s.duration, start + c.delay + FullDuration(c));
    return true;
}

void Store::AddInterval(std::uint32_t seq, float seconds, bool prepend) {
    Record& s = R(seq);
    if (s.started) {
        log::Warning("Tween: a sequence can't grow once it has started.");
        return;
    }
    seconds = std::max(0.f, seconds);
    if (prepend) {
        // Prepending 0.5 moves children at 0 and 1 to 0.5 and 1.5. lastStart shifts with them so a
        // later join still lines up with the last child.
        for (Child& c : s.children) c.start += seconds;
        s.lastStart += seconds;
    }
    s.duration += seconds;
}

}  // namespace gulch::tween::detail
