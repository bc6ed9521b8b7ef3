#include "frame/singleton.h"

namespace gulch {

static void DescribeSingletonBase(reflect::TypeInfo::Builder<Singleton<void>>&) {}

const reflect::TypeInfo& Singleton<void>::StaticType() {
    static reflect::TypeInfo* info = reflect::BuildType<Singleton<void>>("Singleton", &DescribeSingletonBase);
    return *info;
}
[[maybe_unused]] static const bool g_singletonRegistered = (Singleton<void>::StaticType(), true);

void Singleton<void>::OnApplicationQuit() { Quitting = true; }

// The flag must not depend on an enabled singleton being there to hear the notice.
[[maybe_unused]] static const bool g_quitHooked = (Engine::AddQuitHook([] { Singleton<>::Quitting = true; }), true);

}  // namespace gulch
