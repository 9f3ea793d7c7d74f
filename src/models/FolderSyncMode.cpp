/*
 * Gives a sync mode its stored text, where a value outside the enumerators reads as "update" too.
 */
#include "models/FolderSyncMode.h"

namespace mevo {

std::string toString(FolderSyncMode mode) {
    switch (mode) {
    case FolderSyncMode::ignoreExisting:
        return "ignoreExisting";
    case FolderSyncMode::mirror:
        return "mirror";
    case FolderSyncMode::update:
        break;
    }
    return "update";
}

}  // namespace mevo
