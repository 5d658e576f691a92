// Every console command end to end: the shell, over the serial transport on
// a socat pseudo-terminal pair, to the simulated board on the other end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/my_link_warden.h"
#include "tests/console/board_sim.h"
#include "tests/console/pty_line.h"
#include "tests/support/temp_dir.h"

using namespace console;

namespace {

using boardsim::BoardSimulator;
using Bytes = std::vector<uint8_t>;

class NoUsb : public platform::UsbBus {
 public:
  std::vector<std::unique_ptr<platform::UsbDeviceIo>> ListDevices() override { return {}; }
};

Bytes Pattern(size_t n, unsigned seed = 3) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 37 + seed + (i >> 9)) & 0xFF);
  return v;
}

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
  return n;
}

class ConsoleCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::HaveProgram("socat")) << "install the Debian package socat";
    line = std::make_unique<boardsim::SocatLine>(dir.path());
    server = std::make_unique<boardsim::BoardServer>(board, line->BoardPath());
    warden.SetOutput([this](std::string_view s) { out += s; });
    warden.SetKorean(false);
    warden.SetUsbBus(std::make_unique<NoUsb>());
    warden.SetReplyTimeout(2000);
  }
  void TearDown() override { server->Stop(); }
  int Run(const std::string& command) {
    out.clear();
    return warden.ExecuteLine(command.c_str());
  }
  void Connect() {
    ASSERT_EQ(Run("target com " + line->HostPath() + " 256000"), 1) << out;
    out.clear();
  }
  template <class F>
  auto Board(F f) {
    return server->WithBoard(f);
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  void Write(const char* name, const Bytes& data) { testsupport::WriteFile(dir / name, Str(data)); }
  Bytes Read(const std::string& path) {
    const std::string s = testsupport::ReadFile(path);
    return Bytes(s.begin(), s.end());
  }
  std::vector<std::string> Requests(const char* prefix) {
    return Board([&](BoardSimulator& b) {
      std::vector<std::string> r;
      for (const auto& q : b.Requests())
        if (q.rfind(prefix, 0) == 0) r.push_back(q);
      return r;
    });
  }

  testsupport::TempDir dir;
  std::unique_ptr<boardsim::SocatLine> line;
  BoardSimulator board;
  std::unique_ptr<boardsim::BoardServer> server;
  CMyLinkWarden warden;
  std::string out;
};

TEST_F(ConsoleCommands, TargetConnectsReadsIdentityAndMemoryMap) {
  ASSERT_EQ(Run("target com " + line->HostPath() + " 256000"), 1);
  EXPECT_EQ(out,
            "Target is connected\nSimulated board pellan\nMemory information\n"
            "Flash : Sector(0x1000 byte), Total size(0x100000 byte)\nRAM : 0x800000 byte\n");
  EXPECT_EQ(warden.m_nNandBlock, 131072u);
  EXPECT_EQ(warden.m_nNandPage, 2048u);
  EXPECT_EQ(warden.m_nNandSize, 4u << 20);
  EXPECT_EQ(Run("tar com 1 115200"), 0);
  EXPECT_EQ(out, "Target was already connected\n");
}

