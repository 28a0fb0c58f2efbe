// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace quillary {

// Unicode's simple case folding (CaseFolding.txt, statuses C and S): each
// code point to the one its case variants share. A folding may change the
// length in UTF-8 (U+212A KELVIN SIGN, three bytes, folds to "k"). Code
// points without a folding are returned unchanged.
char32_t foldCase(char32_t codePoint);

// Every code point whose folding is `folded`, itself first when it folds to
// itself; empty for a code point that is the folding of nothing.
std::vector<char32_t> caseVariantsOf(char32_t folded);

} // namespace quillary
