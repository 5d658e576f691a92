// The packet layer and memory access against the simulated board in process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "console/my_link_warden.h"
#include "tests/console/board_sim.h"

using namespace console;

namespace {

using boardsim::Frame;

// One simulated board wired to one warden, built afresh by each test that needs a board. board
// must stay declared above transport, which is initialised from it. The warden keeps using the
// transport's address and a lambda that holds this, so a Link must stay where it was built. out
// gathers the text the warden reports, log the bytes the host sent.
struct Link {
  boardsim::BoardSimulator board;
  boardsim::SimTransport transport{board};
  CMyLinkWarden warden;
  std::string out;
  Link() {
    warden.SetOutput([this](std::string_view s) { out += s; });
    warden.AttachTransport(&transport);
    // In milliseconds; the tests that match the whole "no reply" text expect this same 100 in it.
    warden.SetReplyTimeout(100);
  }
  const std::string& Log() const { return board.HostLog(); }
};

std::vector<uint8_t> Pattern(size_t n, unsigned seed = 7) {
  std::vector<uint8_t> v(n);
  // The i / 251 term breaks the 256-byte period of i * 31, so a chunk stored a multiple of 256
  // bytes off shows up: byte 0 is 7 and byte 256 is 8, where without the term both would be 7.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 31 + seed + i / 251) & 0xFF);
  return v;
}

// The lengths that a run of memory requests asked for, in order.
std::vector<unsigned> RequestLengths(const std::vector<std::string>& requests, char kind) {
  std::vector<unsigned> out;
  for (const std::string& r : requests) {
    if (r.empty() || r[0] != kind) continue;
    const size_t comma = r.find(',');
    // The parse stops at the first character that is no hex digit, so "M10,2:ab01" gives 2 and the
    // data behind the colon is ignored.
    out.push_back(static_cast<unsigned>(std::stoul(r.substr(comma + 1), nullptr, 16)));
  }
  return out;
}

TEST(ConsolePacketFrame, EmptyAndOkPayloadsAreFramedByteExact) {
  Link l;
  ASSERT_EQ(l.warden.PutPacket(""), 1);
  EXPECT_EQ(l.Log(), "$#00");
  l.board.ClearLog();
  // 'O' is 0x4F and 'K' is 0x4B, which add up to the 0x9A expected in the trailer.
  ASSERT_EQ(l.warden.PutPacket("OK"), 1);
  EXPECT_EQ(l.Log(), "$OK#9a");
}

TEST(ConsolePacketFrame, ChecksumIsSumModulo256InLowerCaseHex) {
  Link l;
  // The sum wraps: 0xff + 0xff + 0x02 = 0x200 gives "00".
  const std::string payload = "qRcmd,rspv";
  ASSERT_EQ(l.warden.PutPacket(payload.c_str()), 1);
  EXPECT_EQ(l.Log(), Frame(payload));
  // Pins the Frame helper to a literal, because the comparison above would also hold if both sides
  // made the same mistake.
  EXPECT_EQ(Frame("\xff\xff\x02"), std::string("$\xff\xff\x02#00"));
}

TEST(ConsolePacketFrame, ReplyWithUpperCaseChecksumIsAcceptedAndAcknowledged) {
  Link l;
  l.transport.Inject("$OK#9A");
  BYTE buffer[65536];
  // The result counts payload bytes only, without "$", "#" and the checksum, and the string
  // comparison below needs a terminating zero after them.
  EXPECT_EQ(l.warden.GetPacket(buffer), 2);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "OK");
  EXPECT_EQ(l.Log(), "+");
}

TEST(ConsolePacketFrame, BadChecksumIsAnsweredWithMinusAndTheResentCopyTaken) {
  Link l;
  l.transport.Inject("$OK#00$OK#9a");
  BYTE buffer[65536];
  // A single call covers both copies: the first claims 00 where the sum is 9a and is refused with
  // "-", the second matches and gets "+".
  EXPECT_EQ(l.warden.GetPacket(buffer), 2);
  EXPECT_EQ(l.Log(), "-+");
}

TEST(ConsolePacketFrame, ChecksumWithNonHexDigitIsBadEvenWhenItsValueWouldMatch) {
  Link l;
  // "9z" would read as 9 * 16 - 1 = 0x8f, the sum of the one payload byte.
  l.transport.Inject(std::string("$\x8f#9z") + "$\x8f#8f");
  BYTE buffer[65536];
  EXPECT_EQ(l.warden.GetPacket(buffer), 1);
  EXPECT_EQ(l.Log(), "-+");
}