TEST_F(ConsoleCommands, TargetArgumentChecks) {
  struct Case {
    const char* line;
    const char* out;
  };
  const Case cases[] = {
      {"target", "Error: argument is too few\n"},
      {"target nosuch", "Not supported Name(nosuch) or Device is not connected\n"},
      {"target usb pellan", "Failed to connect Target\n"},
      {"target com 3 9600", "Undefined Baudrate(9600)\nFailed to connect Target\n"},
      {"target com 1 115200 extra", "Invalid argument 1\n"},
      {"target com xyz", "argument is invalid\nInvalid argument xyz\n"},
      {"target com 1 xyz", "argument is invalid\nInvalid argument xyz\n"},
      {"target serial 1", "Invalid argument 1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), 0) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
  EXPECT_FALSE(warden.m_bConnected);
}

TEST_F(ConsoleCommands, BoardCommandsWithoutConnectionFailSilently) {
  Write("f.bin", Pattern(16));
  const std::string f = Path("f.bin");
  for (std::string c : {"run 0x100", "read 0x1000", "writeb 1 2", "writes 1 2", "writew 1 2",
                        "writetest 0 16", "fileread 0 16 x", "flash_erase 0 1",
                        "flash_fileread 0 16 x"}) {
    EXPECT_EQ(Run(c), 0) << c;
    EXPECT_EQ(out, "") << c;
  }
  for (std::string c : {"filewrite 0 ", "filerun 0 ", "flash_filewrite 0 ", "flash_filerun 0 ",
                        "nand_filewrite 0 "}) {
    EXPECT_EQ(Run(c + f), 0) << c;
    EXPECT_EQ(out, "") << c;
  }
}

TEST_F(ConsoleCommands, WordCountChecks) {
  Connect();
  struct Case {
    const char* line;
    const char* out;
  };
  const Case cases[] = {
      {"binarymode", "Error: argument is invalid\n"},
      {"binarymode 1 2", "Error: argument is invalid\n"},
      {"binarymode xyz", "argument is invalid\nError: argument is invalid\n"},
      {"run", "Error: argument is invalid\n"},
      {"run xyz", "argument is invalid\nError: argument is invalid\n"},
      {"read", "argument is too few\n"},
      {"read 1 2 3", "argument is too few\n"},
      {"read xyz", "argument is invalid\nargument is invalid\n"},
      {"writetest 1", "argument is too few\n"},
      {"writeb 1", "argument is too few\n"},
      {"writes 1", "argument is too few\n"},
      {"writew 1", "argument is too few\n"},
      {"writew 1 xyz", "argument is invalid\nargument is invalid\n"},
      {"filewrite 1", "argument is too few\n"},
      {"fileread 1 2", "argument is too few\n"},
      {"filerun 1", "argument is too few\n"},
      {"flash_filewrite 1", "argument is too few\n"},
      {"flash_filerun 1", "argument is too few\n"},
      {"nand_filewrite 1", "argument is too few\n"},
      {"flash_fileread 1 2", "Error: argument is too few\n"},
      {"flash_erase 1", "Error: argument is too few\n"},
      {"remote_fileread a", "Error: argument is invalid\n"},
      {"remote_filewrite a b c", "Error: argument is invalid\n"},
      {"remote_filedelete", "Error: argument is invalid\n"},
      {"filewrite 0 /nonexistent/file.bin", "Failed to open \"/nonexistent/file.bin\"\n"},
      {"flash_filewrite 0 /nonexistent/f", "Failed to open \"/nonexistent/f\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), 0) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
}

TEST_F(ConsoleCommands, BinaryModeSwitchesThePackets) {
  Connect();
  EXPECT_EQ(Run("binarymode 0"), 1);
  EXPECT_EQ(out, "Set Character Mode\n");
  EXPECT_EQ(warden.m_bBinaryMode, 0);
  EXPECT_EQ(Run("bim 5"), 1);
  EXPECT_EQ(out, "Set Binary Mode\n");
  EXPECT_EQ(warden.m_bBinaryMode, 1);
}

TEST_F(ConsoleCommands, WriteValuesAreLittleEndianAndCutToTheirWidth) {
  Connect();
  for (int binary : {0, 1}) {
    warden.m_bBinaryMode = binary;
    const uint32_t base = 0x20000000 + binary * 0x100;
    char line[80];
    std::snprintf(line, sizeof line, "writes %#x 0x5678", base);
    EXPECT_EQ(Run(line), 1);
    std::snprintf(line, sizeof line, "ws %#x 0x123456", base + 4);
    EXPECT_EQ(Run(line), 1);
    std::snprintf(line, sizeof line, "writew %#x 0x11223344", base + 8);
    EXPECT_EQ(Run(line), 1);
    std::snprintf(line, sizeof line, "wb %#x 0x1ff", base + 12);
    EXPECT_EQ(Run(line), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Board([&](BoardSimulator& b) { return b.PeekRange(base, 14); }),
              (Bytes{0x78, 0x56, 0, 0, 0x56, 0x34, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xff, 0}));
  }
}

TEST_F(ConsoleCommands, WriteFailureIsReported) {
  Connect();
  Board([](BoardSimulator& b) { b.faults.errorReplies = true; return 0; });
  EXPECT_EQ(Run("writew 0 1"), 0);
  EXPECT_EQ(out, "Failed to write memory\n");
}

TEST_F(ConsoleCommands, ReadDumpsTheBytes) {
  Connect();
  Board([](BoardSimulator& b) { b.PokeRange(0x1000, {'H', 'i', 0x00, 0x7f}); return 0; });
  EXPECT_EQ(Run("read 0x1000"), 1);
  EXPECT_NE(out.find("00001000:48 " + std::string(45, ' ') + ":H\n"), std::string::npos) << out;
  for (int binary : {0, 1}) {
    warden.m_bBinaryMode = binary;
    EXPECT_EQ(Run("rb 0x1001 3"), 1);
    EXPECT_NE(out.find("00001000:   69 00 7F "), std::string::npos) << out;
    EXPECT_NE(out.find(": i..\n"), std::string::npos) << out;
  }
}

TEST_F(ConsoleCommands, WriteTestWritesThePatternAndVerifies) {
  Connect();
  for (int binary : {0, 1}) {
    warden.m_bBinaryMode = binary;
    EXPECT_EQ(Run("writetest 0x20000000 1000"), 1) << out;
    EXPECT_EQ(out.rfind("start write(1000 byte)...\nwrite time :", 0), 0u) << out;
    EXPECT_NE(out.find(" Byte/Sec\nstart read(1000 byte)...\nread time :"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 10), "verify OK\n");
    const Bytes ram = Board([](BoardSimulator& b) { return b.PeekRange(0x20000000, 1000); });
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(ram[i], i % 256);
  }
}

TEST_F(ConsoleCommands, VerificationNamesTheFirstByteTheBoardDidNotKeep) {
  Connect();
  const Bytes data = Pattern(100);
  Write("v.bin", data);
  struct Case {
    std::string line;
    uint32_t stuckAt;
    uint8_t stuckValue;
    std::string tail;
  };
  const Case cases[] = {
      {"writetest 0x20000000 300", 0x20000105, 0x00,
       " Byte/Sec\nverify Error(offset 0x105) : Write(0x5) != Read(00)\r\n"},
      {"writetest 0x20000000 300", 0x20000010, 0xAB,
       " Byte/Sec\nverify Error(offset 0x10) : Write(0x10) != Read(0xab)\r\n"},
      {"filewrite 0x20001000 " + Path("v.bin") + " verify", 0x20001037,
       static_cast<uint8_t>(~data[0x37]), "verify...\n\t10% (10/100)\r\t20% (20/100)\r"
                                          "\t30% (30/100)\r\t40% (40/100)\r\t50% (50/100)\rverify error!\n"},
  };
  for (int binary : {0, 1}) {
    warden.m_bBinaryMode = binary;
    for (const Case& c : cases) {
      Board([&](BoardSimulator& b) { b.faults.stuckBytes = {{c.stuckAt, c.stuckValue}}; return 0; });
      EXPECT_EQ(Run(c.line), 0) << c.line;
      ASSERT_GE(out.size(), c.tail.size()) << out;
      EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << c.line << " binary " << binary;
    }
  }
}

TEST_F(ConsoleCommands, FileWriteAndFileReadCarryHostFilesInBothModes) {
  Connect();
  const Bytes data = Pattern(100000);
  Write("in.bin", data);
  for (int binary : {0, 1}) {
    warden.m_bBinaryMode = binary;
    const uint32_t at = 0x20000000 + binary * 0x100000;
    char line[256];
    std::snprintf(line, sizeof line, "filewrite %#x %s verify", at, Path("in.bin").c_str());
    ASSERT_EQ(Run(line), 1) << out;
    EXPECT_EQ(out.rfind("start write(100000 bytes)...\n\t10% (10999/100000)\r", 0), 0u) << out;
    EXPECT_NE(out.find("\t100% (100000/100000)\r\nwrite :"), std::string::npos) << out;
    EXPECT_NE(out.find(" bytes/sec \nverify...\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 11), "\nverify OK\n");
    EXPECT_EQ(Board([&](BoardSimulator& b) { return b.PeekRange(at, data.size()); }), data);

    const std::string back = Path(binary ? "back1.bin" : "back0.bin");
    std::snprintf(line, sizeof line, "fr %#x 100000 %s", at, back.c_str());
    ASSERT_EQ(Run(line), 1) << out;
    EXPECT_EQ(out, back + "  was created\n");
    EXPECT_EQ(Read(back), data);
  }
}

TEST_F(ConsoleCommands, FileWriteWithUnknownOptionWritesWithoutVerifying) {
  Connect();
  Write("a.bin", Pattern(100));
  ASSERT_EQ(Run("filewrite 0 " + Path("a.bin") + " check"), 1);
  EXPECT_EQ(out.rfind("invalid option \"check\"\nstart write(100 bytes)...\n", 0), 0u) << out;
  EXPECT_EQ(out.find("verify"), std::string::npos);
  EXPECT_EQ(Count(out, "%"), 10u) << "ten chunks of ten bytes";
}

TEST_F(ConsoleCommands, FileWriteFailureIsReportedWithoutVerify) {
  Connect();
  Write("a.bin", Pattern(100));
  Board([](BoardSimulator& b) { b.faults.errorReplies = true; return 0; });
  EXPECT_EQ(Run("filewrite 0 " + Path("a.bin")), 0);
  EXPECT_NE(out.find("Failed to write memory\n"), std::string::npos) << out;
}

TEST_F(ConsoleCommands, EmptyHostFileIsAClearError) {
  Connect();
  Write("empty.bin", {});
  for (const char* c : {"filewrite 0 ", "flash_filewrite 0 ", "nand_filewrite 0 "}) {
    EXPECT_EQ(Run(c + Path("empty.bin")), 0) << c;
    EXPECT_EQ(out, "\"" + Path("empty.bin") + "\" is empty\n") << c;
  }
}

TEST_F(ConsoleCommands, FileReadFailuresNameTheirCause) {
  Connect();
  const std::string bad = Path("missing") + "/x.bin";
  EXPECT_EQ(Run("fileread 0 16 " + bad), 0);
  EXPECT_EQ(out, "Failed to create file(" + bad + ")\nError : Failed to write file.\n");
  Board([](BoardSimulator& b) { b.faults.errorReplies = true; return 0; });
  EXPECT_EQ(Run("fileread 0 16 " + Path("x.bin")), 0);
  EXPECT_EQ(out, "Error : Failed to read from target.\n");
}

TEST_F(ConsoleCommands, RunAndFileRunStartTheTarget) {
  Connect();
  EXPECT_EQ(Run("run 0x20000400"), 1);
  EXPECT_EQ(out, "Run at 0x20000400\nYou can not do anything anymore\n");
  Bytes program = Pattern(64);
  program[0] = 0x10;
  program[1] = 0x01;
  program[2] = 0x00;
  program[3] = 0x20;
  Write("prog.bin", program);
  // A moment for the board to take the no-reply packet in.
  EXPECT_EQ(Run("filerun 0x20000000 " + Path("prog.bin")), 1) << out;
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.runAddress; }), 0x20000110);
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.PeekRange(0x20000000, 64); }), program);
  EXPECT_EQ(Requests("vRunAt:"), (std::vector<std::string>{"vRunAt:20000400", "vRunAt:20000110"}));
}

