/*
 * Passes four engine notices on to the preference store's Save(), ignoring their arguments, so a
 * pause and a resume are treated alike.
 */
#include "app/preferences_flush.h"

#include "platform/device/preferences.h"

namespace gulch::app {

void PreferencesFlush::OnSceneUnload(Engine&) { device::Prefs().Save(); }
void PreferencesFlush::OnSceneLoaded(Engine&) { device::Prefs().Save(); }
void PreferencesFlush::OnApplicationPause(Engine&, bool) { device::Prefs().Save(); }
void PreferencesFlush::OnApplicationQuit(Engine&) { device::Prefs().Save(); }

}  // namespace gulch::app
