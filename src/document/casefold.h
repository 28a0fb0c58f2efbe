#pragma once

namespace quillary {

// Simple case folding of the letters written in two bytes of UTF-8
// (U+0080..U+07FF): Latin-1 Supplement, Latin Extended-A and -B, Greek,
// Cyrillic with its Supplement, and Armenian. Folding never changes a
// letter's length in bytes, so "long s" (U+017F, which folds to "s") and the
// two letters of Latin Extended-B that fold to three-byte ones are left as
// they are. Any other code point is returned unchanged.
char32_t foldTwoByteLetter(char32_t codePoint);

} // namespace quillary