TEST_F(ConsoleCommands, FlashFileWriteErasesProgramsAndVerifies) {
  Connect();
  const Bytes data = Pattern(1000);
  Write("flash.bin", data);
  ASSERT_EQ(Run("flash_filewrite 0x2000 " + Path("flash.bin")), 1) << out;
  EXPECT_EQ(out.rfind("Flash Erase...Erase From 0x2000 to0x23e8 \nErase Done\nStart file write...\n", 0),
            0u)
      << out;
  EXPECT_NE(out.find("\t100% (1000/1000)\r\nflash programming :"), std::string::npos) << out;
  EXPECT_NE(out.find(" sec for 0Kbyte, "), std::string::npos) << out;
  EXPECT_NE(out.find(" BPS\nData verify start.\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 16), "\nData verify OK\n");
  EXPECT_EQ(Board([](BoardSimulator& b) { return Bytes(b.flash.begin() + 0x2000, b.flash.begin() + 0x2000 + 1000); }),
            data);
  EXPECT_EQ(Requests("vFlashErase:"), std::vector<std::string>{"vFlashErase:2000,3e8"});
  // The tenth chunk 109, rounded down to 108: nine pieces of 108 and 28 left.
  std::vector<unsigned> lengths;
  for (const auto& r : Requests("vFlashWrite:")) {
    const size_t comma = r.find(',');
    lengths.push_back(static_cast<unsigned>(std::stoul(r.substr(comma + 1), nullptr, 16)));
  }
  EXPECT_EQ(lengths, (std::vector<unsigned>{108, 108, 108, 108, 108, 108, 108, 108, 108, 28}));
  // Programming again over the same bytes erases first, so it succeeds.
  ASSERT_EQ(Run("ffw 0x2000 " + Path("flash.bin")), 1) << out;
}

TEST_F(ConsoleCommands, FlashVerifyCatchesAWriteTheBoardRefused) {
  Connect();
  Write("flash.bin", Pattern(12));
  // The loader erases nothing beyond the flash, so the pieces are refused
  // and the read-back fails.
  EXPECT_EQ(Run("flash_filewrite 0x200000 " + Path("flash.bin")), 0);
  EXPECT_NE(out.find("Read Error \n"), std::string::npos) << out;
  // Bytes already programmed and an erase that does nothing: the board
  // refuses the pieces, which only the verification shows.
  Board([](BoardSimulator& b) {
    for (int i = 0; i < 12; ++i) {
      b.flash[0x3000 + i] = 0x00;
      b.flashErased[0x3000 + i] = false;
    }
    b.faults.flashEraseIgnored = true;
    return 0;
  });
  EXPECT_EQ(Run("flash_filewrite 0x3000 " + Path("flash.bin")), 0);
  EXPECT_EQ(out.substr(out.size() - 29), "Error: failed to data verify\n") << out;
  EXPECT_EQ(Count(out, "%"), 1u) << "a 12-byte file goes as one piece";
}

TEST_F(ConsoleCommands, FlashFileReadAndRunAndErase) {
  Connect();
  Bytes program = Pattern(5000);
  program[0] = 0x00;
  program[1] = 0x40;
  program[2] = 0x00;
  program[3] = 0x00;
  Write("p.bin", program);
  ASSERT_EQ(Run("flash_filerun 0x10000 " + Path("p.bin")), 1) << out;
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.runAddress; }), 0x4000);
  ASSERT_EQ(Run("flash_fileread 0x10000 5004 " + Path("f.bin")), 1) << out;
  EXPECT_EQ(out, Path("f.bin") + "  was created\n");
  Bytes expect = program;
  expect.insert(expect.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Read(Path("f.bin")), expect);
  ASSERT_EQ(Run("fe 0x10000 0x1000"), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.flash[0x10000]; }), 0xFF);
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.flash[0x11000]; }), program[0x1000]);
}

