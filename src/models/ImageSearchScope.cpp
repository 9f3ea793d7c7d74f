/*
 * Turns a search scope into its text; a value outside the three enumerators reads as
 * "todayThenAll".
 */
#include "models/ImageSearchScope.h"

namespace mevo {

std::string toString(ImageSearchScope scope) {
    switch (scope) {
    case ImageSearchScope::todayOnly: return "todayOnly";
    case ImageSearchScope::todayThenAll: return "todayThenAll";
    case ImageSearchScope::all: return "all";
    }
    return "todayThenAll";
}

}  // namespace mevo