TEST(ConsolePacketFrame, NoiseBeforeDollarIsSkippedIncludingHighBitBytes) {
  Link l;
  // Without their high bit 0x85 and 0xfe are 0x05 and 0x7e, neither of them "$" (0x24), so they
  // stay noise; 0xa4 further down becomes 0x24.
  l.transport.Inject(std::string("x\x85\xfe+-") + "$OK#9a");
  BYTE buffer[65536];
  EXPECT_EQ(l.warden.GetPacket(buffer), 2);
  // A byte whose low seven bits are "$" starts a packet too.
  l.transport.Inject(std::string("\xa4") + "OK#9a");
  EXPECT_EQ(l.warden.GetPacket(buffer), 2);
}

TEST(ConsolePacketFrame, LoneInterruptBeforeAnyPacketEndsTheReceive) {
  Link l;
  l.transport.Inject("\x03$OK#9a");
  BYTE buffer[65536];
  // The result is 0 although a good frame stands right behind the interrupt byte.
  EXPECT_EQ(l.warden.GetPacket(buffer), 0);
}

TEST(ConsolePacketFrame, MinusMakesTheIdenticalFrameGoOutAgain) {
  Link l;
  l.board.faults.nakRequests = 3;
  ASSERT_EQ(l.warden.PutPacket("OK"), 1);
  // Three refusals make four frames: the first one and three resends.
  EXPECT_EQ(l.Log(), "$OK#9a$OK#9a$OK#9a$OK#9a");
}

TEST(ConsolePacketFrame, OtherAcknowledgementFailsTheRequest) {
  Link l;
  // The board is kept quiet so that the injected "?" is the only answer; a "+" of its own would
  // blur what made the request fail.
  l.board.faults.silent = true;
  l.transport.Inject("?");
  EXPECT_EQ(l.warden.PutPacket("OK"), 0);
}

TEST(ConsolePacketFrame, EndlessMinusGivesUpAfterAFewResends) {
  Link l;
  l.board.faults.nakRequests = 1000000;
  EXPECT_EQ(l.warden.PutPacket("OK"), 0);
  const std::string frame = "$OK#9a";
  size_t frames = 0;
  // Each hit moves the search past the whole frame. The exact number of tries is left open between
  // 2 and 10, but the message must name the number really sent.
  for (size_t p = 0; (p = l.Log().find(frame, p)) != std::string::npos; p += frame.size()) ++frames;
  EXPECT_GE(frames, 2u);
  EXPECT_LE(frames, 10u);
  EXPECT_EQ(l.out, "Error : the target refused the packet " + std::to_string(frames) + " times\n");
}

TEST(ConsolePacketFrame, EndlessBadChecksumsGiveUpAndTheLinkCheckFails) {
  Link l;
  l.board.faults.badChecksumReplies = 1000000;
  EXPECT_FALSE(l.warden.QueryVersion());
  size_t minus = 0;
  // The version request and its checksum contain no "-", so each one in the log is a refused
  // reply.
  for (char c : l.Log()) minus += c == '-';
  EXPECT_GE(minus, 2u);
  EXPECT_LE(minus, 10u);
  EXPECT_EQ(l.out, "Error : " + std::to_string(minus) + " replies with a bad checksum\n");
}

TEST(ConsolePacketFrame, DollarTakenAsAcknowledgementKeepsTheReply) {
  Link l;
  l.board.faults.dollarAck = true;
  ASSERT_TRUE(l.warden.QueryVersion());
  EXPECT_EQ(l.warden.targetVersion(), 0x00000102u);
  BYTE data[4] = {1, 2, 3, 4};
  // A write and a read back follow the query, to show that the link stays aligned over several
  // requests and not just for the first.
  ASSERT_TRUE(l.warden.WriteMemory(0x100, data, 4));
  BYTE back[4] = {};
  ASSERT_TRUE(l.warden.ReadMemory(0x100, back, 4));
  EXPECT_EQ(std::memcmp(data, back, 4), 0);
}

