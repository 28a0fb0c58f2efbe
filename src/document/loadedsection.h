#pragma once

namespace quillary {

// Which section the editor's text was loaded from, -1 for none. Kept
// pointing at the same section while sections come and go, so that a
// restored editor belongs where it did; every change of the section list
// that shifts indexes reports here.
class LoadedSection
{
public:
    int index() const { return m_index; }

    void loaded(int index) { m_index = index; }
    void clear() { m_index = -1; }
    // Section `index` is gone.
    void removed(int index)
    {
        if (index == m_index)
            m_index = -1;
        else if (index < m_index)
            --m_index;
    }

private:
    int m_index = -1;
};

} // namespace quillary