TEST_F(ConsoleCommands, NandFileWriteErasesBlocksWritesPagesAndVerifies) {
  Connect();
  const Bytes data = Pattern(300000);
  Write("nand.bin", data);
  ASSERT_EQ(Run("nand_filewrite 262144 " + Path("nand.bin")), 1) << out;
  EXPECT_EQ(out.rfind("Nand Erase...Erase From 2 to 4 \nErase Done\nStart file write...\n", 0), 0u)
      << out.substr(0, 200);
  EXPECT_NE(out.find("\t0 % (0/300000)\r"), std::string::npos);
  EXPECT_NE(out.find("\nnand programming :"), std::string::npos);
  EXPECT_NE(out.find("\t100% (301056/300000)\r\nData verify OK\n"), std::string::npos) << out.substr(out.size() - 100);
  EXPECT_EQ(Requests("vNandErase:"), std::vector<std::string>{"vNandErase:2,3:"});
  const auto pages = Board([](BoardSimulator& b) { return b.nandPages; });
  ASSERT_EQ(pages.size(), 147u);  // 300000 / 2048 rounded up
  EXPECT_EQ(pages.begin()->first, 128u);
  Bytes joined;
  for (const auto& [number, bytes] : pages) joined.insert(joined.end(), bytes.begin(), bytes.end());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), joined.begin()));
  // The tail of the last page is sent erased.
  EXPECT_EQ(Bytes(joined.begin() + 300000, joined.end()), Bytes(147 * 2048 - 300000, 0xFF));
}

