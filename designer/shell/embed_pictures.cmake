# Writes OUTPUT, a C++ source that holds each of the PNG files in PICTURES
# (name=path entries joined by "|") as a static byte array `k<name>Png`, defined in
# namespace widget_pictures. Run with cmake -P.
set(text "// Generated from designer/shell/pictures; do not edit.\n#include <cstddef>\n\nnamespace widget_pictures {\n")
string(REPLACE "|" ";" PICTURES "${PICTURES}")
foreach(entry ${PICTURES})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND text "extern const unsigned char k${name}Png[] = {\n  ${bytes}\n};\n")
  string(APPEND text "extern const std::size_t k${name}PngSize = sizeof(k${name}Png);\n")
endforeach()
string(APPEND text "}  // namespace widget_pictures\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
