// Design files on disk: the exact bytes of a saved design, save and open
// round trips, failed saves that keep the old file, failed opens that build
// nothing, and designs from buffers and resources.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "designer/document/info_files.h"
#include "platform/win/codepage.h"
#include "tests/designer/canvas/design_fixture.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"

using namespace designer;

using testsupport::RunAsNobody;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The EXPECT does not stop the test, so a refused save still goes on to the read and shows up as a
// byte mismatch too. The file stays in `dir` under `name`, and several tests open it again from
// there.
std::string SaveBytes(CDiagramContainer& c, const TempDir& dir, const std::string& name) {
  std::string path = (dir / name).string();
  EXPECT_TRUE(c.SaveToXmlFile(path));
  return ReadFile(path);
}

TEST(DesignFile, OneButtonDesignMatchesTheGoldenFile) {
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  c.Add(CreateToolboxWidget(0, 30, 40));
  TempDir dir;
  std::string bytes = SaveBytes(c, dir, "one_button.xml");
  // The golden file is found through VESK_TEST_DATA or, without it, a path relative to the working
  // folder. Any change to the writer's order, indentation or line ends shows up here.
  EXPECT_EQ(bytes, ReadFile(designfiles::DataDir() / "one_button.xml"));
}

TEST(DesignFile, NewCanvasFileHasTheDeclarationAndNoLineEndAfterTheTree) {
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  TempDir dir;
  std::string bytes = SaveBytes(c, dir, "empty.xml");
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<BCGP_CONTAINER>\r\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_NE(bytes.find("\r\n\t\t<VERSION>1</VERSION>\r\n"), std::string::npos);
  // A canvas without widgets writes no element list at all, not an empty one.
  EXPECT_EQ(bytes.find("ELEMENTS"), std::string::npos);
  const std::string tail = "\r\n</BCGP_CONTAINER>";
  // The sizes are unsigned: with fewer bytes than the tail the subtraction below would wrap around
  // and substr would throw, so the test has to stop here.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST(DesignFile, SaveOpenSaveGivesTheSameBytesForEveryKind) {
  TempDir dir;
  CDiagramContainer first;
  designfiles::SetUpNewDesign(first);
  designfiles::AddEveryKind(first, true);
  std::string saved = SaveBytes(first, dir, "a.xml");

  CDiagramContainer second;
  ASSERT_TRUE(second.LoadFromXmlFile((dir / "a.xml").string()));
  // This must be an ASSERT, because the loop below fetches objects 0 to 12 from both containers.
  ASSERT_EQ(second.GetCount(), 13);
  // Equal bytes alone would not notice a property that both saves leave out or that the load
  // resets the same way; the loop below compares the values for that reason.
  EXPECT_EQ(SaveBytes(second, dir, "b.xml"), saved);

  // And the values themselves came back, zeros and empty texts included.
  for (int i = 0; i < 13; ++i) {
    kit::DiagramObject* a = first.GetObject(i);
    kit::DiagramObject* b = second.GetObject(i);
    EXPECT_EQ(a->GetRect(), b->GetRect()) << i;
    EXPECT_EQ(a->GetItemID(), b->GetItemID()) << i;
    // Each widget is one of two classes, and the first container's object decides which checks
    // run. A kind that is neither fails at the ASSERT on `ia` in the other branch.
    if (auto* wa = dynamic_cast<CVeskCustom*>(a)) {
      auto* wb = dynamic_cast<CVeskCustom*>(b);
      ASSERT_NE(wb, nullptr) << i;
      EXPECT_EQ(wb->m_nShapeType, wa->m_nShapeType);
      EXPECT_EQ(wb->GetTextItem(0)->GetText(), wa->GetTextItem(0)->GetText());
      EXPECT_EQ(wb->GetTextItem(0)->GetTextColor(), wa->GetTextItem(0)->GetTextColor());
      // ChangeEveryProperty sets the total count to 0 on each CVeskCustom. A reader that took 0
      // for a missing value would bring back the initial value instead.
      if (wa->m_nShapeType == 8) {
        EXPECT_EQ(wb->m_nTotalCount, 0);
      }
      // The tick type depends on the item's salt: "Top_Left" for an odd one, an empty text for an
      // even one. Comparing with the first container holds for either.
      if (wa->m_nShapeType == 7) {
        EXPECT_EQ(wb->m_strTickType, wa->m_strTickType);
      }
      if (wa->m_nShapeType == 11) {
        EXPECT_EQ(wb->m_nMaxValue, 0);
      }
    } else {
      auto* ia = dynamic_cast<CCustomImageObject*>(a);
      auto* ib = dynamic_cast<CCustomImageObject*>(b);
      ASSERT_NE(ia, nullptr) << i;
      ASSERT_NE(ib, nullptr) << i;
      EXPECT_EQ(ib->m_nShapeType, ia->m_nShapeType);
      EXPECT_EQ(ib->m_strPath, ia->m_strPath);
      EXPECT_EQ(ib->m_strPath2, ia->m_strPath2);
      if (ia->m_nShapeType == 10) {
        EXPECT_EQ(ib->m_nMinAngle, 0);
        EXPECT_EQ(ib->m_nNeedleX, 0u);
        // The angle is signed and must come back with its sign, while the needle position above is
        // unsigned and must come back as 0.
        EXPECT_EQ(ib->m_nMaxAngle, -10);
      }
    }
  }
}