TEST_F(ConsoleCommands, NandPassesReportEachPageAndStopAtTheFirstThatFails) {
  Connect();
  Write("n.bin", Pattern(5000));  // three pages of 2048 bytes
  const std::string start = "Nand Erase...Erase From 0 to 0 \nErase Done\nStart file write...\n";
  // The write's lines count the pages before the one just written.
  const std::string written = "\t0 % (0/5000)\r\t33 % (2048/5000)\r\t66 % (4096/5000)\r\n";
  ASSERT_EQ(Run("nfw 0 " + Path("n.bin")), 1) << out;
  EXPECT_EQ(out.rfind(start + written + "nand programming :", 0), 0u) << out;
  // The verification's lines count whole pages.
  const std::string verified =
      "Data verify start.\n\t40% (2048/5000)\r\t81% (4096/5000)\r\t122% (6144/5000)\r\nData verify OK\n";
  EXPECT_EQ(out.substr(out.size() - std::min(out.size(), verified.size())), verified);

  // A page that reads back changed stops the verification on that page.
  Board([](BoardSimulator& b) { b.faults.nandFlippedPage = 1; return 0; });
  EXPECT_EQ(Run("nfw 0 " + Path("n.bin")), 0);
  const std::string differs = "Data verify start.\n\t40% (2048/5000)\rError: failed to data verify\n";
  EXPECT_EQ(out.substr(out.size() - std::min(out.size(), differs.size())), differs) << out;

  // A page the board refuses stops the write before its progress line.
  warden.m_nNandPage = 1024;
  EXPECT_EQ(Run("nfw 0 " + Path("n.bin")), 0);
  EXPECT_EQ(out, start + "Error : Failed to write file.\n");
}

