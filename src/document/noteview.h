#pragma once

#include <string>
#include <vector>

namespace quillary {

// What the note needs of the window that shows it: an editor holding one
// section's text and a list holding every section's name, item i for section i.
class NoteView
{
public:
    virtual ~NoteView() = default;

    // Emptying is not an edit: it raises no change event.
    virtual void clearEditor() = 0;
    // Appends lines at the end of the editor; raises the change event.
    virtual void appendEditorLines(const std::vector<std::string> &lines) = 0;
    virtual std::vector<std::string> editorLines() const = 0;

    virtual void addListItem(const std::string &name) = 0;
    virtual void setListItem(int index, const std::string &name) = 0;
    virtual void removeListItem(int index) = 0;
    virtual void clearList() = 0;
    // -1 when nothing is selected. Selecting from here raises no event.
    virtual int selectedIndex() const = 0;
    virtual void selectIndex(int index) = 0;

    // Brings caption, title and toolbar in line with the note.
    virtual void updateState() = 0;
};

} // namespace quillary