TEST(DesignFile, ReadingThenBuildingOpensAsOneLoadDoes) {
  TempDir dir;
  CDiagramContainer source;
  designfiles::SetUpNewDesign(source);
  designfiles::AddEveryKind(source, true);
  const std::string saved = SaveBytes(source, dir, "a.xml");

  // The reading tells a design from anything else and builds nothing.
  CBCGPVisualInfo records;
  // LoadFromXmlFile does its work in one call; here the same work is split in two. The records
  // filled by this step are all that the build below gets, as it takes no path.
  ASSERT_TRUE(ReadDesignFile(records, (dir / "a.xml").string()));
  WriteFile(dir / "notes.xml", "hello");
  CBCGPVisualInfo notes;
  EXPECT_FALSE(ReadDesignFile(notes, (dir / "notes.xml").string()));

  // The build from those records is the design, byte for byte.
  CDiagramContainer built;
  ASSERT_TRUE(BuildFromRecords(built, records));
  ASSERT_EQ(built.GetCount(), 13);
  EXPECT_EQ(SaveBytes(built, dir, "b.xml"), saved);
}

TEST(DesignFile, SavingOverAReadOnlyFileFailsAndKeepsIt) {
  TempDir dir;
  fs::path path = dir / "locked.xml";
  WriteFile(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  CDiagramContainer c;
  designfiles::AddEveryKind(c, false);
  // Replacing a file by renaming another over it needs write permission on the folder only, which
  // this test has. The refusal must therefore come from the mode of the file itself.
  EXPECT_FALSE(c.SaveToXmlFile(path.string()));
  EXPECT_EQ(ReadFile(path), "old");
}

TEST(DesignFile, SaveIntoAFolderThatCannotBeWrittenFails) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  CDiagramContainer c;
  designfiles::AddEveryKind(c, false);
  // The save does not create missing parent folders; the caller has to provide them.
  EXPECT_FALSE(c.SaveToXmlFile((dir / "missing" / "a.xml").string()));
  EXPECT_FALSE(c.SaveToXmlFile((dir / "file" / "a.xml").string()));  // a file, not a folder
  EXPECT_FALSE(c.SaveToXmlFile(""));
}

