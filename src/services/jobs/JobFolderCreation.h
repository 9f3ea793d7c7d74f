#pragma once

#include <filesystem>
#include <string>

namespace mevo {

class JobStampGenerator;

struct NewJobFolder {
    std::string stamp;
    std::filesystem::path path;
};

// Creates "<stamp>.zemajob" inside `parent` (made first when missing) with a fresh stamp. The
// folder is made exclusively: a stamp whose folder already exists (another process, a clock
// set back across a day already written) is passed over for the next one. Throws JobError.
NewJobFolder makeExclusiveJobFolder(const std::filesystem::path& parent, JobStampGenerator& stamps);

}  // namespace mevo
