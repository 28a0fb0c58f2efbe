// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notemerge.h"

#include "document/sectionmatch.h"
#include "document/sequencediff.h"
#include "document/sequencemerge.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace quillary {

namespace {

using Ids = std::vector<std::uint32_t>;
using Lines = std::vector<std::string>;

// One section as the three notes have it: its index in each, or kNoSection.
struct Entity {
    std::size_t base = kNoSection;
    std::size_t ours = kNoSection;
    std::size_t theirs = kNoSection;
};

// A section's merged version, settled for ours and for theirs; the two are
// the same unless both sides changed something differently.
struct SectionOutcome {
    TSection forOurs;
    TSection forTheirs;
    bool conflict = false;
};

// One side's change of a value over the base, or both sides' when alike.
template<typename T>
bool mergeValue(const T &base, const T &ours, const T &theirs, T &forOurs, T &forTheirs)
{
    if (ours == base || ours == theirs) {
        forOurs = forTheirs = theirs;
        return true;
    }
    forOurs = forTheirs = ours;
    if (theirs == base)
        return true;
    forTheirs = theirs;
    return false;
}

// diff3 over the lines of a section both sides changed; `forTheirs` is
// filled only where they conflict.
bool mergeLines(const Lines &base, const Lines &ours, const Lines &theirs, Lines &forOurs, Lines &forTheirs)
{
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<std::string_view> texts;
    const auto idsOf = [&](const Lines &lines) {
        Ids result;
        result.reserve(lines.size());
        for (const std::string &line : lines) {
            const auto [at, added] = ids.emplace(line, std::uint32_t(texts.size()));
            if (added)
                texts.push_back(line);
            result.push_back(at->second);
        }
        return result;
    };
    const Ids baseIds = idsOf(base), oursIds = idsOf(ours), theirsIds = idsOf(theirs);
    const std::vector<MergeChunk> chunks = mergeSequences(baseIds, oursIds, theirsIds);
    const auto linesOf = [&](const Ids &merged) {
        Lines lines;
        lines.reserve(merged.size());
        for (std::uint32_t id : merged)
            lines.emplace_back(texts[id]);
        return lines;
    };
    forOurs = linesOf(resolvedSequence(chunks, baseIds, oursIds, theirsIds, true));
    const bool clean = std::none_of(chunks.begin(), chunks.end(),
                                    [](const MergeChunk &c) { return c.kind == MergeChunk::Kind::Conflict; });
    if (!clean)
        forTheirs = linesOf(resolvedSequence(chunks, baseIds, oursIds, theirsIds, false));
    return clean;
}

// A section both sides changed, each in its own way.
SectionOutcome mergeSection(const TSection &base, const TSection &ours, const TSection &theirs)
{
    SectionOutcome outcome;
    const bool namesClean = mergeValue(base.Name, ours.Name, theirs.Name, outcome.forOurs.Name, outcome.forTheirs.Name);
    bool linesClean = true;
    if (ours.Lines == base.Lines || ours.Lines == theirs.Lines)
        outcome.forOurs.Lines = theirs.Lines;
    else if (theirs.Lines == base.Lines)
        outcome.forOurs.Lines = ours.Lines;
    else
        linesClean = mergeLines(base.Lines, ours.Lines, theirs.Lines, outcome.forOurs.Lines, outcome.forTheirs.Lines);
    if (linesClean)
        outcome.forTheirs.Lines = outcome.forOurs.Lines;
    outcome.conflict = !namesClean || !linesClean;
    return outcome;
}

class Merger {
public:
    Merger(const SectionList &base, SectionList &ours, SectionList &theirs)
        : m_base(base), m_ours(ours), m_theirs(theirs)
    {
    }