TEST(DesignFile, SaveThatRunsOutOfSpaceKeepsTheOldFileAndLeavesNoTemporary) {
  TempDir dir;
  fs::path path = dir / "design.xml";
  WriteFile(path, "the design that was there");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  CDiagramContainer c;
  designfiles::AddEveryKind(c, true);

  // A file size limit makes the write fail as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the write
  // fail with an error that the save can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without privileges. 512 bytes is too little for a design with all thirteen widgets.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL saved = c.SaveToXmlFile(path.string());
  // The limit and the signal handler are put back before the first check, since a failing check
  // writes output and the limit covers the whole process.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(path), "the design that was there");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // The one entry is design.xml. A temporary file left by the failed save would make it two.
  EXPECT_EQ(files, 1);

  // With room again the save replaces it and keeps its permissions.
  ASSERT_TRUE(c.SaveToXmlFile(path.string()));
  EXPECT_NE(ReadFile(path), "the design that was there");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DesignFile, FailedOpensBuildNothing) {
  TempDir dir;
  CDiagramContainer source;
  designfiles::SetUpNewDesign(source);
  designfiles::AddEveryKind(source, true);
  std::string whole = SaveBytes(source, dir, "whole.xml");

  // The cases run from no bytes at all to a file that lacks only its last three characters. That
  // one ends in "</BCGP_CONTAIN", so a reader that ignored an unclosed root would wrongly accept
  // it.
  struct Case {
    std::string name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one character", "<"},
      {"no header", "<BCGP_CONTAINER></BCGP_CONTAINER>"},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"truncated at the end", whole.substr(0, whole.size() - 3)},
      {"not a design", "hello"},
  };
  for (const Case& t : cases) {
    WriteFile(dir / "broken.xml", t.bytes);
    // Opening adds to a container, so each case needs a fresh one for the count of 0 to show that
    // no widget was built before the error was found.
    CDiagramContainer c;
    EXPECT_FALSE(c.LoadFromXmlFile((dir / "broken.xml").string())) << t.name;
    EXPECT_EQ(c.GetCount(), 0) << t.name;
  }
  CDiagramContainer c;
  EXPECT_FALSE(c.LoadFromXmlFile((dir / "no such file.xml").string()));
}

// Sorted, because a directory iterator gives its entries in no fixed order. Hidden files are
// listed too, so a forgotten temporary appears under any name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}


TEST(DesignFile, OpeningAnythingButARegularFileFailsAtOnce) {
  TempDir dir;
  fs::create_directory(dir / "folder.xml");
  fs::create_directory_symlink(dir / "folder.xml", dir / "link-to-folder.xml");
  // Opening a pipe for reading normally waits until somebody opens it for writing, so a plain open
  // could hang the test. The kind of file has to be found out from its path before it is opened.
  testsupport::FifoWatch fifo(dir / "pipe.xml");
  // The link must be judged by its target, /dev/zero never reaches an end of file, and /dev/null
  // reads as an empty file.
  const std::vector<std::string> paths = {(dir / "folder.xml").string(),
                                          (dir / "link-to-folder.xml").string(),
                                          fifo.path().string(), "/dev/zero", "/dev/null"};
  for (const std::string& path : paths) {
    CDiagramContainer c;
    EXPECT_FALSE(c.LoadFromXmlFile(path)) << path;
    EXPECT_EQ(c.GetCount(), 0) << path;
  }
  EXPECT_FALSE(fifo.WasOpened());
}

