// The board's packets in process: the memory map, File-I/O replies, the
// file transfer chunks and the progress of large transfers.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "console/my_link_warden.h"
#include "tests/console/board_sim.h"
#include "tests/support/temp_dir.h"

using namespace console;

namespace {

struct Link {
  boardsim::BoardSimulator board;
  boardsim::SimTransport transport{board};
  CMyLinkWarden warden;
  std::string out;
  Link() {
    warden.SetOutput([this](std::string_view s) { out += s; });
    warden.SetKorean(false);
    warden.AttachTransport(&transport);
    warden.m_bConnected = true;
  }
};

struct MapFields {
  DWORD flashStart, flashSize, flashSector, ramStart, ramSize, nandSize, nandBlock, nandPage;
  bool operator==(const MapFields&) const = default;
};

MapFields Fields(const CLinkWarden& w) {
  return {w.m_nFlashStart, w.m_nFlashSize, w.m_nFlashSector, w.m_nRamStart,
          w.m_nRamSize,    w.m_nNandSize,  w.m_nNandBlock,   w.m_nNandPage};
}

TEST(ConsoleMemoryMap, TableOfReplies) {
  struct Case {
    const char* name;
    const char* xml;
    bool ok;
    MapFields fields;
    const char* out;
  };
  const Case cases[] = {
      {"flash and ram",
       "<memory-map><memory type=\"flash\" start=\"0\" length=\"1048576\" sectorsize=\"4096\"/>"
       "<memory type=\"ram\" start=\"536870912\" length=\"8388608\"/></memory-map>",
       true, {0, 1048576, 4096, 536870912, 8388608, 0, 0, 0}, ""},
      {"hex forms read as 0",
       "<m><memory type=\"flash\" start=\"0x1000\" length=\"0x100000\" sectorsize=\"4096\"/></m>",
       true, {0, 0, 4096, 0, 0, 0, 0, 0}, ""},
      {"missing attributes inherit from the previous memory element",
       "<map><memory type=\"flash\" start=\"16\" length=\"1024\" sectorsize=\"512\" pagesize=\"2048\" "
       "blocksize=\"65536\"/><memory type=\"nand\" length=\"4096\"/><memory type=\"ram\"/></map>",
       true, {16, 1024, 512, 16, 4096, 4096, 65536, 2048}, ""},
      {"names and types in any case, other elements skipped",
       "<MAP><property/><MEMORY type=\"RAM\" start=\"1\" length=\"2\"/><Memory TYPE=\"flash\" "
       "type=\"Flash\" length=\"8\"/></MAP>",
       true, {1, 8, 0, 1, 2, 0, 0, 0}, ""},
      {"unknown type ignored", "<m><memory type=\"rom\" length=\"5\"/></m>", true,
       {0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"not XML", "this is not xml <", false, {0, 0, 0, 0, 0, 0, 0, 0}, "Invalid Memory-map data\n"},
      {"empty", "", false, {0, 0, 0, 0, 0, 0, 0, 0}, "Invalid Memory-map data\n"},
      {"root without children", "<memory-map/>", false, {0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"decimal numbers beyond the int range saturate as atoi does",
       "<m><memory type=\"flash\" start=\"-1\" length=\"4294967296\" sectorsize=\"3000000000\"/>"
       "<memory type=\"ram\" start=\"-99999999999\" length=\"2147483647\"/></m>",
       true, {0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x80000000, 0x7FFFFFFF, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    Link l;
    EXPECT_EQ(l.warden.ParseMemoryMap(c.xml), c.ok) << c.name;
    EXPECT_TRUE(Fields(l.warden) == c.fields) << c.name;
    EXPECT_EQ(l.out, c.out) << c.name;
  }
}

TEST(ConsoleMemoryMap, BrokenMapLeavesTheOldValues) {
  Link l;
  ASSERT_TRUE(l.warden.ParseMemoryMap("<m><memory type=\"ram\" length=\"77\"/></m>"));
  EXPECT_FALSE(l.warden.ParseMemoryMap("<m><memory type=\"ram\" length=\"1\"></m>"));
  EXPECT_EQ(l.warden.m_nRamSize, 77u);
}

TEST(ConsoleFileReply, TableOfReplies) {
  struct Case {
    const char* reply;
    bool ok;
    DWORD result;
    int error;
  };
  const Case cases[] = {
      {"F,1a,0", true, 0x1A, 0}, {"F -1,2", true, 0xFFFFFFFF, 2}, {"F1a", false, 0, 0},
      {"F", false, 0, 0},        {"F,", false, 0, 0},             {"F,10", true, 0x10, 0},
      {"G,1", false, 0, 0},      {"F,-1,-2", true, 0xFFFFFFFF, -2}, {"", false, 0, 0},
      {"F,0x1a,0x2", true, 0x1A, 2},
      {"F,100000000", true, 0xFFFFFFFF, 0},  // beyond 32 bits: saturates, never wraps to 0
      {"F,1000000ff", true, 0xFFFFFFFF, 0},
      {"F,1,ffffffff", true, 1, 0x7FFFFFFF}, {"F,1,-80000001", true, 1, INT_MIN},
  };
  for (const Case& c : cases) {
    DWORD result = 0;
    int error = 99;
    EXPECT_EQ(CLinkWarden::ParseFileReply(c.reply, result, &error), c.ok) << c.reply;
    if (c.ok) {
      EXPECT_EQ(result, c.result) << c.reply;
      EXPECT_EQ(error, c.error) << c.reply;
    }
  }
}

TEST(ConsoleFileReply, MinusOneFailsEveryFilePacket) {
  Link l;
  DWORD v = 0;
  int error = 0;
  EXPECT_FALSE(l.warden.RemoteFileSize("missing", v));
  EXPECT_FALSE(l.warden.RemoteFileOpen("missing", 0, v, &error));
  EXPECT_EQ(error, 2);
  EXPECT_FALSE(l.warden.RemoteFileClose(42, v));
  EXPECT_FALSE(l.warden.RemoteFileUnlink("missing", v));
  EXPECT_EQ(l.board.Requests(), (std::vector<std::string>{"vFile:size:missing", "vFile:open:missing,0",
                                                          "vFile:close:2a", "vFile:unlink:missing"}));
}

TEST(ConsoleRemoteFiles, SizeBeyond32BitsIsRefusedInsteadOfWrappedSmall) {
  testsupport::TempDir dir;
  for (const int64_t size : {int64_t{0x100000000}, int64_t{0x100000010}}) {
    Link l;
    l.board.files["big"].data.assign(16, 7);
    l.board.faults.fileSize = size;
    const std::string local = (dir / "big.out").string();
    EXPECT_EQ(l.warden.ExecuteLine(("remote_fileread big " + local).c_str()), 0) << size;
    EXPECT_EQ(l.out, "Error: Command not completed\n") << size;
    for (const auto& r : l.board.Requests()) EXPECT_NE(r.rfind("vFile:open:", 0), 0u) << r;
    EXPECT_FALSE(std::filesystem::exists(local)) << size;
  }
}

TEST(ConsoleRemoteFiles, LastChunksOfOneToThreeBytesComeBackWhole) {
  testsupport::TempDir dir;
  for (const size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{32745}, size_t{32746}}) {
    Link l;
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    l.board.files["f.bin"].data = data;
    const std::string local = (dir / ("f" + std::to_string(size))).string();
    ASSERT_EQ(l.warden.ExecuteLine(("rfr f.bin " + local).c_str()), 1) << size << l.out;
    EXPECT_EQ(testsupport::ReadFile(local), std::string(data.begin(), data.end())) << size;
  }
}

// What goes on the wire for each board command: every number in lower-case
// hexadecimal without prefix or leading zeros; data packets are shown up to
// the end of their header.
TEST(ConsoleBoardPackets, CommandsSendTheBoardsRequestTexts) {
  testsupport::TempDir dir;
  const auto file = [&](const char* name, size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 13 + 5);
    testsupport::WriteFile(dir / name, data);
    return (dir / name).string();
  };
  struct Case {
    std::string line;
    std::vector<std::string> requests;
  };
  const std::string twelve = file("twelve.bin", 12), nand = file("nand.bin", 3000),
                    small = file("small.bin", 1000);
  std::vector<std::string> flashReads;
  for (int i = 0; i < 12; ++i) flashReads.push_back("vFlashRead:ab00" + std::string(1, "0123456789ab"[i]) + ",1");
  std::vector<std::string> flash = {"vFlashErase:ab000,c", "vFlashWrite:ab000,c:"};
  flash.insert(flash.end(), flashReads.begin(), flashReads.end());
  const Case cases[] = {
      {"flash_filewrite 0xab000 " + twelve, flash},
      {"flash_fileread 0xAB000 26 " + (dir / "f.out").string(), {"vFlashRead:ab000,1a"}},
      {"flash_erase 0x1F 0x2", {"vFlashErase:1f,2"}},
      {"nand_filewrite 0x20800 " + nand,
       {"vNandErase:1,1:", "vNandWritePage:41,800:", "vNandWritePage:42,800:", "vNandReadPage:41,1",
        "vNandReadPage:42,1"}},
      {"run 0xABCDEF", {"vRunAt:abcdef"}},
      {"remote_filewrite t.bin " + small, {"vFile:open:t.bin,1", "vFile:pwrite:2a,0,", "vFile:close:2a"}},
      {"remote_fileread t.bin " + (dir / "t.out").string(),
       {"vFile:size:t.bin", "vFile:open:t.bin,0", "vFile:pread:2b,3e8,0", "vFile:close:2b"}},
      {"remote_filedelete t.bin", {"vFile:unlink:t.bin"}},
  };
  Link l;
  ASSERT_TRUE(l.warden.ParseMemoryMap(l.board.memoryMap.c_str()));
  l.board.nextDescriptor = 0x2a;
  size_t seen = 0;
  for (const Case& c : cases) {
    l.out.clear();
    EXPECT_EQ(l.warden.ExecuteLine(c.line.c_str()), 1) << c.line << "\n" << l.out;
    std::vector<std::string> sent;
    const auto& all = l.board.Requests();
    for (; seen < all.size(); ++seen) {
      std::string r = all[seen];
      for (const char* data : {"vFlashWrite:", "vNandWritePage:"})
        if (r.rfind(data, 0) == 0) r = r.substr(0, r.find(':', r.find(',')) + 1);
      if (r.rfind("vFile:pwrite:", 0) == 0) r = r.substr(0, r.find(',', r.find(',') + 1) + 1);
      sent.push_back(r);
    }
    EXPECT_EQ(sent, c.requests) << c.line;
  }
}

TEST(ConsoleBoardPackets, RunAtNeedsOnlyTheAcknowledgement) {
  Link l;
  EXPECT_TRUE(l.warden.RunAt(0x1234));
  EXPECT_EQ(l.board.HostLog(), boardsim::Frame("vRunAt:1234"));
  EXPECT_EQ(l.transport.Pending(), 0u);
}

TEST(ConsoleBoardPackets, FlashWriteOfEscapableBytesStaysInOnePacketBuffer) {
  Link l;
  std::vector<BYTE> data(65512, '}');
  ASSERT_TRUE(l.warden.FlashErase(0, 65536));
  ASSERT_TRUE(l.warden.FlashWrite(0, data.data(), 65512));
  for (const auto& r : l.board.Requests()) EXPECT_LT(r.size(), 65536u);
  EXPECT_GT(l.board.Requests().size(), 2u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), l.board.flash.begin()));
  std::vector<BYTE> back(65512);
  ASSERT_TRUE(l.warden.FlashRead(0, back.data(), 65512));
  EXPECT_EQ(back, data);
}

TEST(ConsoleBoardPackets, FlashPiecesStayAlignedWhenEscapingShortensThem) {
  Link l;
  // Every byte escapes to two: a piece carries about half of 64 KiB, and
  // still a multiple of 4 bytes.
  const std::vector<BYTE> data(400000, '#');
  ASSERT_TRUE(l.warden.FlashWrite(0, data.data(), 400000));
  std::vector<std::string> heads;
  for (const auto& r : l.board.Requests()) {
    ASSERT_EQ(r.rfind("vFlashWrite:", 0), 0u);
    const std::string head = r.substr(0, r.find(':', 12));
    const size_t comma = head.find(',');
    const unsigned long at = std::stoul(head.substr(12, comma - 12), nullptr, 16);
    EXPECT_EQ(at % 4, 0u) << head;
    EXPECT_LT(r.size(), 65536u);
    heads.push_back(head);
  }
  ASSERT_GE(heads.size(), 2u);
  EXPECT_EQ(heads[0], "vFlashWrite:0,7ff4");
  EXPECT_EQ(heads[1], "vFlashWrite:7ff4,7ff4");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), l.board.flash.begin()));
}

