#pragma once
// The declaration macros and the builder used inside GULCH_DEFINE blocks.
#include "platform/reflect/codec.h"
#include "platform/routine/routine.h"

#include <type_traits>
#include <typeinfo>

namespace gulch::reflect {

// Kind of object a class is, found from a `kTypeKind` constant its engine base
// declares (components, assets); plain structs are records.
template <typename C, typename = void>
struct KindOf {
    static constexpr TypeKind value = TypeKind::Record;
};
template <typename C>
struct KindOf<C, std::void_t<decltype(C::kTypeKind)>> {
    static constexpr TypeKind value = C::kTypeKind;
};

template <typename C, typename = void>
struct BaseOf {
    static const TypeInfo* Get() { return nullptr; }
};
template <typename C>
struct BaseOf<C, std::void_t<typename C::Super>> {
    static const TypeInfo* Get() {
        if constexpr (IsDeclared<typename C::Super>::value) return &C::Super::StaticType();
        else return nullptr;
    }
};

// Starting a routine returned by a bound operation is the scene's business
// (routines belong to their behaviour); it installs this hook.
using RoutineStarter = void (*)(Object* owner, Routine routine);
void SetRoutineStarter(RoutineStarter starter);
RoutineStarter GetRoutineStarter();

template <typename T>
struct IsRefArg : std::false_type {};
template <typename T>
struct IsRefArg<Ref<T>> : std::true_type {
    using Target = T;
};

// Conversion of a bound operation's argument.
template <typename A>
struct ArgTraits {
    using D = std::remove_cvref_t<A>;
    static Arg::Kind Kind() {
        if constexpr (std::is_same_v<D, bool>) return Arg::Kind::Bool;
        else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return Arg::Kind::Int;
        else if constexpr (std::is_floating_point_v<D>) return Arg::Kind::Float;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return Arg::Kind::Text;
        else if constexpr (std::is_pointer_v<D>) return Arg::Kind::Object;
        else if constexpr (std::is_same_v<D, Vec3> || std::is_same_v<D, Vec2> || std::is_same_v<D, Color>) return Arg::Kind::Vector;
        else return Arg::Kind::Object;  // Ref<T>
    }
    static D Get(const Arg& a) {
        if constexpr (std::is_same_v<D, bool>) return a.kind == Arg::Kind::Bool ? a.b : (a.i != 0);
        else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
            return static_cast<D>(a.kind == Arg::Kind::Float ? SaturatingInt(a.f) : a.i);
        else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(a.kind == Arg::Kind::Int ? float(a.i) : a.f);
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return D(a.s);
        else if constexpr (std::is_pointer_v<D>) {
            // Checked: a channel's payload may be an object of another type.
            using T = std::remove_cv_t<std::remove_pointer_t<D>>;
            return dynamic_cast<T*>(Object::Lookup(a.object));
        } else if constexpr (std::is_same_v<D, Vec3>) return Vec3(a.v[0], a.v[1], a.v[2]);
        else if constexpr (std::is_same_v<D, Vec2>) return Vec2(a.v[0], a.v[1]);
        else if constexpr (std::is_same_v<D, Color>) return Color(a.v[0], a.v[1], a.v[2], a.v[3]);
        else {
            static_assert(IsRefArg<D>::value, "unsupported argument type of a bound operation");
            D r;
            if (dynamic_cast<typename IsRefArg<D>::Target*>(Object::Lookup(a.object))) r.AssignId(a.object);
            return r;
        }
    }
    static const TypeInfo* ObjectType() {
        if constexpr (std::is_pointer_v<D>) return DeclaredType<std::remove_cv_t<std::remove_pointer_t<D>>>();
        else if constexpr (IsRefArg<D>::value) return DeclaredType<typename IsRefArg<D>::Target>();
        else return nullptr;
    }
    template <typename T>
    static const TypeInfo* DeclaredType() {
        if constexpr (IsDeclared<T>::value) return &T::StaticType();
        else return nullptr;
    }
    static const ValueType* Value() {
        if constexpr (std::is_pointer_v<D> || std::is_same_v<D, std::string_view>) return nullptr;
        else return ValueTypeOf<D>();
    }
};

template <typename C>
class TypeInfo::Builder {
public:
    explicit Builder(TypeInfo& t) : t_(t) {}