TEST(ConsolePacketFrame, SilentTargetFailsWithinTheReplyTimeLimit) {
  // On a real line the time limit is the per-byte wait; in process a silent
  // board has nothing to read at once.
  Link l;
  l.board.faults.silent = true;
  EXPECT_FALSE(l.warden.QueryVersion());
  EXPECT_EQ(l.out, "Error : no reply from the target within 100 ms\n");
  BYTE back[4];
  EXPECT_FALSE(l.warden.ReadMemory(0, back, 4));
}

TEST(ConsoleEscape, EscapesTheFourFramingBytes) {
  const BYTE in[] = {0x23, 0x24, 0x2A, 0x7D, 0x41};
  BYTE out[16];
  int consumed = -1;
  // An escaped byte goes out as "}" and the byte XOR 0x20: 0x23 becomes 0x03 and 0x7D becomes
  // 0x5D. Four bytes double and 0x41 stays single, which gives 4 * 2 + 1 = 9.
  const int n = CLinkWarden::EscapeBinary(in, 5, out, consumed, sizeof out);
  const BYTE want[] = {'}', 0x03, '}', 0x04, '}', 0x0A, '}', 0x5D, 0x41};
  ASSERT_EQ(n, 9);
  EXPECT_EQ(consumed, 5);
  EXPECT_EQ(std::memcmp(out, want, 9), 0);
  Link l;
  BYTE back[16];
  EXPECT_EQ(l.warden.UnescapeBinary(out, n, back, sizeof back), 5);
  EXPECT_EQ(std::memcmp(back, in, 5), 0);
  EXPECT_EQ(l.out, "");
}

