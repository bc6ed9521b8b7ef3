#pragma once
// The declaration macro for class templates of behaviours and assets
// (Singleton<T>, channels, listeners). GULCH_DEFINE needs one .cpp per type;
// a template has one type per argument, so its description is built inline on
// first use. The class provides:
//   static std::string TemplateTypeName();            // e.g. "Singleton<PoolManager>"
//   static void DescribeType(reflect::TypeInfo::Builder<Self>& t);
#include "platform/reflect/declare.h"

#include <string>

#define GULCH_TEMPLATE_OBJECT(Self_, Base_)                                                        \
public:                                                                                            \
    using GulchInheritedSelf = typename Self_::GulchDeclaredSelf;                                  \
    using GulchDeclaredSelf = Self_;                                                               \
    using Super = Base_;                                                                           \
    static const ::gulch::reflect::TypeInfo& StaticType() {                                        \
        static_assert(::gulch::reflect::DeclaresNearestBase<Self_>::value,                         \
                      #Self_ ": the base named in GULCH_TEMPLATE_OBJECT is not its nearest declared base"); \
        static ::gulch::reflect::TypeInfo* info =                                                  \
            ::gulch::reflect::BuildType<Self_>(Self_::TemplateTypeName().c_str(), &Self_::DescribeType); \
        return *info;                                                                              \
    }                                                                                              \
    const ::gulch::reflect::TypeInfo& Type() const override { return StaticType(); }
