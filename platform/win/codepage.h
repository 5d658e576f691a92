// Text conversions between the locale's character set (which stands in for
// the Windows ANSI code page), UTF-8 and UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Sets the program's locale from the environment (LC_ALL, LANG, ...). Call
// once at start-up before any conversion.
void InitLocale();

// The name of the character set that plays the part of the ANSI code page:
// the locale's own, or UTF-8 when the locale only names ASCII (the C and
// POSIX locales of servers and CI).
std::string AnsiCodeSet();

// True when the ANSI character set is UTF-8 (no conversion needed).
bool AnsiIsUtf8();

// True when the locale's language is Korean.
bool LocaleIsKorean();

// ANSI text to UTF-8. Bytes that are not valid in the ANSI set become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to ANSI text. Invalid UTF-8 becomes U+FFFD first; characters the
// ANSI set cannot hold become '?', the default character.
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-8 <-> UTF-16. Invalid UTF-8 sequences become U+FFFD; unpaired
// surrogates become U+FFFD on the way back.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// One character decoded from UTF-8: its code point and how many bytes it
// took; length 0 when no valid sequence starts there.
struct Utf8Char {
  char32_t codePoint = 0;
  size_t length = 0;
};

// Decodes the UTF-8 sequence that starts at s[at]. A stray continuation
// byte, a sequence cut short by the end of `s`, an overlong form, a
// surrogate or a value past U+10FFFF is no character (length 0): each caller
// decides what such a byte stands for.
Utf8Char DecodeUtf8Char(std::string_view s, size_t at);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// Converts between two named character sets with iconv. Characters that the
// target cannot hold become `fallback`; invalid input bytes become
// `fallback` too. Returns false only when iconv does not know a set.
bool ConvertCodeSet(std::string_view in, const char* from, const char* to,
                    std::string& out, std::string_view fallback = "?");

}  // namespace platform
