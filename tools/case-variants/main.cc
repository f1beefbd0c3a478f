// Writes the case variants of MATCH's class weighing as a C++ header of
// constant data: case-variants <output.h>
//
// Each code point that has other cases is listed once with each of them,
// sorted: the case-folding orbits that RE2 adds to a class under (?i), read
// from ICU's simple case closure. The table is data so that a request never
// builds it: building it at run time would take ICU's global lock and a
// guard that a forked child could inherit held.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/uset.h>
#include <unicode/uvernum.h>

namespace {

bool CaseVariants(std::vector<std::pair<UChar32, UChar32>>& out) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet cased;
  cased.applyIntPropertyValue(UCHAR_CHANGES_WHEN_CASEMAPPED, 1, status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "case-variants: ICU: %s\n", u_errorName(status));
    return false;
  }
  for (int32_t r = 0; r < cased.getRangeCount(); ++r) {
    for (UChar32 c = cased.getRangeStart(r); c <= cased.getRangeEnd(r); ++c) {
      icu::UnicodeSet orbit(c, c);
      // Strings are full case foldings ("ß" to "ss"); RE2 folds one code
      // point to one.
      orbit.closeOver(USET_CASE_INSENSITIVE);
      orbit.removeAllStrings();
      for (int32_t k = 0; k < orbit.getRangeCount(); ++k) {
        for (UChar32 d = orbit.getRangeStart(k); d <= orbit.getRangeEnd(k); ++d) {
          if (d != c) out.emplace_back(c, d);
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  return !out.empty();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: case-variants <output.h>\n");
    return 2;
  }
  std::vector<std::pair<UChar32, UChar32>> variants;
  if (!CaseVariants(variants)) {
    std::fprintf(stderr, "case-variants: no case variants from ICU\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::trunc);
  out << "// Written by tools/case-variants from ICU " U_ICU_VERSION
         "'s simple case closure.\n"
         "#ifndef BROVIN_QUERY_CASE_VARIANTS_H_\n"
         "#define BROVIN_QUERY_CASE_VARIANTS_H_\n\n"
         "#include <utility>\n\n"
         "namespace brovin::query::filter_internal {\n\n"
         "// Each code point that has other cases, with one of them per entry, sorted.\n"
         "// For one source file: internal linkage, nothing shared at load.\n"
         "constexpr std::pair<char32_t, char32_t> kCaseVariants[] = {\n";
  char line[40];
  for (const auto& [from, to] : variants) {
    std::snprintf(line, sizeof line, "    {0x%X, 0x%X},\n", static_cast<unsigned>(from), static_cast<unsigned>(to));
    out << line;
  }
  out << "};\n\n"
         "}  // namespace brovin::query::filter_internal\n\n"
         "#endif  // BROVIN_QUERY_CASE_VARIANTS_H_\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "case-variants: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
