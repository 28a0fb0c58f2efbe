// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillary {

// Who holds the program's copyright and the licence it is given under, as
// --version and the About box tell them.
inline constexpr char kCopyrightHolder[] = "2026 The Quillary developers"; // after "Copyright (C)" or "Copyright ©"
inline constexpr char kLicenceName[] = "GNU General Public License, version 3 or later";
inline constexpr char kLicenceId[] = "GPL-3.0-or-later"; // SPDX, as the package and the metainfo name it
inline constexpr char kLicenceUrl[] = "https://www.gnu.org/licenses/gpl-3.0.html";
// The licence as its notice reads.
inline constexpr char kLicenceNotice[] =
    "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
    "General Public License as published by the Free Software Foundation, either version 3 of the License, "
    "or (at your option) any later version.";

} // namespace quillary
