// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/about.h"

#include "document/commandline.h"
#include "document/licence.h"

namespace quillary {

// Builds the About box's texts; the initialisers are positional, so they must keep the field order
// of AboutText.
AboutText aboutQuillary()
{
    return {"About Quillary", versionLine(), "Edit notes divided into named sections.",
            std::string("Copyright \xC2\xA9 ") + kCopyrightHolder, kLicenceNotice};
}

} // namespace quillary
