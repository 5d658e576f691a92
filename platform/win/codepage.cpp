#include "codepage.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input yields
// U+FFFD and consumes one byte, as the usual decoders do.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const Utf8Char c = DecodeUtf8Char(s, i);
  if (c.length == 0) {
    ++i;
    return kReplacement;
  }
  i += c.length;
  return c.codePoint;
}

std::string CleanUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {  // fast path for ASCII
      out += s[i++];
      continue;
    }
    AppendUtf8(out, DecodeUtf8(s, i));
  }
  return out;
}

bool IsAsciiName(const std::string& set) {
  return set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII" || set.empty();
}

}  // namespace

Utf8Char DecodeUtf8Char(std::string_view s, size_t at) {
  if (at >= s.size()) return {};
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) return {b0, 1};
  size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return {};
  if (len > s.size() - at) return {};
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[at + k]);
    if ((b & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, len};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void InitLocale() { std::setlocale(LC_ALL, ""); }

std::string AnsiCodeSet() {
  const char* set = nl_langinfo(CODESET);
  std::string name = set ? set : "";
  if (IsAsciiName(name)) return "UTF-8";
  return name;
}

bool AnsiIsUtf8() {
  const std::string set = AnsiCodeSet();
  return set == "UTF-8" || set == "utf8" || set == "UTF8";
}

bool LocaleIsKorean() {
  const char* name = std::setlocale(LC_MESSAGES, nullptr);
  if (!name) return false;
  return std::strncmp(name, "ko", 2) == 0;
}

bool ConvertCodeSet(std::string_view in, const char* from, const char* to,
                    std::string& out, std::string_view fallback) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> buffer(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), dst - buffer.data());
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: a character that cannot be converted, or a broken
    // sequence. Put the fallback in its place and skip one input unit.
    out.append(fallback);
    size_t unit = 1;
    if (std::strncmp(from, "UTF-32", 6) == 0) unit = 4;
    else if (std::strncmp(from, "UTF-16", 6) == 0) unit = 2;
    else if (std::strcmp(from, "UTF-8") == 0) {
      // Skip the whole character (or one byte of a broken sequence).
      std::string_view rest(src, srcLeft);
      size_t at = 0;
      DecodeUtf8(rest, at);
      unit = at;
    }
    unit = std::min(unit, srcLeft);
    src += unit;
    srcLeft -= unit;
  }
  // Flush any shift state.
  char* dst = buffer.data();
  size_t dstLeft = buffer.size();
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer.data(), dst - buffer.data());
  iconv_close(cd);
  return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
  if (AnsiIsUtf8()) return CleanUtf8(ansi);
  std::string out;
  if (!ConvertCodeSet(ansi, AnsiCodeSet().c_str(), "UTF-8", out, "\xEF\xBF\xBD"))
    return CleanUtf8(ansi);
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string clean = CleanUtf8(utf8);
  if (AnsiIsUtf8()) return clean;
  // Go through UTF-32 so that a character the set lacks costs exactly one
  // fallback character.
  std::string wide;
  size_t i = 0;
  while (i < clean.size()) {
    const char32_t cp = DecodeUtf8(clean, i);
    for (int k = 0; k < 4; ++k) wide += static_cast<char>((cp >> (8 * k)) & 0xFF);
  }
  std::string out;
  if (!ConvertCodeSet(wide, "UTF-32LE", AnsiCodeSet().c_str(), out, "?")) return clean;
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() &&
        utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace platform