TEST_F(ConsoleCommands, NandGeometryFromTheMapMustBeUsable) {
  Connect();
  Write("n.bin", Pattern(100));
  struct Case {
    DWORD block, page;
  };
  for (const Case c : {Case{0, 2048}, Case{131072, 0}, Case{131072, 3000}}) {
    warden.m_nNandBlock = c.block;
    warden.m_nNandPage = c.page;
    EXPECT_EQ(Run("nfw 0 " + Path("n.bin")), 0);
    EXPECT_EQ(out, "Error : Failed to initialize Nand \n") << c.block << " " << c.page;
  }
  EXPECT_TRUE(Requests("vNand").empty());
}

TEST_F(ConsoleCommands, NandPageBeyondThePacketIsRefusedWithoutSending) {
  Connect();
  warden.m_nNandPage = 70000;
  Bytes page(70000, 1);
  EXPECT_FALSE(warden.NandWritePage(page.data(), 0));
  EXPECT_FALSE(warden.NandReadPage(page.data(), 0));
  EXPECT_TRUE(Requests("vNand").empty());
}

TEST_F(ConsoleCommands, RemoteFilesGoBothWaysAndAreDeleted) {
  Connect();
  const Bytes data = Pattern(100000);
  Write("local.bin", data);
  ASSERT_EQ(Run("remote_filewrite /data/a.bin " + Path("local.bin")), 1) << out;
  EXPECT_EQ(out, "32744/100000\r65488/100000\r98232/100000\r100000/100000\r\nWrite Done(" +
                     Path("local.bin") + ")\n");
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.files["/data/a.bin"].data; }), data);
  ASSERT_EQ(Run("rfr /data/a.bin " + Path("copy.bin")), 1) << out;
  EXPECT_EQ(out, "32744/100000\r65488/100000\r98232/100000\r100000/100000\r\n\"" +
                     Path("copy.bin") + "\" was created\n");
  EXPECT_EQ(Read(Path("copy.bin")), data);
  const auto reads = Requests("vFile:pread:");
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0], "vFile:pread:4,7fe8,0");
  EXPECT_EQ(reads[3], "vFile:pread:4,6e8,17fb8");
  EXPECT_TRUE(Board([](BoardSimulator& b) { return b.openFiles.empty(); }));
  EXPECT_EQ(Run("remote_filedelete /data/a.bin"), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Run("rfd /data/a.bin"), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Requests("vFile:unlink:").size(), 2u);
}

TEST_F(ConsoleCommands, RemoteEmptyFileAndMissingFiles) {
  Connect();
  Write("empty.bin", {});
  ASSERT_EQ(Run("remote_filewrite e.bin " + Path("empty.bin")), 1) << out;
  ASSERT_EQ(Run("remote_fileread e.bin " + Path("e2.bin")), 1) << out;
  EXPECT_EQ(Read(Path("e2.bin")), Bytes{});
  EXPECT_EQ(Run("remote_fileread nosuch.bin " + Path("x.bin")), 0);
  EXPECT_EQ(out, "Error: Command not completed\n");
  EXPECT_EQ(Run("remote_filewrite t.bin /nonexistent/l.bin"), 0);
  EXPECT_EQ(out, "Error : File not found.\n");
  EXPECT_EQ(Run("remote_fileread e.bin " + Path("missing") + "/x.bin"), 0);
  EXPECT_EQ(out, "\n" "Error: Command not completed\n");
}

TEST_F(ConsoleCommands, FileNamesThatBreakTheFramingAreRefused) {
  Connect();
  Write("l.bin", Pattern(10));
  for (const char* name : {"a#b", "a$b", "a}b"}) {
    for (std::string c : {"remote_fileread ", "remote_filewrite ", "remote_filedelete "}) {
      std::string line = c + name;
      if (c != "remote_filedelete ") line += " " + Path("l.bin");
      EXPECT_EQ(Run(line), 0) << line;
      EXPECT_EQ(out, std::string("Invalid target file name \"") + name +
                         "\" : '#', '$' and '}' can not be sent\n")
          << line;
    }
  }
  EXPECT_TRUE(Requests("vFile").empty());
}