    NoteMerge run()
    {
        findEntities();
        for (std::uint32_t id : sectionOrder())
            emit(m_entities[id]);
        return std::move(m_result);
    }

private:
    void findEntities()
    {
        const std::vector<std::size_t> inOurs = matchSections(m_base, m_ours);
        const std::vector<std::size_t> inTheirs = matchSections(m_base, m_theirs);
        for (std::size_t b = 0; b < m_base.size(); ++b)
            m_entities.push_back({b, inOurs[b], inTheirs[b]});
        // Sections both sides added: alike ones are one section, and two
        // under one name are one section added differently.
        constexpr std::size_t kInBase = kNoSection - 1;
        std::vector<std::size_t> addedAlsoInTheirs(m_ours.size(), kNoSection);
        for (std::size_t o : inOurs) {
            if (o != kNoSection)
                addedAlsoInTheirs[o] = kInBase;
        }
        std::vector<bool> theirsTaken(m_theirs.size(), false);
        for (std::size_t t : inTheirs) {
            if (t != kNoSection)
                theirsTaken[t] = true;
        }
        pairUnmatchedByKey(m_ours, m_theirs, addedAlsoInTheirs, theirsTaken, sectionHash,
                           [](const TSection &a, const TSection &b) { return a == b; });
        pairUnmatchedByKey(m_ours, m_theirs, addedAlsoInTheirs, theirsTaken,
                           [](const TSection &s) { return std::hash<std::string>{}(s.Name); },
                           [](const TSection &a, const TSection &b) { return a.Name == b.Name; });
        for (std::size_t o = 0; o < m_ours.size(); ++o) {
            if (addedAlsoInTheirs[o] != kInBase)
                m_entities.push_back({kNoSection, o, addedAlsoInTheirs[o]});
        }
        for (std::size_t t = 0; t < m_theirs.size(); ++t) {
            if (!theirsTaken[t])
                m_entities.push_back({kNoSection, kNoSection, t});
        }
    }