TEST(ConsoleEscape, StopsAtTheFirstByteThatDoesNotFit) {
  struct Case {
    std::vector<BYTE> in;
    int limit;
    int written;
    int consumed;
  };
  // The output must stay below the limit, not just reach it: 0x41 and an escaped 0x23 need 3
  // bytes, so limit 3 stops after the first and limit 4 takes both. In the third row 0x41 alone
  // would fit, but it may not overtake the byte before it.
  const Case cases[] = {
      {{0x41, 0x23}, 3, 1, 1},
      {{0x41, 0x23}, 4, 3, 2},
      {{0x23, 0x41}, 2, 0, 0},
      {{0x41}, 1, 0, 0},
      {{}, 10, 0, 0},
  };
  for (const Case& c : cases) {
    // The buffer holds 8 bytes. The row with limit 10 has no input and writes nothing; a new row
    // with input needs a limit of 8 or less.
    BYTE out[8];
    int consumed = -1;
    EXPECT_EQ(CLinkWarden::EscapeBinary(c.in.data(), static_cast<int>(c.in.size()), out, consumed,
                                        c.limit),
              c.written);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST(ConsoleEscape, UnescapeReportsTrailingEscapeAndExcess) {
  Link l;
  BYTE out[4];
  const BYTE trailing[] = {'A', '}'};
  // The lone "}" has nothing to decode, so only 'A' is stored and counted.
  EXPECT_EQ(l.warden.UnescapeBinary(trailing, 2, out, 4), 1);
  EXPECT_EQ(l.out, "Unmatched escape character in target response.");
  l.out.clear();
  const BYTE many[] = {'1', '2', '3', '4', '5', '6'};
  // The two surplus bytes are reported and dropped; the count stays at the room given.
  EXPECT_EQ(l.warden.UnescapeBinary(many, 6, out, 4), 4);
  EXPECT_EQ(l.out, "Received too much data from the target.");
}

TEST(ConsoleHex, HexToUIntReadsLeadingDigits) {
  struct Case {
    const char* text;
    DWORD value;
    int digits;
  };
  const Case cases[] = {{"1aG", 0x1A, 2}, {"", 0, 0}, {"FFffFFff", 0xFFFFFFFF, 8}, {"xyz", 0, 0}};
  for (const Case& c : cases) {
    // A start value other than 0 shows that the result is overwritten even when the text has no
    // digit at all.
    DWORD v = 123;
    EXPECT_EQ(CLinkWarden::HexToUInt(c.text, v), c.digits) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  BYTE b[3];
  // The count is in bytes, so 3 takes six digits, and upper and lower case may mix within a pair.
  EXPECT_TRUE(CLinkWarden::HexToBytes("00aBfF", b, 3));
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 0xAB);
  EXPECT_EQ(b[2], 0xFF);
}

TEST(ConsoleLinkCheck, VersionIsStoredByteReversed) {
  struct Case {
    const char* reply;
    DWORD version;
  };
  // The values are those of a number read from at most eight digits whose four bytes are then
  // swapped. "1234" is 0x00001234 and turns into 0x34120000, not 0x00003412; of ten digits the
  // last two are ignored.
  const Case cases[] = {{"02010000", 0x00000102}, {"1234", 0x34120000}, {"0102030405", 0x04030201}};
  for (const Case& c : cases) {
    Link l;
    l.board.version = c.reply;
    ASSERT_TRUE(l.warden.QueryVersion());
    EXPECT_EQ(l.warden.targetVersion(), c.version) << c.reply;
    EXPECT_EQ(l.board.Requests().front(), "qRcmd,rspv");
  }
  Link empty;
  empty.board.version = "";
  // An empty reply is a failed check, not version 0.
  EXPECT_FALSE(empty.warden.QueryVersion());
}

TEST(ConsoleMemoryHex, ReadOf100000BytesGoesInChunksOf32744) {
  Link l;
  // Mode 0 selects the hexadecimal requests "m" and "M"; the tests that leave the mode alone see
  // "x" and "X".
  l.warden.m_bBinaryMode = 0;
  const auto data = Pattern(100000);
  l.board.PokeRange(0x20000000, data);
  std::vector<BYTE> back(100000);
  ASSERT_TRUE(l.warden.ReadMemory(0x20000000, back.data(), 100000));
  EXPECT_EQ(back, data);
  const auto& r = l.board.Requests();
  // Must stop the test on a mismatch, since the lines below index four entries. 32744 is 0x7fe8,
  // and 100000 - 3 * 32744 = 1768 is the 0x6e8 of the last request.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "m20000000,7fe8");
  EXPECT_EQ(r[1], "m20007fe8,7fe8");
  EXPECT_EQ(r[2], "m2000ffd0,7fe8");
  EXPECT_EQ(r[3], "m20017fb8,6e8");
}

TEST(ConsoleMemoryHex, WriteSendsLowerCaseDigitsInChunksOf32744) {
  Link l;
  l.warden.m_bBinaryMode = 0;
  const auto data = Pattern(70000);
  ASSERT_TRUE(l.warden.WriteMemory(0x1000, data.data(), 70000));
  EXPECT_EQ(l.board.PeekRange(0x1000, 70000), data);
  // 70000 - 2 * 32744 leaves 4512.
  EXPECT_EQ(RequestLengths(l.board.Requests(), 'M'), (std::vector<unsigned>{32744, 32744, 4512}));
  l.board.ClearLog();
  const BYTE small[] = {0xAB, 0x01};
  ASSERT_TRUE(l.warden.WriteMemory(0x10, small, 2));
  EXPECT_EQ(l.board.Requests().front(), "M10,2:ab01");
}

TEST(ConsoleMemoryBinary, WriteOf65537PlainBytesGoesAs32768And32768And1) {
  Link l;
  // 0x41 needs no escape, so the chunk size alone decides the split, and the odd byte must still
  // get a request of its own.
  std::vector<BYTE> data(65537, 0x41);
  ASSERT_TRUE(l.warden.WriteMemory(0, data.data(), 65537));
  EXPECT_EQ(RequestLengths(l.board.Requests(), 'X'), (std::vector<unsigned>{32768, 32768, 1}));
  EXPECT_EQ(l.board.PeekRange(0, 65537), data);
}

TEST(ConsoleMemoryBinary, EscapedChunkCarriesOnlyWhatFitsAndSaysSo) {
  Link l;
  std::vector<BYTE> data(40000, 0x7D);  // every byte doubles when escaped
  ASSERT_TRUE(l.warden.WriteMemory(0x400, data.data(), 40000));
  EXPECT_EQ(l.board.PeekRange(0x400, 40000), data);
  for (const std::string& r : l.board.Requests()) EXPECT_LE(r.size(), 65536u);
  const auto lengths = RequestLengths(l.board.Requests(), 'X');
  ASSERT_GE(lengths.size(), 2u);
  // 32768 escaped bytes would take 65536 on their own and leave no room for the address and
  // length, so the first request has to announce fewer, and the rest must follow at the right
  // address.
  EXPECT_LT(lengths[0], 32768u);
}

TEST(ConsoleMemoryBinary, ReadFollowsRepliesCappedShort) {
  Link l;
  l.board.faults.replyCap = 1000;
  const auto data = Pattern(5000);
  l.board.PokeRange(0x8000, data);
  std::vector<BYTE> back(5000);
  ASSERT_TRUE(l.warden.ReadMemory(0x8000, back.data(), 5000));
  EXPECT_EQ(back, data);
  // The first reply brings 1000 of the 5000 bytes, and from then on the warden asks for no more
  // than the board has shown it will send. The second request starts at 0x8000 + 1000 = 0x83e8.
  EXPECT_EQ(RequestLengths(l.board.Requests(), 'x'),
            (std::vector<unsigned>{5000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(l.board.Requests()[1], "x83e8,3e8");
}

TEST(ConsoleMemoryBinary, ReadOfEscapableBytesComesBackWhole) {
  Link l;
  std::vector<BYTE> data;
  // Four of every five bytes are framing bytes, so escapes fall at many positions, also around the
  // places where one reply ends and the next begins.
  for (int i = 0; i < 70000; ++i) data.push_back("#$*}a"[i % 5]);
  l.board.PokeRange(0, data);
  std::vector<BYTE> back(70000);
  ASSERT_TRUE(l.warden.ReadMemory(0, back.data(), 70000));
  EXPECT_EQ(back, data);
}

TEST(ConsoleMemoryFaults, ErrorRepliesFailReadsAndWritesInBothModes) {
  for (int binary : {0, 1}) {
    Link l;
    l.warden.m_bBinaryMode = binary;
    l.board.faults.errorReplies = true;
    // The fill value makes a stray store visible: the text of an error reply must not land in the
    // caller's buffer.
    std::vector<BYTE> back(8, 0xCC);
    EXPECT_FALSE(l.warden.ReadMemory(0, back.data(), 8)) << binary;
    EXPECT_EQ(back, std::vector<BYTE>(8, 0xCC)) << "an error reply is not data";
    EXPECT_FALSE(l.warden.WriteMemory(0, back.data(), 8)) << binary;
  }
}

TEST(ConsoleMemoryFaults, EmptyReplyEndsTheReadInsteadOfAskingForever) {
  for (int binary : {0, 1}) {
    Link l;
    l.warden.m_bBinaryMode = binary;
    l.board.faults.emptyReplies = true;
    std::vector<BYTE> back(8);
    EXPECT_FALSE(l.warden.ReadMemory(0, back.data(), 8));
    // An empty reply moves the read no further, so a loop that just asked again for the missing
    // bytes would never end; one request is all that may go out.
    EXPECT_EQ(l.board.Requests().size(), 1u);
  }
}

TEST(ConsoleMemoryFaults, ReplyLongerThanAskedNeverOverrunsTheCallersBuffer) {
  Link l;
  l.board.faults.extraReplyBytes = 5000;
  const auto data = Pattern(6000);
  l.board.PokeRange(0, data);
  // A guard zone behind the 16 bytes asked for must stay untouched.
  std::vector<BYTE> back(16 + 64, 0xEE);
  // The surplus is dropped and the read still succeeds, since the bytes asked for did arrive.
  ASSERT_TRUE(l.warden.ReadMemory(0, back.data(), 16));
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 16, data.begin()));
  EXPECT_EQ(std::vector<BYTE>(back.begin() + 16, back.end()), std::vector<BYTE>(64, 0xEE));
}

TEST(ConsoleMemoryFaults, OverlongPacketWithoutEndIsAbandonedAndTheReadFails) {
  Link l;
  l.board.faults.overlongReply = true;
  std::vector<BYTE> back(16);
  EXPECT_FALSE(l.warden.ReadMemory(0, back.data(), 16));
  // Adding 3 steps over "#" and the two checksum digits of the request, so the search covers only
  // what the host sent after it.
  EXPECT_EQ(l.Log().find('+', l.Log().find('#') + 3), std::string::npos)
      << "an abandoned packet is not acknowledged";
}

// --- A board out of step, or no board at all --------------------------------

TEST(ConsoleInStep, InputLeftOnTheLineNeverAnswersTheNextRequest) {
  for (int binary : {0, 1}) {
    Link l;
    l.warden.m_bBinaryMode = binary;
    l.board.PokeRange(0x20000010, {1, 2, 3, 4});
    // A late "OK" and the tail of some reply, still waiting to be read.
    l.transport.Inject("$OK#9a+$0102#c3");
    // Both waiting frames have correct checksums and the "+" between them looks like an
    // acknowledgement, so nothing in the bytes themselves marks them as stale.
    BYTE back[4] = {};
    ASSERT_TRUE(l.warden.ReadMemory(0x20000010, back, 4)) << l.out;
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{1, 2, 3, 4})) << binary;
  }
}

TEST(ConsoleInStep, LateReplyBeforeTheAcknowledgementIsSkipped) {
  for (int binary : {0, 1}) {
    Link l;
    l.warden.m_bBinaryMode = binary;
    ASSERT_TRUE(l.warden.QueryVersion());
    l.board.PokeRange(0x20000010, {1, 2, 3, 4});
    // The erase is answered only while the next request goes out.
    l.board.faults.delayPrefix = "vFlashErase";
    l.board.faults.delayMs = 1;
    // The erase has to fail here, otherwise no reply would be outstanding for the read below to
    // meet.
    EXPECT_FALSE(l.warden.FlashErase(0, 0x1000));
    BYTE back[4] = {};
    ASSERT_TRUE(l.warden.ReadMemory(0x20000010, back, 4)) << l.out;
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{1, 2, 3, 4})) << binary;
    BYTE more[2] = {};
    // A link that is one reply behind would hand over the answer to the read before; asking for a
    // different address and length exposes that.
    ASSERT_TRUE(l.warden.ReadMemory(0x20000012, more, 2));
    EXPECT_EQ(std::vector<BYTE>(more, more + 2), (std::vector<BYTE>{3, 4})) << "still in step";
  }
}

