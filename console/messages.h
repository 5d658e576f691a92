// The console's coded messages, each with an English and a Korean text.
#pragma once

#include <string>

// The text of a message code in the language asked for, as UTF-8; empty for
// a code outside the table.
const char* GetMessageTextUtf8(int code, bool korean);
