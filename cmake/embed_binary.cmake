# Writes a binary file as a C++ byte array: -DIN=file -DOUT=source -DNAME=symbol.
file(READ "${IN}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.\n#include <array>\n#include <cstdint>\n"
  "namespace quordel {\nextern const std::array<std::uint8_t, ${size}> ${NAME};\n"
  "const std::array<std::uint8_t, ${size}> ${NAME} = {${bytes}};\n"
  "extern const std::uint8_t* const ${NAME}_data;\nconst std::uint8_t* const ${NAME}_data = ${NAME}.data();\n"
  "extern const std::size_t ${NAME}_size;\nconst std::size_t ${NAME}_size = ${size};\n"
  "}  // namespace quordel\n")
