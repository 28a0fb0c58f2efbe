# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the real file dialogs leave nothing behind that takes keys."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402


class FileDialogTest(QuillaryTestCase, unittest.TestCase):

    def test_name_typed_with_completion_then_enter_leaves_no_popup_and_loses_no_key(self):
        self.write_bytes("alpha.qlet", note_bytes([("First", ["one"])]))
        self.write_bytes("alpine.qlet", note_bytes([("Other", [])]))
        with self.running() as app:
            app.wait_main_window()
            app.key("F3")
            dialog = app.wait_window(lambda i: i["dialog"] and i["wid"] != app.main_wid, "the open dialog")["wid"]
            app.type_text("alpha.qlet", wid=dialog)
            # The completer offers the name in a popup of its own.
            app.wait_window(lambda i: not i["dialog"] and i["wid"] not in (app.main_wid, dialog),
                            "the completion popup")
            app.key("Return", wid=dialog)
            app.wait_gone(dialog, "after Return")
            app.wait_title_equal("Quillary - %s [First]" % os.path.join(self.workdir, "alpha.qlet"))
            app.type_text("x")
            app.wait_title_match(r"Quillary - .*alpha\.qlet \[First\] \.\.\.$")
            popups = [w for w in app.windows() if w["wid"] != app.main_wid]
            self.assertEqual(popups, [], app.describe())


if __name__ == "__main__":
    harness.main()
