// The mask matcher of the search. Masks know "*" (any run of characters) and
// "?" (exactly one); there are no character sets. Letters compare without
// regard to case (name_case.h).
#pragma once

#include <string_view>

namespace tolmera::engine {

// Whether `name` matches `mask`:
// - an empty mask matches nothing;
// - the first "*.*" in the mask counts as "*", so "*.*" matches names without
//   a dot too;
// - a mask ending in "." matches only names without an extension (or ending
//   in "."): "*." matches README and README. but not a.txt; a final "." of
//   the name is not part of the comparison.
bool MaskMatches(std::u16string_view name, std::u16string_view mask);

// The plain wildcard comparison under MaskMatches. A "*" takes any run of
// characters; a final run of two or more "*" needs at least one character
// left to take ("a**" matches "ab" but not "a"). The whole pattern "*.*"
// matches anything. Runs in O(name x pattern) at worst, without recursion.
bool WildcardMatches(std::u16string_view subject, std::u16string_view pattern);

}  // namespace tolmera::engine
