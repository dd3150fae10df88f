# Writes a C++ source holding the interface dictionaries (EN, RU: paths to
# en.json and ru.json) as byte arrays, to OUT. Run with cmake -P.
function(veltra_bytes path out_var)
  file(READ ${path} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
  set(${out_var} "${content}" PARENT_SCOPE)
endfunction()

veltra_bytes(${EN} english)
veltra_bytes(${RU} russian)
file(WRITE ${OUT}.tmp
"// Generated from i18n/en.json and i18n/ru.json at build time.\n"
"#include \"host/embedded_dictionaries.h\"\n\n"
"namespace veltra {\nnamespace {\n"
"constexpr unsigned char kEnglish[] = {${english} 0};\n"
"constexpr unsigned char kRussian[] = {${russian} 0};\n"
"}  // namespace\n\n"
"std::string_view embeddedEnglishDictionary() {\n"
"  return {reinterpret_cast<const char*>(kEnglish), sizeof kEnglish - 1};\n}\n"
"std::string_view embeddedRussianDictionary() {\n"
"  return {reinterpret_cast<const char*>(kRussian), sizeof kRussian - 1};\n}\n\n"
"}  // namespace veltra\n")
file(RENAME ${OUT}.tmp ${OUT})
