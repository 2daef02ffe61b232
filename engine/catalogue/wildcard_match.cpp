#include "engine/catalogue/wildcard_match.h"

#include <string>

#include "engine/catalogue/name_case.h"
#include "engine/catalogue/name_parts.h"

namespace tolmera::engine {

bool WildcardMatches(std::u16string_view subject, std::u16string_view pattern) {
  if (pattern == u"*.*" || pattern == u"*") return true;
  // A trailing run of two or more stars must take a character: it is "?*".
  std::u16string rewritten;
  const size_t lastNonStar = pattern.find_last_not_of(u'*');
  const size_t trailingStars = pattern.size() - (lastNonStar == std::u16string_view::npos ? 0 : lastNonStar + 1);
  if (trailingStars >= 2) {
    rewritten.assign(pattern.substr(0, pattern.size() - trailingStars));
    rewritten += u"?*";
    pattern = rewritten;
  }
  // Greedy matching that falls back to the last star: each star only ever
  // takes one more character than it did, so no state is tried twice.
  size_t s = 0;
  size_t p = 0;
  size_t starP = std::u16string_view::npos;
  size_t starS = 0;
  while (s < subject.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starS = s;
    } else if (p < pattern.size() && (pattern[p] == u'?' || SameCharIgnoringCase(pattern[p], subject[s]))) {
      ++p;
      ++s;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool MaskMatches(std::u16string_view name, std::u16string_view mask) {
  if (mask.empty()) return false;
  if (mask == u"*" || mask == u"*.*") return true;  // every name, as the steps below would find
  std::u16string pattern(mask);
  if (const size_t at = pattern.find(u"*.*"); at != std::u16string::npos) pattern.replace(at, 3, u"*");
  const bool extensionless = mask.back() == u'.';
  if (extensionless) pattern.pop_back();
  if (!WildcardMatches(WithoutFinal(name, u'.'), pattern)) return false;
  if (!extensionless) return true;
  const std::u16string_view extension = ExtensionPart(name);
  return extension.empty() || extension == u".";
}

}  // namespace tolmera::engine