    static C* Cast(void* o) {
        if constexpr (std::is_base_of_v<Object, C>) return static_cast<C*>(static_cast<Object*>(o));
        else return static_cast<C*>(o);
    }

    template <typename M, typename Owner>
    Builder& Field(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        FieldInfo f;
        f.name = name;
        f.type = ValueTypeOf<M>();
        f.address = [member](void* o) -> void* { return &(static_cast<Owner*>(Cast(o))->*member); };
        t_.AddField(std::move(f));
        return *this;
    }

    template <typename R, typename Owner>
    Builder& Op(const char* name, R (Owner::*fn)()) {
        OpInfo op;
        op.name = name;
        op.invoke = [fn](void* o, const Arg&) -> Json { return Call<R>([&] { return (Cast(o)->*fn)(); }, o); };
        t_.AddOp(std::move(op));
        return *this;
    }
    template <typename R, typename Owner>
    Builder& Op(const char* name, R (Owner::*fn)() const) {
        OpInfo op;
        op.name = name;
        op.invoke = [fn](void* o, const Arg&) -> Json { return Call<R>([&] { return (Cast(o)->*fn)(); }, o); };
        t_.AddOp(std::move(op));
        return *this;
    }
    template <typename R, typename Owner, typename A>
    Builder& Op(const char* name, R (Owner::*fn)(A)) {
        OpInfo op;
        op.name = name;
        op.arg = ArgTraits<A>::Kind();
        op.argType = ArgTraits<A>::Value();
        op.argObjectType = ArgTraits<A>::ObjectType();
        op.invoke = [fn](void* o, const Arg& a) -> Json {
            return Call<R>([&] { return (Cast(o)->*fn)(ArgTraits<A>::Get(a)); }, o);
        };
        t_.AddOp(std::move(op));
        return *this;
    }
    // Declares the values the field just declared accepts: Field("maxParticles", ...).Limit(0, 10000).
    Builder& Limit(double min, double max) {
        t_.LimitLastField(min, max);
        return *this;
    }
    Builder& Order(int executionOrder) {
        t_.SetExecutionOrder(executionOrder);
        return *this;
    }

private:
    template <typename R, typename F>
    static Json Call(F&& f, void* o) {
        if constexpr (std::is_void_v<R>) {
            f();
            return nullptr;
        } else if constexpr (std::is_same_v<R, Routine>) {
            Routine r = f();
            if (auto start = GetRoutineStarter()) {
                if constexpr (std::is_base_of_v<Object, C>) start(static_cast<Object*>(o), std::move(r));
            }
            return nullptr;
        } else if constexpr (std::is_pointer_v<R>) {
            auto* p = f();
            if (!p) return nullptr;
            return p->GetName();
        } else {
            R r = f();
            WriteContext w;
            return Codec<std::remove_cvref_t<R>>::ToJson(r, w);
        }
    }
    TypeInfo& t_;
};

// Whether `&C::hook` names a hook declared in C's described
// base or above it (so neither C nor an undescribed class between them
// declares it).
template <typename C, typename P>
struct DeclaredAboveSuper : std::false_type {};
template <typename C, typename D, typename... Args>
struct DeclaredAboveSuper<C, void (D::*)(Args...)> {
    static constexpr bool value = [] {
        if constexpr (requires { typename C::Super; }) return std::is_base_of_v<D, typename C::Super>;
        else return false;
    }();
};

#define GULCH_HOOK_DECLARED(C_, hook_)                                                      \
    [] {                                                                                   \
        if constexpr (requires { &C_::hook_; }) return !DeclaredAboveSuper<C_, decltype(&C_::hook_)>::value; \
        else return true; /* overloaded or not accessible: assume declared */              \
    }()

template <typename C>
std::uint8_t DeclaredHooksOf() {
    std::uint8_t m = 0;
    if (GULCH_HOOK_DECLARED(C, FixedUpdate)) m |= kHookFixedUpdate;
    if (GULCH_HOOK_DECLARED(C, Update)) m |= kHookUpdate;
    if (GULCH_HOOK_DECLARED(C, LateUpdate)) m |= kHookLateUpdate;
    if (GULCH_HOOK_DECLARED(C, OnApplicationPause) || GULCH_HOOK_DECLARED(C, OnApplicationQuit))
        m |= kHookApplication;
    return m;
}
#undef GULCH_HOOK_DECLARED

// True unless C's declaration names as its base a class other than its nearest declared
// ancestor (that would drop the skipped class's fields and operations from C's description).
template <typename C, typename = void>
struct DeclaresNearestBase : std::true_type {};
template <typename C>
struct DeclaresNearestBase<C, std::void_t<typename C::GulchInheritedSelf>>
    : std::is_same<typename C::GulchInheritedSelf, typename C::Super> {};

// The C++ spelling of a type ("gulch::Shop"), for messages naming two declarations.
std::string CppTypeName(const std::type_info& type);

// Makes the description of C into `slot`. The slot is filled before the
// fields are described, so two types that refer to each other (a resource's
// store and the store's resources) find each other's description instead of
// recursing into it.
template <typename C>
TypeInfo* BuildType(TypeInfo*& slot, const char* name, void (*describe)(TypeInfo::Builder<C>&)) {
    auto* t = new TypeInfo(name, BaseOf<C>::Get(), KindOf<C>::value);
    slot = t;
    t->SetClass(&typeid(C), DeclaredHooksOf<C>());
    t->SetCppName(CppTypeName(typeid(C)));
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
        if constexpr (std::is_base_of_v<Object, C>)
            t->SetFactories([]() -> std::shared_ptr<void> { return nullptr; }, []() -> Object* { return new C(); });
        else
            t->SetFactories([]() -> std::shared_ptr<void> { return std::make_shared<C>(); }, nullptr);
    }
    TypeInfo::Builder<C> b(*t);
    if (describe) describe(b);
    t->Register();
    return t;
}
template <typename C>
TypeInfo* BuildType(const char* name, void (*describe)(TypeInfo::Builder<C>&)) {
    TypeInfo* slot = nullptr;
    return BuildType<C>(slot, name, describe);
}

}  // namespace gulch::reflect

