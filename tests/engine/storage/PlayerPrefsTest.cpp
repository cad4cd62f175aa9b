/*
 * Checks the static PlayerPrefs functions, which share one store for the whole process. Setting a
 * value opens the default file in the persistent data folder if no store is open, while Open picks
 * another file. Each test therefore closes the store and points the data folder at its own
 * temporary one first.
 */
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

using Engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing comes first: a store left open by an earlier test would go on using its old file
    // whatever the new path is.
    PlayerPrefs::Close();
    Engine::Application::SetPersistentDataPath(dir.str());
  }
  void TearDown() override {
    PlayerPrefs::Close();
    Engine::Application::SetPersistentDataPath("");  // back to the default on next use
  }
  TestSupport::TempDir dir;
};

TEST_F(PlayerPrefsTest, OpensTheDataFolderFileOnFirstUse) {
  EXPECT_FALSE(std::filesystem::exists(dir / "playerprefs.db"));
  PlayerPrefs::SetInt("level", 4);
  PlayerPrefs::SetString("name", "Ana");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::Store().File(), (dir / "playerprefs.db").string());
  EXPECT_TRUE(std::filesystem::exists(dir / "playerprefs.db"));

  PlayerPrefs::SetInt("level", 5);  // never saved
  PlayerPrefs::Close();
  // The read reopens the file by itself and finds the saved 4, since Close dropped the 5.
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ana");
}

TEST_F(PlayerPrefsTest, OpenSwitchesFilesAndDeletesPersist) {
  const std::string other = (dir / "other.db").string();
  ASSERT_TRUE(PlayerPrefs::Open(other));
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetInt("gone", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());

  // Opening the same file again rereads it from disk, so the checks below see what was saved.
  ASSERT_TRUE(PlayerPrefs::Open(other));
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_TRUE(PlayerPrefs::Open(other));
  EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
  EXPECT_FALSE(std::filesystem::exists(dir / "playerprefs.db"));  // the default file was never touched
}

}  // namespace