TEST_F(ConsoleCommands, BrokenPreadRepliesFailAndTheFileIsClosed) {
  Connect();
  Board([](BoardSimulator& b) { b.files["f.bin"].data = Pattern(5000); return 0; });
  using P = boardsim::Faults::Pread;
  for (P fault : {P::ShortData, P::LongData, P::NoSemicolon, P::MinusOne}) {
    Board([&](BoardSimulator& b) { b.faults.pread = fault; return 0; });
    EXPECT_EQ(Run("remote_fileread f.bin " + Path("out.bin")), 0) << static_cast<int>(fault);
    EXPECT_NE(out.find("Error: Command not completed\n"), std::string::npos);
    EXPECT_TRUE(Board([](BoardSimulator& b) { return b.openFiles.empty(); })) << static_cast<int>(fault);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

TEST_F(ConsoleCommands, FailedPwriteIsReportedAndTheFileIsClosed) {
  Connect();
  Write("l.bin", Pattern(1000));
  Board([](BoardSimulator& b) { b.faults.pwriteFails = true; return 0; });
  EXPECT_EQ(Run("remote_filewrite t.bin " + Path("l.bin")), 0);
  EXPECT_EQ(out, "Error: Command not completed\n");
  EXPECT_TRUE(Board([](BoardSimulator& b) { return b.openFiles.empty(); }));
}

TEST_F(ConsoleCommands, SilentBoardIsReportedAndTheConsoleStaysUsable) {
  Connect();
  warden.SetReplyTimeout(300);
  Board([](BoardSimulator& b) { b.faults.silent = true; return 0; });
  EXPECT_EQ(Run("read 0x100 4"), 0);
  EXPECT_EQ(out, "Error : no reply from the target within 300 ms\n");
  Write("a.bin", Pattern(64));
  EXPECT_EQ(Run("filewrite 0 " + Path("a.bin")), 0);
  EXPECT_NE(out.find("Error : no reply from the target within 300 ms\n"), std::string::npos) << out;
  Board([](BoardSimulator& b) { b.faults.silent = false; b.PokeRange(0x100, {9, 8, 7, 6}); return 0; });
  EXPECT_EQ(Run("read 0x100 4"), 1) << out;
  EXPECT_NE(out.find("09 08 07 06"), std::string::npos) << out;
}

TEST_F(ConsoleCommands, RemoteFileTooLargeToHoldIsRefusedBeforeOpening) {
  Connect();
  Board([](BoardSimulator& b) { b.files["big"].data = {1}; b.faults.fileSize = 0x80000000; return 0; });
  EXPECT_EQ(Run("remote_fileread big " + Path("big.out")), 0);
  EXPECT_EQ(out, "Error: Command not completed\n");
  EXPECT_TRUE(Requests("vFile:open:").empty());
}

TEST_F(ConsoleCommands, NandPagesThatWouldWrapPastThe32BitRangeAreRefused) {
  Connect();
  Write("n.bin", Pattern(4));
  warden.m_nNandBlock = 2;
  warden.m_nNandPage = 1;
  EXPECT_EQ(Run("nand_filewrite 0xFFFFFFFE " + Path("n.bin")), 0);
  EXPECT_EQ(out, "Error: File is too big\n");
  EXPECT_TRUE(Requests("vNand").empty());
}

TEST_F(ConsoleCommands, ProgramRunsArgumentCommandsOverTheLine) {
  std::string output;
  const std::string exe = LINKWARD_CLI;
  Write("p.bin", Pattern(3000));
  const int rc = testsupport::RunCommand(
      "'" + exe + "' -target com " + line->HostPath() + " 115200 -writew 0x20000000 0x11223344 " +
          "-filewrite 0x20001000 " + Path("p.bin") + " verify -fileread 0x20001000 3000 " +
          Path("r.bin") + " -exit </dev/null",
      &output);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(output.find("Target is connected\nSimulated board pellan\n"), std::string::npos) << output;
  EXPECT_NE(output.find("\nverify OK\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("LinkWard('q' to exit) > "), std::string::npos) << "exit leaves before the prompt";
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.PeekRange(0x20000000, 4); }),
            (Bytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(Read(Path("r.bin")), Pattern(3000));
}

}  // namespace

namespace {

// A failed argument command hands over to the prompt with the connection it
// made still open; prompt lines then reach the board, progress lines end in
// carriage returns on the real standard output, and Q leaves through the
// table before the lines after it run.
TEST_F(ConsoleCommands, ProgramPromptsOnAfterAFailedArgumentCommandOverTheSameConnection) {
  Board([](BoardSimulator& b) { b.PokeRange(0x100, {9, 8, 7, 6}); return 0; });
  Write("p.bin", Pattern(100));
  const std::string exe = LINKWARD_CLI;
  const std::string input = "rb 0x100 4\\nfilewrite 0x20000000 " + Path("p.bin") + "\\nQ\\nversion\\n";
  std::string output;
  const int rc = testsupport::RunCommand("printf '" + input + "' | '" + exe + "' -target com " +
                                             line->HostPath() + " 115200 -read xyz -version",
                                         &output);
  EXPECT_EQ(rc, 0);
  const std::string prompt = "LinkWard('q' to exit) > ";
  const size_t failed = output.find("RAM : 0x800000 byte\nargument is invalid\nargument is invalid\n" + prompt);
  ASSERT_NE(failed, std::string::npos) << output;
  const size_t dump = output.find(prompt + "         ", failed);
  ASSERT_NE(dump, std::string::npos) << output;
  EXPECT_NE(output.find("00000100:09 08 07 06 ", dump), std::string::npos) << output;
  EXPECT_NE(output.find(prompt + "start write(100 bytes)...\n\t10% (10/100)\r\t20% (20/100)\r", dump),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\t100% (100/100)\r\nwrite :"), std::string::npos) << output;
  EXPECT_EQ(output.substr(output.size() - prompt.size()), prompt) << "Q leaves without a new line";
  EXPECT_EQ(output.find("what's new"), std::string::npos) << "neither -version nor version ran";
  EXPECT_EQ(Board([](BoardSimulator& b) { return b.PeekRange(0x20000000, 100); }), Pattern(100));
}

}  // namespace

namespace {

// Host files of every command: a folder or a FIFO given where a file is read
// is refused at once with the command's own text, and a failed read or write
// leaves an older local file exactly as it was, with no new file beside it.
TEST_F(ConsoleCommands, HostInputsThatAreNoFilesAreRefusedAtOnce) {
  Connect();
  const std::string folder = Path("folder");
  std::filesystem::create_directory(folder);
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& input : {folder, fifo}) {
    struct Case {
      std::string line;
      std::string out;
    };
    const Case cases[] = {
        {"filewrite 0x20000000 " + input, "Failed to open \"" + input + "\"\n"},
        {"filerun 0x20000000 " + input, "Failed to open \"" + input + "\"\n"},
        {"flash_filewrite 0 " + input, "Failed to open \"" + input + "\"\n"},
        {"flash_filerun 0 " + input, "Failed to open \"" + input + "\"\n"},
        {"nand_filewrite 0 " + input, "Failed to open \"" + input + "\"\n"},
        {"remote_filewrite t.bin " + input, "Error : File not found.\n"},
    };
    for (const Case& c : cases) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(Run(c.line), 0) << c.line;
      EXPECT_EQ(out, c.out) << c.line;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.line;
    }
  }
  EXPECT_TRUE(Requests("X").empty());
  EXPECT_TRUE(Requests("vFlash").empty());
  EXPECT_TRUE(Requests("vFile:open").empty());
}

TEST_F(ConsoleCommands, FailedLocalWritesKeepTheOlderFile) {
  Connect();
  Board([](BoardSimulator& b) {
    b.PokeRange(0x20000000, Pattern(5000));
    b.files["r.bin"].data = Pattern(5000);
    return 0;
  });
  struct Case {
    std::string line;
    std::string failure;
  };
  const std::string local = Path("local.bin");
  const Case cases[] = {
      {"fileread 0x20000000 5000 " + local,
       "Failed to write file(" + local + ")\nError : Failed to write file.\n"},
      {"flash_fileread 0 5000 " + local, "Failed to write file(" + local + ")\n"},
      {"remote_fileread r.bin " + local, "Error: Command not completed\n"},
  };
  for (const Case& c : cases) {
    testsupport::WriteFile(local, "older file");
    {
      testsupport::FileSizeLimit limit(1000);
      EXPECT_EQ(Run(c.line), 0) << c.line;
    }
    ASSERT_GE(out.size(), c.failure.size()) << out;
    EXPECT_EQ(out.substr(out.size() - c.failure.size()), c.failure) << c.line;
    EXPECT_EQ(testsupport::ReadFile(local), "older file") << c.line;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_TRUE(e.path().filename() == "local.bin" || e.path().filename() == "board-tty" ||
                  e.path().filename() == "host-tty")
          << e.path();
    // Without the limit the same command replaces the file.
    EXPECT_EQ(Run(c.line), 1) << c.line << ": " << out;
    EXPECT_EQ(Read(local).size(), 5000u) << c.line;
  }
  // A read the board refuses writes nothing either.
  testsupport::WriteFile(local, "older file");
  Board([](BoardSimulator& b) { b.faults.errorReplies = true; b.faults.flashReadErrors = true; return 0; });
  EXPECT_EQ(Run("fileread 0x20000000 16 " + local), 0);
  EXPECT_EQ(Run("flash_fileread 0xFFFF0 0x20 " + local), 0);
  EXPECT_EQ(out, "Error : Failed to read from target.\n");
  EXPECT_EQ(testsupport::ReadFile(local), "older file");
}

}  // namespace