TEST(ConsoleBoardPackets, FlashErrorRepliesFailAndFlashBytesLikeOneAreData) {
  Link l;
  l.board.faults.flashReadErrors = true;
  std::vector<BYTE> back(0x20, 0xCC);
  EXPECT_FALSE(l.warden.FlashRead(0xFFFF0, back.data(), 0x20));
  EXPECT_FALSE(l.warden.FlashRead(0x100000, back.data(), 2));
  // Three flash bytes "E0A" are read back as they are, also at the flash's
  // first byte.
  for (DWORD at : {0x100u, 0x0u}) {
    l.board.flash[at] = 'E';
    l.board.flash[at + 1] = '0';
    l.board.flash[at + 2] = 'A';
    l.board.ClearLog();
    BYTE three[3] = {};
    ASSERT_TRUE(l.warden.FlashRead(at, three, 3)) << at;
    EXPECT_EQ(std::string(three, three + 3), "E0A");
    EXPECT_EQ(l.board.Requests().size(), 2u) << "asked again for four bytes";
  }
}

TEST(ConsoleBoardPackets, ProgressOfFilesAbove21MegabytesDoesNotOverflow) {
  testsupport::TempDir dir;
  Link l;
  const size_t size = 22'000'000;
  testsupport::WriteFile(dir / "big.bin", std::string(size, 'a'));
  const std::string line = "filewrite 0x10000000 " + (dir / "big.bin").string();
  ASSERT_EQ(l.warden.ExecuteLine(line.c_str()), 1) << l.out.substr(0, 200);
  EXPECT_NE(l.out.find("\t10% (2419999/22000000)\r"), std::string::npos);
  EXPECT_NE(l.out.find("\t100% (22000000/22000000)\r"), std::string::npos);
  EXPECT_EQ(l.out.find("-"), std::string::npos) << "no negative figures";
}

TEST(ConsoleBoardPackets, TenthChunkTable) {
  struct Case {
    DWORD size, chunk;
  };
  for (const Case c : {Case{100, 10}, Case{5, 5}, Case{1000, 109}, Case{12, 1}, Case{1, 1},
                       Case{0xFFFFFFFF, 472446402}}) {
    EXPECT_EQ(CMyLinkWarden::TenthChunk(c.size), c.chunk) << c.size;
  }
}

}  // namespace
