// The save store's reader: any record file (plain or scrambled) loads as a value or as the
// default with the damaged file moved aside; a value that loaded saves and loads back equal.
#include "platform/core/log.h"
#include "platform/device/files.h"
#include "platform/save/save_store.h"
#include "tests/fuzz/fuzz_check.h"

#include <unistd.h>

#include <cstdint>
#include <string>

using namespace gulch;

namespace {
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::SetEnabled(false);
    const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_folder = std::string(shm) + "/gulch-fuzz-save-" + std::to_string(::getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    device::DeleteFolder(g_folder);
    device::CreateFolder(g_folder);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the store's settings, so scrambled records are read too.
    bool scrambled = !bytes.empty() && (bytes[0] & 1);
    save::Settings settings;
    settings.folder = g_folder;
    settings.encrypt = scrambled;
    settings.key = "fuzz-key";
    if (scrambled) bytes = "GULCH-SCRAMBLED-1\n" + save::Scramble(bytes.substr(1), settings.key);
    GULCH_FUZZ_CHECK(device::WriteFileAtomic(g_folder + "/Shop.json", bytes), "the fixture writes its file");

    save::SaveStore store(settings);
    // A binary value: no JSON text reads as it, so getting it back means "nothing readable".
    const nlohmann::json fallback = nlohmann::json::binary({0xfa, 0x11});
    nlohmann::json value = store.Load("Shop.json", fallback);
    if (value == fallback) {
        GULCH_FUZZ_CHECK(!device::FileExists(g_folder + "/Shop.json"), "an unreadable record is moved aside");
        return 0;
    }
    GULCH_FUZZ_CHECK(store.Save("Shop.json", value), "a value that loaded saves");
    save::SaveStore reopened(settings);
    GULCH_FUZZ_CHECK(reopened.Load("Shop.json", fallback) == value, "a saved value loads back equal");
    return 0;
}
