/*
 * Decides what the station code block shows, saves and checks, and words the results of a check.
 * Every rule starts from kindOf, which classifies a text, and from editing(), which tells whether
 * the field or the mask is in use. fromSaved builds the saved side, reload merges it into a block
 * already in use, and type and setChangingCode carry the user's changes. canCheckCode has to be
 * asked before checkPlan, which does not repeat all its conditions.
 */
#include "models/StationCodeEntry.h"

#include <type_traits>

namespace mevo {

namespace {

// Joins several lambdas into one callable, so std::visit picks the one that takes the alternative
// held. An alternative no lambda accepts fails to compile.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// Lets Overloaded{...} deduce the lambda types, which cannot be written out.
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

std::string orDash(const std::string& name) { return name.empty() ? std::string("\u2014") : name; }

}  // namespace

// Whatever is neither empty nor shaped like a station code counts as a location code, so location
// codes are not checked for form here.
StationCodeEntry::Kind StationCodeEntry::kindOf(std::string_view text) {
    switch (RemotePrintCode::validate(text)) {
        case RemotePrintCode::Validity::empty:
            return Kind::empty;
        case RemotePrintCode::Validity::valid:
            return Kind::stationCode;
        case RemotePrintCode::Validity::excludedLetter:
            return Kind::stationCodeWithExcludedLetters;
        case RemotePrintCode::Validity::notStationCode:
            break;
    }
    return Kind::locationCode;
}

StationCodeEntry StationCodeEntry::fromSaved(std::string_view saved, std::string storedLocationText) {
    StationCodeEntry entry;
    if (kindOf(saved) == Kind::stationCode) {
        entry.savedStationMask = RemotePrintCode::masked(saved);
    } else {
        // Copied, not moved, because the same text is stored again below. In the station case the
        // field stays empty and only the mask is set.
        entry.codeInput = storedLocationText;
    }
    // Taken from the effective code, not from the settings text: the two may differ, and a station
    // code is never in that text.
    entry.hasSavedCode = !saved.empty();
    entry.storedLocationText = std::move(storedLocationText);
    return entry;
}

void StationCodeEntry::reload(const StationCodeEntry& fresh) {
    codeInput = fresh.codeInput;
    savedStationMask = fresh.savedStationMask;
    hasSavedCode = fresh.hasSavedCode;
    storedLocationText = fresh.storedLocationText;
    // Returns the block to the mask if there is one; text typed but not saved is replaced by the
    // fresh input.
    isChangingStationCode = false;
}

void StationCodeEntry::setChangingCode(bool changing) {
    // Cleared in both directions, so "Keep Current" also throws away a half-typed new code.
    codeInput.clear();
    codeError.reset();
    isChangingStationCode = changing;
}

void StationCodeEntry::type(std::string text) {
    codeInput = std::move(text);
    codeError.reset();
}

bool StationCodeEntry::codeNeedsSaving() const {
    // With a mask, choosing "Change…" counts as unsaved at once, even while the field is still
    // empty. Without one, only a difference from the stored text counts, so typing a change and
    // undoing it needs no saving.
    if (savedStationMask) return isChangingStationCode;
    return codeInput != storedLocationText;
}

bool StationCodeEntry::canCheckCode() const {
    if (checking) return false;
    // While the mask is shown there is no typed code to judge, so the saved one decides.
    if (!editing()) return hasSavedCode;
    switch (kindOf(codeInput)) {
        case Kind::locationCode:
        case Kind::stationCode:
            return true;
        case Kind::stationCodeWithExcludedLetters:
            return false;
        case Kind::empty:
            break;
    }
    // An empty field falls back to the saved code, except during "Change…", where the user is
    // about to replace that code.
    return hasSavedCode && !isChangingStationCode;
}

bool StationCodeEntry::saveBlocked() const {
    return editing() && kindOf(codeInput) == Kind::stationCodeWithExcludedLetters;
}

StationCodeEntry::Line StationCodeEntry::statusLine() const {
    // A refusal comes before the kind of the text, so it stays visible until type, setChangingCode
    // or another change of codeError removes it.
    if (codeError) return Line::error;
    switch (kindOf(codeInput)) {
        case Kind::locationCode:
            return Line::location;
        case Kind::stationCode:
            return Line::station;
        case Kind::stationCodeWithExcludedLetters:
            return Line::excludedLetters;
        case Kind::empty:
            break;
    }
    return Line::none;
}

std::string StationCodeEntry::statusText() const {
    switch (statusLine()) {
        case Line::error:
            // codeError holds a value here, because statusLine gives error only when it does.
            return *codeError;
        case Line::location:
            return "Location code";
        case Line::station:
            return "Print station code \u2014 saved securely and hidden after saving";
        case Line::excludedLetters:
            return std::string(kExcludedLettersText);
        case Line::none:
            break;
    }
    return {};
}

std::optional<StationCodeEntry::CheckPlan> StationCodeEntry::checkPlan() const {
    const Kind kind = kindOf(codeInput);
    CheckPlan plan;
    // A typed code with excluded letters, or an empty field, does not enter this branch and would
    // lead to the saved code below. canCheckCode refuses the first case, and the second during
    // "Change…".
    if (editing() && (kind == Kind::locationCode || kind == Kind::stationCode)) {
        plan.typed = true;
        plan.code = codeInput;
        plan.isStation = kind == Kind::stationCode;
        // Text equal to the stored location code is remembered when it signs in; a new code, or
        // any typed during "Change…", is not, as it is still unsaved.
        plan.remember = !codeNeedsSaving();
        return plan;
    }
    if (!hasSavedCode) return std::nullopt;
    // code stays empty for the saved code, so the secret does not travel in the plan; the mask
    // alone tells that it is a station code.
    plan.isStation = savedStationMask.has_value();
    plan.remember = true;
    return plan;
}

bool StationCodeEntry::sameCode(std::string_view a, std::string_view b) {
    const bool stationA = kindOf(a) == Kind::stationCode;
    const bool stationB = kindOf(b) == Kind::stationCode;
    // Codes of different kinds never match. Two station codes spelled differently match if their
    // stored forms are equal, while other codes must agree character by character.
    if (stationA != stationB) return false;
    return stationA ? RemotePrintCode::storedForm(a) == RemotePrintCode::storedForm(b) : a == b;
}

std::string StationCheckTexts::summaryTitle(const std::optional<std::string>& title) {
    return title ? "Signed in (" + *title + ")" : std::string("Signed in");
}

std::string StationCheckTexts::accountLine(bool isStation, const std::string& account) {
    // The std::string around the label is needed, since two plain literals cannot be joined with
    // +. A station with an empty account gives "Account or vendor: —".
    return std::string(isStation ? "Account or vendor" : "Account") + ": " + orDash(account);
}

std::string StationCheckTexts::locationLine(bool isStation, const std::string& location) {
    return std::string(isStation ? "Station" : "Location") + ": " + orDash(location);
}

std::string StationCheckTexts::failureText(const RemotePrintAuthResult& result) {
    using R = RemotePrintAuthResult;
    // std::visit needs one return type from all the lambdas, so plain literals are wrapped in
    // std::string. A status of 503 appears as "(HTTP 503)".
    return std::visit(
        Overloaded{
            [](const R::SignedIn&) { return std::string(); },
            [](const R::ServerError& error) {
                return "The print server answered with an error (HTTP " + std::to_string(error.status) +
                       "). Try again shortly.";
            },
            [](const R::Unreachable& error) { return "Could not reach the print server: " + error.description; },
            [](const R::InvalidResponse&) {
                return std::string("The print server sent an answer Kiosk Mevo did not understand.");
            },
            [](const R::NotRecognised&) {
                return std::string("The print server did not recognise this code. Check it was typed correctly and "
                                   "has not been replaced or revoked.");
            },
        },
        result.value);
}

// A shorter wording than failureText: it leaves out the HTTP status and the error description, but
// also has a sentence for a successful sign-in.
std::string StationCheckTexts::announcement(const RemotePrintAuthResult& result) {
    using R = RemotePrintAuthResult;
    return std::visit(
        Overloaded{
            [](const R::SignedIn& signedIn) {
                return "Signed in as " + signedIn.accountName + ", " + signedIn.locationName;
            },
            [](const R::ServerError&) { return std::string("The print server answered with an error"); },
            [](const R::Unreachable&) { return std::string("Could not reach the print server"); },
            [](const R::InvalidResponse&) { return std::string("The print server sent an unexpected answer"); },
            [](const R::NotRecognised&) { return std::string("The print server did not recognise this code"); },
        },
        result.value);
}

}  // namespace mevo