// Inside a plain struct: declares its description (fields by name).
#define GULCH_RECORD(T_)                                   \
public:                                                    \
    static const ::gulch::reflect::TypeInfo& StaticType();

// Inside an object class (component, asset): declares its description and base. Base_
// must be the nearest declared ancestor: GULCH_DEFINE refuses to compile otherwise. (The
// first alias reads the nearest declared ancestor before this class declares its own.)
#define GULCH_OBJECT(T_, Base_)                                                          \
public:                                                                                  \
    using GulchInheritedSelf = T_::GulchDeclaredSelf;                                    \
    using GulchDeclaredSelf = T_;                                                        \
    using Super = Base_;                                                                 \
    static const ::gulch::reflect::TypeInfo& StaticType();                               \
    const ::gulch::reflect::TypeInfo& Type() const override { return StaticType(); }

// In the .cpp, in the type's namespace, followed by a block that declares
// fields and operations on `t`.
#define GULCH_DEFINE(T_)                                                                     \
    static_assert(::gulch::reflect::DeclaresNearestBase<T_>::value,                          \
                  #T_ ": the base named in GULCH_OBJECT is not its nearest declared base");  \
    static void gulch_describe_##T_(::gulch::reflect::TypeInfo::Builder<T_>& t);             \
    const ::gulch::reflect::TypeInfo& T_::StaticType() {                                     \
        static ::gulch::reflect::TypeInfo* info = nullptr;                                   \
        if (!info) ::gulch::reflect::BuildType<T_>(info, #T_, &gulch_describe_##T_);         \
        return *info;                                                                        \
    }                                                                                        \
    [[maybe_unused]] static const bool gulch_registered_##T_ = (T_::StaticType(), true);     \
    static void gulch_describe_##T_([[maybe_unused]] ::gulch::reflect::TypeInfo::Builder<T_>& t)
