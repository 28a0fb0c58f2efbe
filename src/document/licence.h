// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillary {

// Who holds the program's copyright and the licence it is given under, as
// --version and the About box tell them.
inline constexpr char kCopyrightLine[] = "Copyright (C) 2026 The Quillary developers";
inline constexpr char kLicenceName[] = "GNU General Public License, version 3 or later";
inline constexpr char kLicenceId[] = "GPL-3.0-or-later"; // SPDX, as the package and the metainfo name it
inline constexpr char kLicenceUrl[] = "https://www.gnu.org/licenses/gpl-3.0.html";

} // namespace quillary
