#pragma once
// A fresh save folder for each test: the device's data folder, SaveSystem's folder and the
// file claims all start over.
#include "persistence/file_claims.h"
#include "persistence/save_system.h"
#include "platform/device/data_folder.h"
#include "platform/device/files.h"
#include "tests/platform/device/temp_folder.h"

#include <gtest/gtest.h>

namespace gulch::testutil {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::SetDataFolder(temp_.Path());
        SaveSystem::ResetSaveFolder();
        ResetSaveFileClaims();
    }
    void TearDown() override {
        device::SetWriteFaultHookForTests({});
        device::SetDataFolder({});
        SaveSystem::ResetSaveFolder();
        ResetSaveFileClaims();
        std::error_code ec;
        std::filesystem::remove_all(temp_.Path() + "-prefs", ec);  // the preference store's sibling folder
    }
    std::string File(const std::string& name) const { return temp_ / name; }
    TempFolder temp_;
};

}  // namespace gulch::testutil
