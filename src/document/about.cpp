#include "document/about.h"

#include "document/commandline.h"

namespace quillary {

AboutText aboutQuillary()
{
    return {"About Quillary", versionLine(), "Edit notes divided into named sections.",
            "Copyright \xC2\xA9 2026 The Quillary developers", kLicenceNotice};
}

} // namespace quillary
