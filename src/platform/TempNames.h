#pragma once

#include <string_view>

namespace mevo {

// The hidden names the program writes under before a rename puts the result in place. What
// an interrupted write leaves is found by them, and nothing carries them anywhere.

// ".<name>.XXXXXX": writeFileAtomically's temp file (mkstemp's six letters or digits).
bool isAtomicWriteTempName(std::string_view name);

// Any of the program's own: the above, copyIntoPlace's ".<name>.copy-<pid>-<n>" (a file or a
// whole folder tree) and zip::writeFolder's ".<name>.zip-<pid>".
bool isOwnTempName(std::string_view name);

}  // namespace mevo