TEST(ConsoleInStep, ReplyAfterItsRequestTimedOutNeverAnswersALaterOne) {
  for (int binary : {0, 1}) {
    Link l;
    l.warden.m_bBinaryMode = binary;
    ASSERT_TRUE(l.warden.QueryVersion());
    // In hexadecimal form these bytes come back as the link check's own
    // reply text "02010000".
    l.board.PokeRange(0x20000000, {0x02, 0x01, 0x00, 0x00});
    l.board.PokeRange(0x20000100, {5, 6, 7, 8});
    // The request letter depends on the mode, so the prefix does too; it names one address and
    // leaves the later read of 0x20000100 alone.
    l.board.faults.silencePrefix = binary ? "x20000000," : "m20000000,";
    BYTE back[4] = {};
    EXPECT_FALSE(l.warden.ReadMemory(0x20000000, back, 4));
    l.board.ClearLog();
    // The late acknowledgement and reply come while the next request is
    // made: the link check goes first, and both replies are dropped.
    ASSERT_TRUE(l.warden.ReadMemory(0x20000100, back, 4)) << binary << l.out;
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{5, 6, 7, 8})) << binary;
    const std::string read = binary ? "x20000100,4" : "m20000100,4";
    // The two "+" after the link check acknowledge the late reply and the check's own reply. Only
    // then does the read go out, followed by the "+" for its data.
    EXPECT_EQ(l.Log(), Frame("qRcmd,rspv") + "++" + Frame(read) + "+") << binary;
    l.board.ClearLog();
    ASSERT_TRUE(l.warden.ReadMemory(0x20000000, back, 4));
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{2, 1, 0, 0})) << binary;
    EXPECT_EQ(l.board.Requests(), (std::vector<std::string>{binary ? "x20000000,4" : "m20000000,4"}))
        << "back in step: no more link checks";
  }
}

