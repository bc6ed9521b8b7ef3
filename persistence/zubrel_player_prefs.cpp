/*
 * Stores each preference as its own small record through SaveSystem, with the key as the file
 * name. Setters wrap the value in the record of its type and getters unwrap it through Get. The
 * setters drop SaveData's result, so a refused key or a failed write shows in the log and not to
 * the caller.
 */
#include "persistence/zubrel_player_prefs.h"

#include "persistence/save_system.h"

namespace gulch {

GULCH_DEFINE(ZubrelPrefInt) { t.Field("value", &ZubrelPrefInt::value); }
GULCH_DEFINE(ZubrelPrefFloat) { t.Field("value", &ZubrelPrefFloat::value); }
GULCH_DEFINE(ZubrelPrefString) { t.Field("value", &ZubrelPrefString::value); }
GULCH_DEFINE(ZubrelPrefBool) { t.Field("value", &ZubrelPrefBool::value); }

namespace {
// The bool decides, not the record: with no file, LoadData leaves value at 0, yet GetInt(key, 5)
// must return 5.
template <typename R, typename V>
V Get(std::string_view key, V defaultValue) {
    R record;
    return SaveSystem::LoadData(key, record) ? V(record.value) : defaultValue;
}
}  // namespace

std::int32_t ZubrelPlayerPrefs::GetInt(std::string_view key, std::int32_t d) { return Get<Int>(key, d); }
float ZubrelPlayerPrefs::GetFloat(std::string_view key, float d) { return Get<Float>(key, d); }
std::string ZubrelPlayerPrefs::GetString(std::string_view key, std::string_view d) {
    // The std::string copy makes V an owning type; with V a string_view the result would point
    // into Get's local record, destroyed on return.
    return Get<String>(key, std::string(d));
}
bool ZubrelPlayerPrefs::GetBool(std::string_view key, bool d) { return Get<Bool>(key, d); }

void ZubrelPlayerPrefs::SetInt(std::string_view key, std::int32_t value) { SaveSystem::SaveData(key, Int(value)); }
void ZubrelPlayerPrefs::SetFloat(std::string_view key, float value) { SaveSystem::SaveData(key, Float(value)); }
void ZubrelPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    SaveSystem::SaveData(key, String(std::string(value)));
}
void ZubrelPlayerPrefs::SetBool(std::string_view key, bool value) { SaveSystem::SaveData(key, Bool(value)); }

}  // namespace gulch