TEST(DesignFile, SaveWritesThroughALinkAndKeepsThePermissionBits) {
  TempDir dir;
  fs::create_directory(dir / "real");
  WriteFile(dir / "real" / "design.xml", "older design");
  chmod((dir / "real" / "design.xml").c_str(), 0640);
  // The target is relative and counts from the folder of the link, not from the working folder. A
  // save that resolved it from the working folder would miss the design.
  fs::create_symlink("real/design.xml", dir / "link.xml");
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  designfiles::AddEveryKind(c, true);

  ASSERT_TRUE(c.SaveToXmlFile((dir / "link.xml").string()));
  // Renaming a new file over the path given would turn the link into a regular file and leave the
  // older design behind it.
  EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
  // The comparison copy goes into `dir`, not into "real", so that the listing of "real" below
  // still shows the design alone.
  EXPECT_EQ(ReadFile(dir / "real" / "design.xml"), SaveBytes(c, dir, "direct.xml"));
  EXPECT_EQ(fs::status(dir / "real" / "design.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"design.xml"});
}

TEST(DesignFile, SaveWritesInPlaceWhereTheFolderTakesNoNewFile) {
  TempDir dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  WriteFile(folder / "design.xml", "older design");
  // The other user must be able to pass through the temporary folder to reach the one inside it.
  chmod(dir.path().c_str(), 0755);
  chown((folder / "design.xml").c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
  chmod((folder / "design.xml").c_str(), 0644);
  // Mode 0555 lets the folder be entered and listed but takes no new entries. The design in it
  // belongs to the other user and stays writable, so writing into the existing file is the only
  // way to save.
  chmod(folder.c_str(), 0555);
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  designfiles::AddEveryKind(c, true);
  const std::string expected = SaveBytes(c, dir, "expected.xml");

  // The file modes would not hold back root, hence the other user. The status tells what went
  // wrong: 1 if the save in place failed, 2 if a new file could be made after all.
  const int status = RunAsNobody([&] {
    if (!c.SaveToXmlFile((folder / "design.xml").string())) return 1;
    // No new file can be made there at all.
    if (c.SaveToXmlFile((folder / "fresh.xml").string())) return 2;
    return 0;
  });
  // Write permission comes back before the checks, so that the temporary folder can be emptied
  // whatever their result.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(folder / "design.xml"), expected);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"design.xml"});
}

// A failed save of a design written in place (its folder takes no new file)
// keeps the older design byte for byte: under a file size limit, and on a
// full disk where the new design needs more room than the older one.
TEST(DesignFile, FailedSaveInAFolderThatTakesNoNewFileKeepsTheOlderDesign) {
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  designfiles::AddEveryKind(c, true);
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
    testsupport::WriteLimitPlace place(fullDisk, 256 << 10);
    // A place that cannot be set up on this machine skips its own round only; the other one still
    // runs.
    if (place.Skipped()) continue;
    const auto& root = place.Root();
    const fs::path folder = root / "locked";
    fs::create_directory(folder);
    const std::string older = "older design";
    WriteFile(folder / "design.xml", older);
    chown((folder / "design.xml").c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
    // The order matters: the folder and the older design need room, so they are made before the
    // disk is filled, and the folder is closed to new files last.
    place.FillDisk();
    chmod(folder.c_str(), 0555);
    const int status = RunAsNobody([&] {
      std::optional<testsupport::FileSizeLimit> limit;
      // The limit is set inside the callable, so it covers the save and ends with the callable.
      // The optional leaves it out in the full disk round, where the lack of space alone must
      // cause the failure.
      if (!fullDisk) limit.emplace(1000);
      // The result is turned round: 0 means that the save failed, as it must here.
      return c.SaveToXmlFile((folder / "design.xml").string()) ? 1 : 0;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(folder / "design.xml"), older);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"design.xml"});
  }
}

TEST(DesignFile, OpeningAddsToWhatTheContainerHolds) {
  TempDir dir;
  CDiagramContainer source;
  designfiles::SetUpNewDesign(source);
  source.Add(CreateToolboxWidget(0, 30, 40));
  SaveBytes(source, dir, "one.xml");
  CDiagramContainer c;
  c.Add(CreateToolboxWidget(3, 0, 0));
  ASSERT_TRUE(c.LoadFromXmlFile((dir / "one.xml").string()));
  // One widget was there and one came from the file. Loading does not clear the container, so a
  // caller that wants only the file's widgets must start with an empty one.
  EXPECT_EQ(c.GetCount(), 2);
}

TEST(DesignFile, FileWithAByteOrderMarkOpensLikeOneWithout) {
  TempDir dir;
  std::string golden = ReadFile(designfiles::DataDir() / "one_button.xml");
  // The mark is the three bytes EF BB BF ahead of the XML declaration; a reader that expects the
  // declaration at byte 0 would refuse the file.
  WriteFile(dir / "bom.xml", "\xEF\xBB\xBF" + golden);
  CDiagramContainer c;
  ASSERT_TRUE(c.LoadFromXmlFile((dir / "bom.xml").string()));
  ASSERT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.GetObject(0)->GetTextItem(0)->GetText(), "Button");
}

TEST(DesignFile, BufferAndResourceLoads) {
  std::string golden = ReadFile(designfiles::DataDir() / "one_button.xml");
  CDiagramContainer fromBuffer;
  ASSERT_TRUE(fromBuffer.LoadFromXmlBuffer(golden));
  EXPECT_EQ(fromBuffer.GetCount(), 1);
  EXPECT_FALSE(fromBuffer.LoadFromXmlBuffer("<HEADER></HEADER>"));
  // The refused buffer neither adds to the widget loaded before nor removes it.
  EXPECT_EQ(fromBuffer.GetCount(), 1);

  CDiagramContainer byName;
  ASSERT_TRUE(byName.LoadFromXmlResource("one_button"));
  EXPECT_EQ(byName.GetObject(0)->GetRect(), kit::Rect(30, 40, 130, 90));
  CDiagramContainer byNumber;
  // 0x10000 + 171 is 65707, whose low 16 bits are 171 again, so this opens the same resource as
  // the plain number 171.
  EXPECT_TRUE(byNumber.LoadFromXmlResource(0x10000u + 171u));  // low 16 bits name it
  EXPECT_EQ(byNumber.GetCount(), 1);
  CDiagramContainer missing;
  EXPECT_FALSE(missing.LoadFromXmlResource("nothing here"));
  EXPECT_FALSE(missing.LoadFromXmlResource(5u));
}

TEST(DesignFile, TextOutsideAsciiIsStoredAsUtf8AndReadBackUnchanged) {
  // The literal is split before the "e" because a hex escape takes in all hex digits that follow,
  // and "\x9Fe" would be read as one character.
  const std::string text = platform::Utf8ToAnsi("Gr\xC3\xBC\xC3\x9F" "e");  // in the ANSI set
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  kit::DiagramObject* label = c.Add(CreateToolboxWidget(3, 0, 0));
  label->SetTextItem(0, text, kit::Color(0, 0, 0, 1));
  TempDir dir;
  std::string bytes = SaveBytes(c, dir, "text.xml");
  EXPECT_NE(bytes.find("<TEXT_VALUE>Gr\xC3\xBC\xC3\x9F" "e</TEXT_VALUE>"), std::string::npos);
  CDiagramContainer back;
  ASSERT_TRUE(back.LoadFromXmlFile((dir / "text.xml").string()));
  // Widgets hold their text in the ANSI code page and the file holds UTF-8, so saving converts one
  // way and opening a file converts back.
  EXPECT_EQ(back.GetObject(0)->GetTextItem(0)->GetText(), text);
}

TEST(DesignFile, BufferTextIsTakenAsItStands) {
  // UTF-8 bytes in a buffer are not converted again.
  std::string golden = ReadFile(designfiles::DataDir() / "one_button.xml");
  std::string text = golden;
  std::string::size_type at = text.find("<TEXT_VALUE>Button</TEXT_VALUE>");
  ASSERT_NE(at, std::string::npos);
  // 31 is the length of the text searched for: 12 for the opening tag, 6 for "Button" and 13 for
  // the closing tag.
  text.replace(at, 31, "<TEXT_VALUE>B\xC3\xA4</TEXT_VALUE>");
  CDiagramContainer c;
  ASSERT_TRUE(c.LoadFromXmlBuffer(text));
  EXPECT_EQ(c.GetObject(0)->GetTextItem(0)->GetText(), "B\xC3\xA4");
}

}  // namespace
