/*
 * Passes typed preference reads and writes on to the store behind device::Prefs(), keeping no
 * state here. Getters hand over the caller's default and return the store's answer. Setters and
 * deletions change the store first and then call Save(), in that order, so the saved copy includes
 * the change.
 */
#include "persistence/player_prefs.h"

#include "platform/device/preferences.h"

namespace gulch {

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t d) { return device::Prefs().GetInt(key, d); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return device::Prefs().GetFloat(key, d); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) { return device::Prefs().GetString(key, d); }
bool PlayerPrefs::HasKey(std::string_view key) { return device::Prefs().HasKey(key); }

// Saves per call, so setting three keys in a row saves three times.
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    device::Prefs().SetInt(key, value);
    device::Prefs().Save();
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    device::Prefs().SetFloat(key, value);
    device::Prefs().Save();
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    device::Prefs().SetString(key, value);
    device::Prefs().Save();
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    device::Prefs().DeleteKey(key);
    device::Prefs().Save();
}
void PlayerPrefs::DeleteAll() {
    device::Prefs().DeleteAll();
    device::Prefs().Save();
}

}  // namespace gulch
