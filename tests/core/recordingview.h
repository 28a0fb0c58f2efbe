// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notedocument.h"
#include "document/noteview.h"

#include <string>
#include <vector>

namespace quillary {

// A view without widgets: it keeps the list's names, its selection and the
// editor's lines as the notifications leave them, by the rules the NoteView
// contract states, and records what it was told, in order.
class RecordingView : public NoteView
{
public:
    using Lines = std::vector<std::string>;

    // The note whose editorChanged this view's editor reports edits to.
    void attach(NoteDocument &document) { m_document = &document; }

    // The user's single click on an item: selects without loading.
    void click(int index) { m_selected = index; }
    // The user types: the editor shows `lines`, which is an edit.
    void type(const Lines &lines)
    {
        m_editor = lines;
        m_document->editorChanged();
    }
    // Sets what the editor displays, as wrapping may show a text, without an edit.
    void display(const Lines &lines) { m_editor = lines; }

    const Lines &names() const { return m_names; }
    const Lines &editor() const { return m_editor; }
    const std::vector<std::string> &told() const { return m_told; }
    // Kept apart from told(): which section the editor holds, and the files
    // the note was read from or written to, in order.
    int loaded() const { return m_loaded; }
    const Lines &filesUsed() const { return m_filesUsed; }
    // From now on the file steps are told among the rest: "reading", "showing",
    // "saving", "progress DONE/TOTAL" and "ended".
    void tellFileSteps() { m_tellFileSteps = true; }
    void forget()
    {
        m_told.clear();
        m_filesUsed.clear();
    }

    int selectedIndex() const override { return m_selected; }
    Lines editorLines() const override { return m_editor; }
    Lines editorText() const override { return m_editor; }
    bool editorIsEmpty() const override { return m_editor.empty(); }

    void sectionsReset(const SectionList &sections, int selected) override
    {
        record("reset " + std::to_string(selected));
        m_names.clear();
        for (const TSection &section : sections)
            m_names.push_back(section.Name);
        m_selected = selected;
    }
    void sectionInserted(int index, const std::string &name) override
    {
        record("insert " + std::to_string(index));
        m_names.insert(m_names.begin() + index, name);
        if (m_selected >= index)
            ++m_selected;
    }
    void sectionSelected(int index) override
    {
        record("select " + std::to_string(index));
        m_selected = index;
    }
    void sectionRenamed(int index, const std::string &name) override
    {
        record("rename " + std::to_string(index));
        m_names.at(size_t(index)) = name;
    }
    void sectionRemoved(int index) override
    {
        record("remove " + std::to_string(index));
        m_names.erase(m_names.begin() + index);
        m_selected = -1;
    }
    void sectionMoved(int from, int to) override
    {
        record("move " + std::to_string(from) + " " + std::to_string(to));
        const std::string name = m_names.at(size_t(from));
        m_names.erase(m_names.begin() + from);
        m_names.insert(m_names.begin() + to, name);
        m_selected = to;
    }
    void editorLoaded(const Lines &lines) override
    {
        record("load " + std::to_string(lines.size()));
        m_editor = lines;
        if (!lines.empty())
            reportEdit();
    }
    void lineAppended(const std::string &line) override
    {
        record("append");
        m_editor.push_back(line);
        reportEdit();
    }
    void editorRestored(const Lines &text) override
    {
        record("restore " + std::to_string(text.size()));
        // Displayed, a line break at the very end starts no further line.
        m_editor = text;
        if (!m_editor.empty() && m_editor.back().empty())
            m_editor.pop_back();
        reportEdit();
    }
    void editorCleared() override
    {
        record("clear");
        m_editor.clear();
    }
    void loadedSectionChanged(int index) override { m_loaded = index; }
    void noteFileUsed(const std::string &path) override { m_filesUsed.push_back(path); }
    void stateChanged() override
    {
        record("refresh");
        if (m_selected == -1 && m_loaded == -1)
            m_editor.clear();
    }

    void fileStepBegun(FileStep step, const std::string &) override
    {
        if (m_tellFileSteps)
            record(step == FileStep::Reading ? "reading" : step == FileStep::Showing ? "showing" : "saving");
    }
    void fileStepProgress(std::uint64_t done, std::uint64_t total) override
    {
        if (m_tellFileSteps)
            record("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    void fileStepsEnded() override
    {
        if (m_tellFileSteps)
            record("ended");
    }

private:
    void record(const std::string &what) { m_told.push_back(what); }
    void reportEdit()
    {
        record("edit");
        m_document->editorChanged();
    }

    NoteDocument *m_document = nullptr;
    Lines m_names;
    int m_selected = -1;
    Lines m_editor;
    std::vector<std::string> m_told;
    int m_loaded = -1;
    Lines m_filesUsed;
    bool m_tellFileSteps = false;
};

} // namespace quillary
