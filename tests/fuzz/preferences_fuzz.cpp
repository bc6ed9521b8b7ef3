// The preference reader: any file content loads (or is moved aside) without throwing, and what
// the store then holds survives a save and a reload.
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/device/preferences.h"
#include "tests/fuzz/fuzz_check.h"

#include <unistd.h>

#include <cstdint>
#include <string>

using namespace gulch;

namespace {
// Set once by LLVMFuzzerInitialize and shared by every input after it; the process id in the name
// keeps fuzzers running side by side out of each other's files.
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::SetEnabled(false);
    // On Linux /dev/shm is held in memory, so writing files for each input stays off the disk;
    // /tmp serves where it is absent or not writable.
    const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_folder = std::string(shm) + "/gulch-fuzz-prefs-" + std::to_string(::getpid());
    device::CreateFolder(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = g_folder + "/prefs.json";
    // Emptied before each input, so neither a saved file nor one moved aside by an earlier input
    // can change the result of this one.
    device::DeleteFolder(g_folder);
    device::CreateFolder(g_folder);
    GULCH_FUZZ_CHECK(device::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size)),
                     "the fixture writes its file");
    device::Preferences prefs(path);
    const std::int32_t count = prefs.GetInt("GamePlayCount", -1);
    const float volume = prefs.GetFloat("Volume", -1.f);
    const std::string name = prefs.GetString("Name", "none");
    prefs.SetInt("Touched", 1);  // forces a save of everything that loaded
    if (!prefs.Save()) return 0;
    device::Preferences reread(path);
    GULCH_FUZZ_CHECK(reread.GetInt("GamePlayCount", -1) == count, "an integer survives a save");
    // NaN is unequal even to itself, so a volume that loaded as NaN passes through the second half
    // of the condition.
    GULCH_FUZZ_CHECK(reread.GetFloat("Volume", -1.f) == volume || (volume != volume), "a float survives a save");
    GULCH_FUZZ_CHECK(reread.GetString("Name", "none") == name, "a text survives a save");
    GULCH_FUZZ_CHECK(reread.GetInt("Touched") == 1, "a new key survives a save");
    return 0;
}
