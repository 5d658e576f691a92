#include "platform/win/dialogs.h"
#include "platform/win/settings.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SettingsStore, KeepsValuesAcrossStores) {
  testsupport::TempDir dir;
  const std::string file = (dir / "settings.ini").string();
  {
    // The first store is flushed and destroyed before the second opens the same file, so the value
    // 3 can only come from disk. The default 7 differs from it, which shows that the stored value
    // won.
    platform::SettingsStore store(file);
    EXPECT_EQ(store.GetInt("Settings", "ApplicationLook", 7), 7);
    EXPECT_TRUE(store.WriteInt("Settings", "ApplicationLook", 3));
    EXPECT_TRUE(store.WriteString("Recent File List", "File1", "/tmp/a b.xml"));
    EXPECT_TRUE(store.Flush());
  }
  platform::SettingsStore again(file);
  EXPECT_EQ(again.GetInt("Settings", "ApplicationLook", 7), 3);
  EXPECT_EQ(again.GetString("Recent File List", "File1"), "/tmp/a b.xml");
  EXPECT_EQ(again.GetString("Recent File List", "File2", "none"), "none");
}

TEST(SettingsStore, RegistryKeyBecomesFoldersUnderConfigHome) {
  testsupport::TempDir dir;
  // Set before the store is made, since this constructor is given a key and a name, not a file,
  // and works out the path itself.
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  platform::SettingsStore store("BCGSoft\\BCGControlBarPro\\Samples", "VeskDesigner");
  EXPECT_NE(store.FilePath().find("BCGSoft/BCGControlBarPro/Samples/VeskDesigner"), std::string::npos)
      << store.FilePath();
}

// The patterns in the label are rewritten with spaces as well, whether they were parted by commas
// or semicolons, and ";;" joins the entries.
TEST(Dialogs, WindowsFilterBecomesQtFilter) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"XML Files (*.xml)|*.xml||", "XML Files (*.xml)"},
      // "*.*" is every file, with a dot or without.
      {"Pictures (*.bmp;*.png)|*.bmp;*.png|All Files (*.*)|*.*||",
       "Pictures (*.bmp *.png);;All Files (*)"},
      {"Image Files (*.png, *.jpg, *.bmp)|*.png; *.jpg; *.bmp||", "Image Files (*.png *.jpg *.bmp)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::QtFilterFromWindows(c.in), c.out) << c.in;
}

TEST(Dialogs, RecordingDialogsAnswerInOrderAndRecordTexts) {
  platform::ScopedRecordingDialogs dialogs;
  dialogs->messageAnswers = {platform::MessageResult::Yes};
  dialogs->fileAnswers = {std::string("/x/y.xml")};
  EXPECT_EQ(platform::ShowMessage("Save?", platform::MessageButtons::YesNo), platform::MessageResult::Yes);
  // The single prepared answer was used by the first question, so this one falls back to Cancel.
  // File requests work alike: the save takes the only path and the open gets nothing, yet both are
  // recorded.
  EXPECT_EQ(platform::ShowMessage("Again?", platform::MessageButtons::YesNo), platform::MessageResult::Cancel);
  EXPECT_EQ(platform::Dialogs().SaveFile({}), std::optional<std::string>("/x/y.xml"));
  EXPECT_EQ(platform::Dialogs().OpenFile({}), std::nullopt);
  EXPECT_EQ(dialogs->MessageTexts(), (std::vector<std::string>{"Save?", "Again?"}));
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "save");
}

}  // namespace