TEST(ConsoleInStep, NoReplyIsDataUntilTheLinkCheckIsAnswered) {
  Link l;
  ASSERT_TRUE(l.warden.QueryVersion());
  l.board.PokeRange(0x20000000, {1, 2, 3, 4});
  l.board.PokeRange(0x20000100, {5, 6, 7, 8});
  l.board.faults.silencePrefix = "x20000000,";
  BYTE back[4] = {};
  EXPECT_FALSE(l.warden.ReadMemory(0x20000000, back, 4));
  // The late reply comes, the link check is not answered: the request is
  // not sent and the late bytes are nobody's data.
  l.board.faults.silent = true;
  l.board.ClearLog();
  EXPECT_FALSE(l.warden.ReadMemory(0x20000100, back, 4));
  // Still the zeros from the start: neither the read that timed out nor the one held back may
  // store anything.
  EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{0, 0, 0, 0}));
  // Only the link check was sent; the read waits for its answer and fails without reaching the
  // board.
  EXPECT_EQ(l.board.Requests(), (std::vector<std::string>{"qRcmd,rspv"}));
  // Once the check is answered the link is back in step.
  l.board.faults.silent = false;
  ASSERT_TRUE(l.warden.ReadMemory(0x20000100, back, 4)) << l.out;
  EXPECT_EQ(std::vector<BYTE>(back, back + 4), (std::vector<BYTE>{5, 6, 7, 8}));
}

