// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/casefold.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quillary {

namespace {

struct Folding {
    char32_t from;
    char32_t to;
};

// Sorted by `from`; generated at build time from Unicode's CaseFolding.txt.
constexpr Folding kFoldings[] = {
#include "casefoldingtable.inc"
};

constexpr char32_t kBlockBits = 7;
constexpr char32_t kBlockSize = char32_t(1) << kBlockBits;
constexpr char32_t kEnd = kFoldings[std::size(kFoldings) - 1].from + 1;
constexpr std::size_t kBlocks = (kEnd + kBlockSize - 1) / kBlockSize;

// A two-level lookup, so that folding a character of the text costs two
// reads: the blocks of code points with a folding hold each one's distance
// to it; every other block shares block 0, all zeros.
struct FoldTable {
    std::array<std::uint16_t, kBlocks> blockOf{};
    std::vector<std::array<std::int32_t, kBlockSize>> deltas{std::array<std::int32_t, kBlockSize>{}};

    FoldTable()
    {
        for (const Folding &f : kFoldings) {
            std::uint16_t &block = blockOf[f.from >> kBlockBits];
            if (block == 0) {
                block = static_cast<std::uint16_t>(deltas.size());
                deltas.emplace_back();
            }
            deltas[block][f.from & (kBlockSize - 1)] = static_cast<std::int32_t>(f.to) - static_cast<std::int32_t>(f.from);
        }
    }
};

const FoldTable &foldTable()
{
    static const FoldTable table;
    return table;
}

} // namespace

char32_t foldCase(char32_t codePoint)
{
    if (codePoint >= kEnd)
        return codePoint;
    const FoldTable &table = foldTable();
    const std::int32_t delta = table.deltas[table.blockOf[codePoint >> kBlockBits]][codePoint & (kBlockSize - 1)];
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + delta);
}

std::vector<char32_t> caseVariantsOf(char32_t folded)
{
    std::vector<char32_t> variants;
    if (foldCase(folded) == folded)
        variants.push_back(folded);
    for (const Folding &f : kFoldings)
        if (f.to == folded)
            variants.push_back(f.from);
    return variants;
}

} // namespace quillary