    // The entities in the order of the merged note: the notes' orders of
    // them merged as diff3 merges lines. Where both sides reordered or added
    // at one place, both orders are woven together; which goes first is
    // decided by the sections' text, so it does not matter which side is ours.
    std::vector<std::uint32_t> sectionOrder()
    {
        Ids base(m_base.size()), ours(m_ours.size()), theirs(m_theirs.size());
        for (std::size_t id = 0; id < m_entities.size(); ++id) {
            const Entity &entity = m_entities[id];
            if (entity.base != kNoSection)
                base[entity.base] = std::uint32_t(id);
            if (entity.ours != kNoSection)
                ours[entity.ours] = std::uint32_t(id);
            if (entity.theirs != kNoSection)
                theirs[entity.theirs] = std::uint32_t(id);
        }
        Ids order;
        for (const MergeChunk &chunk : mergeSequences(base, ours, theirs)) {
            if (chunk.kind == MergeChunk::Kind::Conflict)
                weave(Ids(ours.begin() + std::ptrdiff_t(chunk.oursBegin), ours.begin() + std::ptrdiff_t(chunk.oursEnd)),
                      Ids(theirs.begin() + std::ptrdiff_t(chunk.theirsBegin), theirs.begin() + std::ptrdiff_t(chunk.theirsEnd)),
                      order);
            else
                for (std::uint32_t id : resolvedSequence({chunk}, base, ours, theirs, true))
                    order.push_back(id);
        }
        // A section moved by both sides to different places stands where it
        // comes first.
        std::vector<bool> placed(m_entities.size(), false);
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [&placed](std::uint32_t id) {
                                       const bool again = placed[id];
                                       placed[id] = true;
                                       return again;
                                   }),
                    order.end());
        placeKeptDeletions(ours, theirs, placed, order);
        return order;
    }

    void weave(const Ids &ours, const Ids &theirs, Ids &order) const
    {
        // Sections alike in text but of different base sections go by the base's order.
        using Key = std::tuple<const std::string &, const Lines &, std::size_t>;
        const auto keysOf = [this](const Ids &ids, const SectionList &note, std::size_t Entity::*side) {
            std::vector<Key> keys;
            for (std::uint32_t id : ids) {
                const TSection &section = note[m_entities[id].*side];
                keys.emplace_back(section.Name, section.Lines, m_entities[id].base);
            }
            return keys;
        };
        const bool oursFirst = !(keysOf(theirs, m_theirs, &Entity::theirs) < keysOf(ours, m_ours, &Entity::ours));
        const Ids &first = oursFirst ? ours : theirs;
        const Ids &second = oursFirst ? theirs : ours;
        std::size_t i = 0, j = 0;
        const auto upTo = [&](std::size_t firstEnd, std::size_t secondEnd) {
            order.insert(order.end(), first.begin() + std::ptrdiff_t(i), first.begin() + std::ptrdiff_t(firstEnd));
            order.insert(order.end(), second.begin() + std::ptrdiff_t(j), second.begin() + std::ptrdiff_t(secondEnd));
            i = firstEnd, j = secondEnd;
        };
        for (const SequenceMatch &common : commonSubsequence(first, second)) {
            upTo(common.a, common.b);
            order.push_back(first[i]);
            ++i, ++j;
        }
        upTo(first.size(), second.size());
    }

    // A section one side deleted and the other changed is kept, though the
    // merged order lost it with the deletion: it goes after the section that
    // stands before it on the side that kept it.
    void placeKeptDeletions(const Ids &ours, const Ids &theirs, std::vector<bool> &placed, Ids &order) const
    {
        for (std::size_t id = 0; id < m_entities.size(); ++id) {
            const Entity &entity = m_entities[id];
            if (placed[id] || !survives(entity))
                continue;
            const bool inOurs = entity.ours != kNoSection;
            const Ids &side = inOurs ? ours : theirs;
            std::size_t at = 0;
            for (std::size_t before = inOurs ? entity.ours : entity.theirs; before-- > 0;) {
                const auto found = std::find(order.begin(), order.end(), side[before]);
                if (found != order.end()) {
                    at = std::size_t(found - order.begin()) + 1;
                    break;
                }
            }
            order.insert(order.begin() + std::ptrdiff_t(at), std::uint32_t(id));
            placed[id] = true;
        }
    }

    bool survives(const Entity &entity) const
    {
        if (entity.base == kNoSection)
            return true;
        if (entity.ours != kNoSection && entity.theirs != kNoSection)
            return true;
        if (entity.ours != kNoSection)
            return !(m_ours[entity.ours] == m_base[entity.base]);
        if (entity.theirs != kNoSection)
            return !(m_theirs[entity.theirs] == m_base[entity.base]);
        return false;
    }

    void add(TSection section, std::size_t fromOurs)
    {
        m_result.sections.push_back(std::move(section));
        m_result.fromOurs.push_back(fromOurs);
    }

    void keep(TSection section, NoteConflict::Kind kind, std::size_t fromOurs)
    {
        m_result.conflicts.push_back({kind, m_result.sections.size()});
        add(std::move(section), fromOurs);
    }

    void keepBoth(TSection ours, TSection theirs, NoteConflict::Kind kind, std::size_t fromOurs)
    {
        const std::size_t at = m_result.sections.size();
        m_result.conflicts.push_back({kind, at, at + 1});
        theirs.Name += kTheirsSuffix;
        add(std::move(ours), fromOurs);
        add(std::move(theirs), kNoSection);
    }

    void emit(const Entity &entity)
    {
        if (!survives(entity))
            return;
        const bool inOurs = entity.ours != kNoSection;
        const bool inTheirs = entity.theirs != kNoSection;
        if (entity.base == kNoSection && inOurs && inTheirs) {
            TSection &ours = m_ours[entity.ours];
            TSection &theirs = m_theirs[entity.theirs];
            if (ours == theirs)
                add(std::move(ours), entity.ours);
            else
                keepBoth(std::move(ours), std::move(theirs), NoteConflict::Kind::BothAdded, entity.ours);
        } else if (inOurs && inTheirs) {
            const TSection &base = m_base[entity.base];
            TSection &ours = m_ours[entity.ours];
            TSection &theirs = m_theirs[entity.theirs];
            if (ours == base || ours == theirs) {
                add(std::move(theirs), entity.ours);
            } else if (theirs == base) {
                add(std::move(ours), entity.ours);
            } else {
                SectionOutcome outcome = mergeSection(base, ours, theirs);
                if (outcome.conflict)
                    keepBoth(std::move(outcome.forOurs), std::move(outcome.forTheirs),
                             NoteConflict::Kind::BothChanged, entity.ours);
                else
                    add(std::move(outcome.forOurs), entity.ours);
            }
        } else if (entity.base == kNoSection) {
            add(std::move(inOurs ? m_ours[entity.ours] : m_theirs[entity.theirs]), entity.ours);
        } else if (inOurs) {
            keep(std::move(m_ours[entity.ours]), NoteConflict::Kind::DeletedInTheirs, entity.ours);
        } else {
            keep(std::move(m_theirs[entity.theirs]), NoteConflict::Kind::DeletedInOurs, kNoSection);
        }
    }

    // Each section of ours and theirs is moved into the result at most once,
    // after the order is settled, by the one entity it belongs to.
    const SectionList &m_base;
    SectionList &m_ours;
    SectionList &m_theirs;
    std::vector<Entity> m_entities;
    NoteMerge m_result;
};

} // namespace

NoteMerge mergeNotes(const SectionList *base, SectionList ours, SectionList theirs)
{
    static const SectionList none;
    return Merger(base != nullptr ? *base : none, ours, theirs).run();
}

} // namespace quillary