// A line that never stops sending (like /dev/zero): the given bytes over
// and over.
class EndlessTransport : public ByteTransport {
 public:
  explicit EndlessTransport(std::string pattern) : pattern_(std::move(pattern)) {}
  bool ReadByte(uint8_t& byte, int) override {
    // The wait time is ignored and each read succeeds, so only a clock kept by the caller can end
    // a wait. The position carries on from one request to the next. The pattern must not be empty
    // because of the modulo, which is why the zero byte is given as std::string(1, '\0').
    byte = static_cast<uint8_t>(pattern_[at_++ % pattern_.size()]);
    return true;
  }
  bool WriteBytes(const uint8_t*, size_t, int) override { return true; }

 private:
  std::string pattern_;
  size_t at_ = 0;
};

TEST(ConsoleInStep, EveryWaitEndsAtItsLimitWhileBytesKeepComing) {
  // No acknowledgement among the bytes; an acknowledgement and then no
  // "$"; a packet that never ends.
  for (const std::string& pattern : {std::string(1, '\0'), std::string("+a"), std::string("+$a")}) {
    CMyLinkWarden warden;
    std::string out;
    warden.SetOutput([&out](std::string_view s) { out += s; });
    EndlessTransport line(pattern);
    warden.AttachTransport(&line);
    warden.SetReplyTimeout(100);
    BYTE back[4];
    EXPECT_FALSE(warden.ReadMemory(0, back, 4)) << pattern;
    // The second read starts on a link already out of step and has to end as well.
    EXPECT_FALSE(warden.ReadMemory(0, back, 4)) << pattern;
    EXPECT_NE(out.find("Error : "), std::string::npos) << pattern;
  }
}

TEST(ConsoleInStep, EchoingLineIsNotABoard) {
  Link l;
  l.board.faults.echo = true;
  // The echoed frame is well formed and its checksum is right, so only a comparison with the
  // request gives it away.
  EXPECT_FALSE(l.warden.QueryVersion());
  EXPECT_EQ(l.out, "Error : the reply is the request itself (is the line echoing?)\n");
  char identity[1024];
  // The buffer is left unset on purpose: the empty string below shows that the call terminates it
  // even when it fails.
  l.warden.QueryIdentity(identity);
  EXPECT_STREQ(identity, "");
  BYTE back[4];
  EXPECT_FALSE(l.warden.ReadMemory(0, back, 4));
}

TEST(ConsoleMemoryBinary, ThreeBytesThatReadLikeAnErrorReplyAreData) {
  Link l;
  l.board.PokeRange(0x40, {'E', '0', '1', 'E', '4', 'f'});
  // With length 3 the whole binary reply is "E01", the form of an error reply; with 6 the reply is
  // too long to be mistaken for one.
  for (int length : {3, 6}) {
    l.board.ClearLog();
    std::vector<BYTE> back(static_cast<size_t>(length));
    ASSERT_TRUE(l.warden.ReadMemory(0x40, back.data(), length)) << length;
    EXPECT_EQ(std::string(back.begin(), back.end()), std::string("E01E4f").substr(0, static_cast<size_t>(length)));
  }
  l.board.ClearLog();
  l.board.faults.replyCap = 3;
  std::vector<BYTE> back(6);
  ASSERT_TRUE(l.warden.ReadMemory(0x40, back.data(), 6));
  EXPECT_EQ(std::string(back.begin(), back.end()), "E01E4f");
  // Each three-byte reply that looks like an error is asked for again in hexadecimal, where data
  // is six digits ("453031" for "E01") and an error stays three characters. "E4f" counts as such a
  // form too, so the second half is also read twice.
  EXPECT_EQ(l.board.Requests(), (std::vector<std::string>{"x40,6", "m40,3", "x43,3", "m43,3"}));
}

}  // namespace
